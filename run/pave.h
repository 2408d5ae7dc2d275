#pragma once

#include <atomic>
#include <optional>

#include "paving/budget.h"
#include "paving/across.h"
#include "paving/depth_first.h"
#include "paving/events.h"
#include "estimation/workspace.h"
#include "run/paving_request.h"
#include "rigorous/range_search.h"
#include "rigorous/ranges.h"

// Paving a request: the one place that knows which engine does what.

// What one paving of a request tells and spends, beyond the request.
struct PavingRun {
    PavingObserver* observer = nullptr;   // not owned; hears every event
    Budget* budget = nullptr;             // not owned; from BudgetOf, or a share of one
    depth_first::Split* split = nullptr;  // not owned; from SplitOf when the request is a part
    depth_first::Across* across = nullptr;  // not owned; the processes of a job that share the paving
    // The arrays the specified engine contracts in (the window's global
    // state); a table of its own made from the rows when null.
    const Workspace* arrays = nullptr;
};

// The request's limits, stopped early when `interrupt` is raised.
Budget BudgetOf(const PavingRequest& request, const std::atomic<bool>* interrupt);

// The part a request paves; none for the whole paving.
std::optional<depth_first::Split> SplitOf(const PavingRequest& request);

// Paves the request's initial box, telling `run.observer` every event.
// Returns why it stopped early, if it did.
StopReason Pave(const PavingRequest& request, const PavingRun& run);

// What a search of the request's ranges asks of its engine: the judge of a
// box, and for a model of three or more parameters without outliers, the
// guesses at each extreme, their proof (a vector explains every
// measurement at one of its windows' witness times) and where to split.
rigorous::SearchEngine SearchEngineOf(const PavingRequest& request);

// The measurements (from 0) that no vector of the request's initial box
// meets, each taken alone: one proven contraction of the box each, for the
// first `at_most` rows. What an empty proven paving can say of its data.
std::vector<std::size_t> MeasurementsNoVectorMeets(const PavingRequest& request, std::size_t at_most);

// Narrows the certified ranges a proven paving of the request left: the
// search of SearchRanges toward each extreme, each bracket as narrow as a
// sixteenth of the request's precision, on what `budget` has left of its boxes and time, on
// the request's threads; both brackets hold the extreme, and so does what
// they share. Nothing is searched when the budget is spent. Each bracket's
// end says how its search ended, `width` where what they share is as
// narrow as asked.
rigorous::SearchedRanges RefineRanges(const PavingRequest& request, const rigorous::Ranges& paved, Budget& budget);

// The certified ranges of the request's parameters without paving it: a
// best-first search toward each extreme (rigorous/range_search.h) until its
// bracket is at most `width` wide (0: a hundredth of the parameter's initial
// range), within `budget`, on the request's threads. Proven engines only.
rigorous::SearchedRanges SearchRanges(const PavingRequest& request, double width, Budget& budget,
                                      const rigorous::SearchProgress& progress = {});
