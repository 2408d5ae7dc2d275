#include "cli/press_record.h"

#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Both are written with the '.' of the C locale whatever the user's locale,
// as JSON requires.
QString Hex(double v) {
    char text[64];
    const bool negative = std::signbit(v);
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::hex).ptr;
    if (!std::isfinite(v)) return QString(negative ? "-" : "") + QString::fromLatin1(text, end - text);
    return QString(negative ? "-0x" : "0x") + QString::fromLatin1(text, end - text);
}

QString Decimal(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 17).ptr;
    return QString::fromLatin1(text, end - text);
}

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
    return counts;
}

}  // namespace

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
