#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVector>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/box_lists.h"
#include "io/json_spool.h"
#include "paving/budget.h"
#include "paving/counts.h"
#include "rigorous/ranges.h"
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
    std::shared_ptr<BoxJsonSpool> boxes;    // the accepted boxes of a paving, for --json
    std::shared_ptr<JsonArraySpool> events; // a part's events, for merging
    int segments = 0;                       // a part's paving: the segments of the whole
    QString events_digest;                  // a part's paving: the digest of its events
    std::optional<rigorous::Ranges> ranges; // the certified ranges of a proven paving
    std::vector<std::string> names;         // the parameters', in order
};

// The brackets as the JSON gives them: by parameter, "min" and "max" in hex
// floats and "min_decimal" and "max_decimal" in decimals that read back.
QJsonObject RangesToJson(const rigorous::Ranges& ranges, const std::vector<std::string>& names);

// "p1: min in [a, b], max in [c, d]", one line a parameter, in decimals
// that read back exactly; what no inside box bounds is said in words.
QString RangesText(const rigorous::Ranges& ranges, const std::vector<std::string>& names);

// Where the JSON's box lists go: their elements' indentation in the document.
constexpr int json_box_indent = 16;

// With `rigorous`, the document says so: "rigorous": true.
QJsonDocument PressesToJson(int width, int height, double epsilon, bool rigorous, const QVector<PressRecord>& presses);

// The document, with each press's "boxes" and "events" copied in from their
// spools. False
// when a write failed.
bool WriteJson(std::FILE* out, const QJsonDocument& document, const QVector<PressRecord>& presses);
