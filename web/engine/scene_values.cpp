/*
 * Converts the explorer's results into JavaScript values for the page. Small results become
 * objects and arrays; a scene, which can hold many shapes, becomes one flat Float64Array that its
 * reader walks by the counts written into it. Null marks what does not exist: an empty interval,
 * the ranges of an unproven paving, a replay point without a current box.
 */
#include "web/engine/scene_values.h"

#include <vector>

using emscripten::val;

namespace {

val CountsValue(const PavingCounts& c) {
    val counts = val::object();
    // Passed as a double, which arrives as an ordinary JavaScript number and holds whole counts
    // exactly up to 2^53.
    counts.set("contractions", static_cast<double>(c.contractions));
    counts.set("passes", static_cast<double>(c.passes));
    counts.set("rejected", static_cast<double>(c.rejected));
    counts.set("accepted", static_cast<double>(c.accepted));
    counts.set("inside", static_cast<double>(c.inside));
    counts.set("bisections", static_cast<double>(c.bisections));
    counts.set("depth", c.depth);
    counts.set("unsplittable", static_cast<double>(c.unsplittable));
    counts.set("unexamined", static_cast<double>(c.unexamined));
    return counts;
}

val IntervalsValue(const std::vector<rigorous::Interval>& xs) {
    val out = val::array();
    for (const rigorous::Interval& x : xs) {
        if (rigorous::IsEmpty(x)) {
            // An empty component still takes its place, so that the later ones keep their index.
            out.call<void>("push", val::null());
            continue;
        }
        val pair = val::array();
        pair.call<void>("push", x.lo);
        pair.call<void>("push", x.hi);
        out.call<void>("push", pair);
    }
    return out;
}

}  // namespace

val RangesValue(const explorer::PavingResult& result) {
    if (!IsProven(result.request)) return val::null();
    val out = val::array();
    // Four numbers a parameter: the bracket of its minimum, then that of its maximum.
    for (const rigorous::ParameterRange& r : result.ranges)
        out.call<void>("push", val::array(std::vector<double>{r.min.lo, r.min.hi, r.max.lo, r.max.hi}));
    return out;
}

val SummaryValue(const explorer::PavingResult& result) {
    val out = val::object();
    out.set("names", val::array(result.request.names));
    out.set("counts", CountsValue(result.counts));
    out.set("seconds", result.seconds);
    out.set("hull", IntervalsValue(result.hull));
    out.set("ranges", RangesValue(result));
    out.set("events", static_cast<double>(explorer::EventCount(result)));
    out.set("boxes", static_cast<double>(result.boxes.size()));
    out.set("proven", IsProven(result.request));
    return out;
}

// The layout is the number of rectangles, eight numbers for each, the number of curves, then for
// each curve its colour, pen width, point count, all x values and all y values. One rectangle and
// one curve of 3 points take 1 + 8 + 1 + 3 + 6 = 19 numbers.
val SceneValue(const explorer::Scene& scene) {
    std::vector<double> flat;
    flat.reserve(2 + scene.rects.size() * 8);
    flat.push_back(static_cast<double>(scene.rects.size()));
    for (const explorer::SceneRect& r : scene.rects)
        flat.insert(flat.end(), {r.x1, r.x2, r.y1, r.y2, static_cast<double>(r.fill), static_cast<double>(r.pen),
                                 r.filled ? 1.0 : 0.0, static_cast<double>(r.pen_width)});
    flat.push_back(static_cast<double>(scene.curves.size()));
    for (const explorer::SceneCurve& c : scene.curves) {
        // Only the length of x is written, so y must have as many values; otherwise whatever
        // follows this curve would be read from the wrong place.
        flat.insert(flat.end(), {static_cast<double>(c.color), static_cast<double>(c.pen_width), static_cast<double>(c.x.size())});
        flat.insert(flat.end(), c.x.begin(), c.x.end());
        flat.insert(flat.end(), c.y.begin(), c.y.end());
    }
    // A copy: the view of the module's memory would not outlive its growth.
    return val::global("Float64Array").new_(emscripten::typed_memory_view(flat.size(), flat.data()));
}

val ReplayValue(const explorer::ReplayPoint& point) {
    val out = val::object();
    out.set("current", point.current ? IntervalsValue(*point.current) : val::null());
    out.set("counts", CountsValue(point.counts));
    return out;
}

val AnswerValue(const explorer::PointAnswer& answer) {
    val out = val::object();
    out.set("parameters", val::array(answer.parameters));
    out.set("explainsAll", answer.explains_all);
    out.set("missed", val::array(answer.missed));
    return out;
}
