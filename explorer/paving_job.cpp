/*
 * Runs one paving with several observers attached and gathers what they saw into a single
 * PavingResult. The engine reports to one ObserverList, which holds Keeper, CappedRecorder and the
 * keepers of counts, hull, ranges and envelope; when the engine returns, Pave copies their
 * findings into the result. RefineRanges is a second step on a finished result, whose own request
 * it reads again. Both take the caller's cancel flag.
 */
#include "explorer/paving_job.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "paving/box_hull.h"
#include "paving/budget.h"
#include "model/envelope.h"
#include "run/pave.h"
#include "rigorous/boxes.h"

namespace explorer {
namespace {

// The accepted boxes, and per measurement the hull of what they explain.
struct Keeper : PavingObserver {
    PavingResult& result;
    explicit Keeper(PavingResult& r) : result(r) {}

    // Grows both lists to one entry per measurement, new ones starting empty, then widens each
    // entry by this box. Outputs [1, 2] from one box and [4, 5] from another leave [1, 5], the gap
    // included.
    void Keep(const box& X, const Explained& e, bool inside) {
        result.boxes.push_back({rigorous::ComponentsOf(X), inside});
        result.times.resize(static_cast<std::size_t>(e.count), rigorous::Empty());
        result.outputs.resize(static_cast<std::size_t>(e.count), rigorous::Empty());
        for (int i = 0; i < e.count; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            result.times[k] = Hull(result.times[k], rigorous::Bounds(e.times[i]));
            result.outputs[k] = Hull(result.outputs[k], rigorous::Bounds(e.outputs[i]));
        }
    }
    void Accepted(const box& X, const Explained& e, Acceptance, int) override { Keep(X, e, false); }
    void Inside(const box& X, const Explained& e, int) override { Keep(X, e, true); }
};

// Records until it has recorded too much, then lets go of the recording.
struct CappedRecorder : PavingObserver {
    std::shared_ptr<EventRecorder> recording = std::make_shared<EventRecorder>();
    PavingObserver* Live() { return recording ? recording.get() : nullptr; }
    // Runs after the event is stored, so a recording that survives holds fewer than
    // max_kept_events. Once dropped it never comes back: Live() stays null and later events are
    // ignored.
    void Check() {
        if (recording && recording->Events() >= max_kept_events) recording.reset();
    }
    void Pass(const box& X, int pass) override {
        if (Live()) recording->Pass(X, pass), Check();
    }
    void Rejected(const box& X, int depth) override {
        if (Live()) recording->Rejected(X, depth), Check();
    }
    void Bisected(const box& X, const box& l, const box& u, int depth) override {
        if (Live()) recording->Bisected(X, l, u, depth), Check();
    }
    void Accepted(const box& X, const Explained& e, Acceptance why, int depth) override {
        if (Live()) recording->Accepted(X, e, why, depth), Check();
    }
    void Inside(const box& X, const Explained& e, int depth) override {
        if (Live()) recording->Inside(X, e, depth), Check();
    }
};

}  // namespace

PavingRequest BuiltInRequest() { return PavingRequest{}; }

const model::Program& BuiltInProgram() {
    // Compiled on the first call only; a second thread arriving meanwhile waits for the static to
    // be initialised.
    static const model::Program program = [] {
        model::Program p;
        model::CompileError error;
        model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, p, error);
        return p;
    }();
    return program;
}

const model::Program& ProgramOf(const PavingRequest& request) {
    return request.program ? *request.program : BuiltInProgram();
}

std::shared_ptr<PavingResult> Pave(const PavingRequest& request, const std::atomic<bool>* cancel, int threads) {
    auto result = std::make_shared<PavingResult>();
    result->request = request;
    // The engine is given this copy, so the thread count must be in it before the run.
    result->request.threads = threads;
    Keeper keeper(*result);
    CountKeeper counter;
    BoxHull hull;
    CappedRecorder recorder;
    rigorous::RangeKeeper ranges(request.initial.size());
    const bool proven = IsProven(request);
    const MeasurementRows rows = RowsOf(request);
    std::optional<model::EnvelopeKeeper> envelope;
    if (HasOwnModel(request) && !rows.empty()) {
        double first = rows[0].t1, last = rows[0].t2;
        for (const MeasurementRow& m : rows) {
            first = std::min(first, m.t1);
            last = std::max(last, m.t2);
        }
        // Times from 0 to 10 give 0.5 on either side, a window of [-0.5, 10.5].
        const double beyond = (last - first) / 20;
        envelope.emplace(*request.program, rows, rigorous::Interval(first - beyond, last + beyond));
    }
    // Null stands for a keeper this request has no use for. The list points at locals, so they
    // must stay alive for the whole run.
    ObserverList all{&keeper, &counter, &hull, &recorder, proven ? &ranges : nullptr, envelope ? &*envelope : nullptr};
    Budget budget = BudgetOf(request, cancel);
    const auto start = std::chrono::steady_clock::now();
    // The estimation's own arithmetic paves a table of its own: the
    // window's global state is left alone.
    ::Pave(result->request, PavingRun{&all, &budget});
    result->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only an interruption discards the work: a paving that stopped for another reason still
    // returns what it found.
    if (budget.Reason() == StopReason::interrupted) return nullptr;
    result->events = recorder.recording;
    result->counts = counter.counts;
    // BoxHull counts components from 1, the result from 0. With nothing accepted each parameter
    // still gets an entry, so the hull is as long as `initial`.
    for (std::size_t i = 0; i < request.initial.size(); ++i) {
        if (!hull.Any()) {
            result->hull.push_back(rigorous::Empty());
            continue;
        }
        result->hull.push_back(rigorous::Bounds(hull.Component(static_cast<int>(i) + 1)));
    }
    if (proven) result->ranges = ranges.Brackets();
    if (envelope)
        for (int i = 0; i < envelope->Count(); ++i) {
            result->envelope.emplace_back();
            for (const model::EnvelopeKeeper::Slice& s : envelope->Of(i)) result->envelope.back().emplace_back(s.t, s.y);
        }
    if (envelope)
        for (const model::EnvelopeKeeper::Slice& s : envelope->Band()) result->band.emplace_back(s.t, s.y);
    return result;
}

// An unproven result has no ranges to narrow and counts as done. The new ranges are stored only
// after the cancel check, so a cancelled call leaves the result as it was.
bool RefineRanges(PavingResult& result, const std::atomic<bool>* cancel) {
    if (!IsProven(result.request)) return true;
    Budget budget = BudgetOf(result.request, cancel);
    budget.Start();
    const rigorous::Ranges refined = ::RefineRanges(result.request, result.ranges, budget).ranges;
    if (cancel != nullptr && cancel->load()) return false;
    result.ranges = refined;
    result.ranges_refined = true;
    return true;
}

}  // namespace explorer
