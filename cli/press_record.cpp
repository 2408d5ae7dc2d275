/*
 * Builds the JSON document of all presses and the plain text of parameter ranges. PressesDocument
 * keeps the presses in order and attaches the lists each one spooled, while RangesText chooses its
 * wording by which bounds are finite.
 */
#include "cli/press_record.h"

#include <cmath>
#include <string>

#include "io/measurement_csv.h"

JsonValue PressesDocument(const DocumentHead& head, const QVector<PressRecord>& presses) {
    std::vector<JsonValue> entries;
    for (const PressRecord& p : presses) {
        JsonValue entry = PressValue(p.summary);
        // A null spool leaves its key out altogether, which keeps a list that was not kept apart
        // from an empty one.
        if (p.boxes) entry["boxes"] = p.boxes->Spool().Spliced();
        if (p.events) entry["events"] = p.events->Spliced();
        entries.push_back(std::move(entry));
    }
    return PavingDocument(head, std::move(entries));
}

QString RangesText(const rigorous::Ranges& ranges, const std::vector<std::string>& names) {
    QString text;
    for (std::size_t i = 0; i < ranges.size() && i < names.size(); ++i) {
        const rigorous::ParameterRange& r = ranges[i];
        const QString name = QString::fromStdString(names[i]);
        if (!std::isfinite(r.min.lo)) {
            text += name + ": no solution\n";
            continue;
        }
        auto bound = [](double v) { return QString::fromStdString(ShortestDecimal(v)); };
        // Only the outer bounds are known here: min.lo of 1 and max.hi of 3 give "min at least 1,
        // max at most 3".
        if (!std::isfinite(r.min.hi)) {
            text += name + ": min at least " + bound(r.min.lo) + ", max at most " + bound(r.max.hi) +
                    " (no box proven inside)\n";
            continue;
        }
        text += name + ": min in [" + bound(r.min.lo) + ", " + bound(r.min.hi) + "], max in [" + bound(r.max.lo) + ", " +
                bound(r.max.hi) + "]\n";
    }
    return text;
}
