#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "paving/counts.h"
#include "paving/event_recorder.h"
#include "paving/measurements.h"
#include "model/program.h"
#include "rigorous/interval.h"
#include "run/paving_request.h"
#include "rigorous/ranges.h"

// One paving as the explorer asks for it and what it keeps of it: every
// event (for replaying it step by step), the accepted boxes, the counts,
// the hull, the certified ranges and what each measurement's accepted
// boxes explain.
namespace explorer {

// The built-in problem: its measurements, p1 and p2 in [-1000, 1000], the
// explorer's starting precision.
PavingRequest BuiltInRequest();

struct KeptBox {
    std::vector<rigorous::Interval> bounds;
    bool inside;
};

struct PavingResult {
    std::uint64_t generation = 0;
    PavingRequest request;
    std::shared_ptr<EventRecorder> events;  // null when there were too many to keep
    std::vector<KeptBox> boxes;             // accepted and inside, in order
    PavingCounts counts;
    std::vector<rigorous::Interval> hull;   // empty components when nothing was accepted
    rigorous::Ranges ranges;                // proven pavings only: the paving's, then refined
    bool ranges_refined = false;
    std::vector<rigorous::Interval> times, outputs;  // by measurement: what the boxes explain
    // A model of the user's: by measurement, its envelope over the accepted
    // boxes, slice by slice of the window (time, outputs).
    std::vector<std::vector<std::pair<rigorous::Interval, rigorous::Interval>>> envelope;
    // And its band over the measurements' times and a twentieth beyond.
    std::vector<std::pair<rigorous::Interval, rigorous::Interval>> band;
    double seconds = 0;
};

// Past this many events a paving is shown but not kept for replaying.
inline constexpr std::size_t max_kept_events = 2000000;

// Paves as asked, on `threads` threads for the proven engines. Null when
// `cancel` was raised before the end.
std::shared_ptr<PavingResult> Pave(const PavingRequest& request, const std::atomic<bool>* cancel, int threads = 1);

// Narrows the certified ranges of a proven result by a search toward each
// extreme (RefineRanges in run/pave.h). False when `cancel` was raised.
bool RefineRanges(PavingResult& result, const std::atomic<bool>* cancel);

// The program of the built-in model, 20·exp(−p1·t) − 8·exp(−p2·t), for the
// explorer's own questions about it.
const model::Program& BuiltInProgram();

// The model a request paves.
const model::Program& ProgramOf(const PavingRequest& request);

}  // namespace explorer
