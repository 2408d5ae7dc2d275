#include "cli/press_record.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <string>

#include "io/exact_numbers.h"
#include "io/measurement_csv.h"

namespace {

QString Hex(double v) { return QString::fromStdString(HexFloat(v)); }
QString Decimal(double v) { return QString::fromStdString(Decimal17(v)); }

QJsonObject BoundsOf(const interval& x) {
    return QJsonObject{
        {"inf", Hex(Inf(x))},          {"sup", Hex(Sup(x))}, {"inf_decimal", Decimal(Inf(x))},
        {"sup_decimal", Decimal(Sup(x))}, {"wide", x.wide},     {"empty", x.empty},
    };
}

QJsonObject BoxToJson(const box& b) {
    QJsonArray components;
    for (int i = 1; i <= b.dim; ++i) components.append(BoundsOf(b[i]));
    return QJsonObject{{"empty", b.empty}, {"components", components}};
}

QJsonValue BoundJson(double v, bool decimal) {
    if (!std::isfinite(v)) return QJsonValue::Null;  // no inside box says more
    return decimal ? Decimal(v) : Hex(v);
}


QJsonObject CountsToJson(const PavingCounts& c) {
    QJsonObject counts{
        {"contractions", static_cast<qint64>(c.contractions)}, {"passes", static_cast<qint64>(c.passes)},
        {"rejected", static_cast<qint64>(c.rejected)},         {"accepted", static_cast<qint64>(c.accepted)},
        {"bisections", static_cast<qint64>(c.bisections)},     {"depth", c.depth},
    };
    // Only where they happened: a paving that runs to its end at a
    // precision the doubles resolve has neither.
    if (c.unsplittable != 0) counts["unsplittable"] = static_cast<qint64>(c.unsplittable);
    if (c.unexamined != 0) counts["unexamined"] = static_cast<qint64>(c.unexamined);
    if (c.inside != 0) counts["inside"] = static_cast<qint64>(c.inside);
    return counts;
}

// Stands in for a press's spooled list in the document until it is written.
QString Marker(const char* list, int press) { return QString("\u0001sivia-%1-%2\u0001").arg(list).arg(press); }

}  // namespace

QJsonObject RangesToJson(const rigorous::Ranges& ranges, const std::vector<std::string>& names) {
    QJsonObject all;
    for (std::size_t i = 0; i < ranges.size() && i < names.size(); ++i) {
        const rigorous::ParameterRange& r = ranges[i];
        all[QString::fromStdString(names[i])] = QJsonObject{
            {"min", QJsonArray{BoundJson(r.min.lo, false), BoundJson(r.min.hi, false)}},
            {"min_decimal", QJsonArray{BoundJson(r.min.lo, true), BoundJson(r.min.hi, true)}},
            {"max", QJsonArray{BoundJson(r.max.lo, false), BoundJson(r.max.hi, false)}},
            {"max_decimal", QJsonArray{BoundJson(r.max.lo, true), BoundJson(r.max.hi, true)}},
        };
    }
    return all;
}

QJsonDocument PressesToJson(int width, int height, double epsilon, bool rigorous, const QVector<PressRecord>& presses) {
    QJsonArray list;
    for (const PressRecord& p : presses) {
        QJsonObject entry{
            {"press", p.press},         {"mode", p.mode},
            {"report", p.report},       {"seconds", p.seconds},
            {"P", BoxToJson(p.parameters)}, {"counts", CountsToJson(p.counts)},
            {"picture", p.picture},
        };
        if (!p.trace.isEmpty()) entry["trace"] = p.trace;
        if (p.boxes) entry["boxes"] = Marker("boxes", p.press);
        if (p.events) entry["events"] = Marker("events", p.press);
        if (p.ranges) entry["ranges"] = RangesToJson(*p.ranges, p.names);
        if (p.stopped != StopReason::none) {
            entry["complete"] = false;
            entry["stopped_by"] = StopReasonName(p.stopped);
        }
        list.append(entry);
    }
    QJsonObject root{
        {"size", QJsonArray{width, height}},
        {"epsilon", epsilon},
        {"presses", list},
    };
    if (rigorous) root["rigorous"] = true;
    return QJsonDocument(root);
}

bool WriteJson(std::FILE* out, const QJsonDocument& document, const QVector<PressRecord>& presses) {
    const QByteArray text = document.toJson();
    // In the document's order: press by press, each press's keys sorted.
    std::vector<std::pair<QByteArray, JsonArraySpool*>> lists;
    for (const PressRecord& p : presses) {
        if (p.boxes) lists.emplace_back(Marker("boxes", p.press).toUtf8(), &p.boxes->Spool());
        if (p.events) lists.emplace_back(Marker("events", p.press).toUtf8(), p.events.get());
    }
    qsizetype from = 0;
    for (auto& [marker_text, spool] : lists) {
        const QByteArray marker = "\"" + QByteArray(marker_text).replace("\u0001", "\\u0001") + "\"";
        const qsizetype at = text.indexOf(marker, from);
        if (at < 0) return false;
        if (std::fwrite(text.constData() + from, 1, at - from, out) != static_cast<std::size_t>(at - from)) return false;
        if (!spool->CopyArrayTo(out, json_box_indent - 4)) return false;
        from = at + marker.size();
    }
    const std::size_t rest = static_cast<std::size_t>(text.size() - from);
    return std::fwrite(text.constData() + from, 1, rest, out) == rest;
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
