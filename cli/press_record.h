#pragma once

#include <QJsonDocument>
#include <QString>
#include <QVector>

#include "estimation/budget.h"
#include "estimation/counts.h"
#include "interval/box.h"

// What one press left: its report, the parameter box and the paver's counts.
struct PressRecord {
    int press = 0;
    int mode = 0;
    QString report;
    double seconds = 0;
    box parameters{2, true};
    PavingCounts counts;
    QString picture;
    QString trace;  // empty without --trace
    StopReason stopped = StopReason::none;  // the budget that stopped the paving, if one did
};

// With `rigorous`, the document says so: "rigorous": true.
QJsonDocument PressesToJson(int width, int height, double epsilon, bool rigorous, const QVector<PressRecord>& presses);
