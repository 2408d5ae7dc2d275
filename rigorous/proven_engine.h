#pragma once

#include <vector>

#include "paving/across.h"
#include "paving/budget.h"
#include "paving/depth_first.h"
#include "paving/events.h"
#include "paving/measurements.h"
#include "rigorous/proven_model.h"

// The proven engine, once for every model behind the seam
// (rigorous/proven_model.h): a box contracted against the rows to a fixed
// point, each row's time window taken in pieces, rows left out as
// outliers, the inside proof and the paving.
namespace rigorous {

// Times of a row's window tried as witnesses of the inside proof: its
// bounds and the points that cut it into this many equal pieces.
constexpr int witness_pieces = 16;

struct ContractOptions {
    int outliers = 0;     // rows a solution may miss
    int time_pieces = 16; // of each row's time window, at most
    bool relaxed = false; // the model's linear relaxations where the revisions stall
};

// Contracts p (the parameters) against the rows to a fixed point, telling
// the observer at the start of every pass, and leaves in `times` and
// `outputs` what each row's window and predicted outputs come to. False
// when p holds no vector that meets all rows but `options.outliers` of
// them: then the q-relaxed intersection of the rows' own contractions, and
// the hull over every way of leaving them out while there are at most 64.
bool Contract(const ProvenModel& model, MeasurementRows rows, std::vector<Interval>& p, std::vector<Interval>& times,
              std::vector<Interval>& outputs, PavingObserver* observer, const ContractOptions& options);

// Every vector of p meets every row but `outliers` of them: for each, one
// time of its window (as narrowed, when given) puts the model over the
// whole box inside the row's outputs. Never true of a vector that meets
// fewer.
bool ProvenInside(const ProvenModel& model, MeasurementRows rows, const std::vector<Interval>& p,
                  const std::vector<Interval>* times, int outliers = 0);

// How a paving goes beyond its box and precision.
struct PaveOptions {
    Budget* budget = nullptr;               // not owned
    int outliers = 0;                       // rows a solution may miss
    int threads = 1;
    depth_first::Split* split = nullptr;    // only this part; not owned
    depth_first::Across* across = nullptr;  // shared with the processes of a job; not owned
    int time_pieces = 16;
};

// Paves the initial box depth-first, lower half first, bisecting the widest
// parameter (the first on a tie), with the events of every engine:
// Rejected, Inside, Bisected, Accepted (narrow, unsplittable at machine
// resolution, or unexamined when the budget is spent). On many threads the
// events come in the same order (paving/depth_first.h); only a budget's
// stopping point can differ.
StopReason Pave(const ProvenModel& model, MeasurementRows rows, const std::vector<Interval>& initial, double epsilon,
                PavingObserver& observer, const PaveOptions& options = {});

}  // namespace rigorous
