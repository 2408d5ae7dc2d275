#pragma once

#include <QString>
#include <QVector>

#include <memory>
#include <string>
#include <vector>

#include "io/box_lists.h"
#include "io/json_spool.h"
#include "run/paving_document.h"

// What one press left: what the document tells of it, and the lists kept
// for it outside memory.
struct PressRecord {
    PressSummary summary;
    std::shared_ptr<BoxJsonSpool> boxes;    // the accepted boxes of a paving, for --json
    std::shared_ptr<JsonArraySpool> events; // a part's events, for merging
    int segments = 0;                       // a part's paving: the segments of the whole
    QString events_digest;                  // a part's paving: the digest of its events
};

// "p1: min in [a, b], max in [c, d]", one line a parameter, in decimals
// that read back exactly; what no inside box bounds is said in words.
QString RangesText(const rigorous::Ranges& ranges, const std::vector<std::string>& names);

// The document of the presses, each press's "boxes" and "events" read from
// their spools as it is written.
JsonValue PressesDocument(const DocumentHead& head, const QVector<PressRecord>& presses);
