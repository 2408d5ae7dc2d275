/*
 * Builds the JSON of a run from values already computed. PressValue makes one press's entry from
 * its box, counts and ranges, and PavingDocument sets the finished entries under the fields of the
 * head. Bounds are written both in hexadecimal and in decimal. Many keys appear only when they
 * have something to say, so a reader must take a missing key as the ordinary case.
 */
#include "run/paving_document.h"

#include <cmath>

#include "io/exact_numbers.h"

namespace {

JsonValue BoundsValue(const interval& x) {
    JsonValue v = JsonValue::Object();
    v["inf"] = HexFloat(Inf(x));
    v["sup"] = HexFloat(Sup(x));
    v["inf_decimal"] = Decimal17(Inf(x));
    v["sup_decimal"] = Decimal17(Sup(x));
    v["wide"] = x.wide;
    v["empty"] = x.empty;
    return v;
}

// JSON has no literal for infinity or NaN, so a bound that is not finite becomes null, in both
// notations.
JsonValue BoundValue(double v, bool decimal) {
    if (!std::isfinite(v)) return JsonValue();
    return decimal ? Decimal17(v) : HexFloat(v);
}

JsonValue PairValue(const rigorous::Bracket& x, bool decimal) {
    return JsonValue::Array({BoundValue(x.lo, decimal), BoundValue(x.hi, decimal)});
}

JsonValue CountsValue(const PavingCounts& c) {
    JsonValue counts = JsonValue::Object();
    counts["contractions"] = c.contractions;
    counts["passes"] = c.passes;
    counts["rejected"] = c.rejected;
    counts["accepted"] = c.accepted;
    counts["bisections"] = c.bisections;
    counts["depth"] = c.depth;
    // Only where they happened: a paving that runs to its end at a
    // precision the doubles resolve has neither.
    if (c.unsplittable != 0) counts["unsplittable"] = c.unsplittable;
    if (c.unexamined != 0) counts["unexamined"] = c.unexamined;
    if (c.inside != 0) counts["inside"] = c.inside;
    return counts;
}

JsonValue NamesValue(const std::vector<std::string>& names) {
    JsonValue list = JsonValue::Array();
    for (const std::string& name : names) list.Append(name);
    return list;
}

}  // namespace

JsonValue BoxValue(const box& b) {
    JsonValue v = JsonValue::Object();
    v["components"] = JsonValue::Array();
    // Components are numbered from 1 to dim. An empty box still lists them, so its `empty` mark
    // has to be read first.
    for (int i = 1; i <= b.dim; ++i) v["components"].Append(BoundsValue(b[i]));
    v["empty"] = b.empty;
    return v;
}

JsonValue RangesValue(const rigorous::Ranges& ranges, const std::vector<std::string>& names) {
    JsonValue all = JsonValue::Object();
    // Stops at the shorter list, so a range without a name is left out.
    for (std::size_t i = 0; i < ranges.size() && i < names.size(); ++i) {
        // A reference into `all`: the lines below fill the entry in place. Names must differ, or a
        // later range would overwrite an earlier one.
        JsonValue& r = all[names[i]];
        r["min"] = PairValue(ranges[i].min, false);
        r["min_decimal"] = PairValue(ranges[i].min, true);
        r["max"] = PairValue(ranges[i].max, false);
        r["max_decimal"] = PairValue(ranges[i].max, true);
    }
    return all;
}

// The ranges are keyed by the press's own names, so the two must be filled together.
// `ranges_short` is not written here; PressNotes tells it as text.
JsonValue PressValue(const PressSummary& p) {
    JsonValue entry = JsonValue::Object();
    entry["press"] = p.press;
    entry["mode"] = p.mode;
    entry["report"] = p.report;
    entry["seconds"] = p.seconds;
    entry["P"] = BoxValue(p.parameters);
    entry["counts"] = CountsValue(p.counts);
    if (p.picture) entry["picture"] = *p.picture;
    if (p.trace) entry["trace"] = *p.trace;
    if (p.ranges) entry["ranges"] = RangesValue(*p.ranges, p.names);
    // "complete" is only ever written as false: a paving that ran to its end has neither of these
    // keys.
    if (p.stopped != StopReason::none) {
        entry["complete"] = false;
        entry["stopped_by"] = StopReasonName(p.stopped);
    }
    return entry;
}

JsonValue PavingDocument(const DocumentHead& head, std::vector<JsonValue> presses) {
    JsonValue root = JsonValue::Object();
    if (head.size) root["size"] = JsonValue::Array({head.size->first, head.size->second});
    root["epsilon"] = head.epsilon;
    root["presses"] = JsonValue::Array(std::move(presses));
    if (head.rigorous) root["rigorous"] = true;
    // Names, constraints, inputs and outputs depend on the model's text: without it they are
    // dropped even if filled. Inputs are written only along with outputs.
    if (head.model) {
        // Every box lists its components in this order.
        root["model"] = *head.model;
        root["parameters"] = NamesValue(head.names);
        if (!head.constraints.empty()) root["constraints"] = NamesValue(head.constraints);
        if (!head.outputs.empty()) {
            root["inputs"] = NamesValue(head.inputs);
            root["outputs"] = NamesValue(head.outputs);
        }
    }
    return root;
}
