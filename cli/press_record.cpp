#include "cli/press_record.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

namespace {

QString Hex(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

QString Decimal(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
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
    return QJsonObject{
        {"contractions", static_cast<qint64>(c.contractions)}, {"passes", static_cast<qint64>(c.passes)},
        {"rejected", static_cast<qint64>(c.rejected)},         {"accepted", static_cast<qint64>(c.accepted)},
        {"bisections", static_cast<qint64>(c.bisections)},     {"depth", c.depth},
    };
}

}  // namespace

double ReportedSeconds(const QString& report) {
    const QString marker = "Temps de calcul = ";
    const qsizetype at = report.lastIndexOf(marker);
    return at < 0 ? 0 : report.mid(at + marker.size()).toDouble();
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
