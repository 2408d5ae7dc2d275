/*
 * Sends a request to one of two engines, the estimated arithmetic to a workspace of plain doubles
 * and the proven one to rigorous::Pave, with the model chosen by ProvenModelOf. The contraction
 * and inside proof that JudgeOf packs into one function also serve the range searches and the
 * check of single measurements. Several functions index or dereference the request's fields
 * directly, so they count on a request that Validate accepts. RefineRanges comes after a paving,
 * works on what is left of its Budget and charges what it spends back to it.
 */
#include "run/pave.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "estimation/paver.h"
#include "model/inner_rows.h"
#include "model/linear_relaxation.h"
#include "model/model_paver.h"
#include "rigorous/inside.h"
#include "rigorous/paver.h"
#include "rigorous/boxes.h"

// A limit of 5 seconds gives an overtime of 0.5; from 10 seconds up it stays at 1. A request
// without a time limit has seconds at 0 and so no overtime.
Budget BudgetOf(const PavingRequest& request, const std::atomic<bool>* interrupt) {
    Budget budget;
    budget.max_boxes = request.max_boxes;
    budget.seconds = request.seconds;
    budget.interrupt = interrupt;
    // What the threads did ahead of the telling is told for a tenth of the
    // time more, a second at most.
    budget.overtime = std::min(1.0, request.seconds / 10);
    return budget;
}

// The part counts from 0, so part 0 of 4 is the first. PavingRun keeps only a pointer to the
// split, so the caller must hold the returned value until the paving ends.
std::optional<depth_first::Split> SplitOf(const PavingRequest& request) {
    if (request.parts <= 0) return std::nullopt;
    depth_first::Split split;
    split.parts = request.parts;
    split.part = request.part;
    return split;
}

namespace {

// Reads exactly two components: Validate lets the estimated arithmetic through only with p1 and
// p2. One empty component makes the whole box empty. A table made here from the rows lives until
// Pave returns.
StopReason PaveEstimated(const PavingRequest& request, const PavingRun& run, PavingObserver& observer) {
    box X = rigorous::BoxOf(request.initial);
    X.empty = rigorous::IsEmpty(request.initial[0]) || rigorous::IsEmpty(request.initial[1]);
    if (run.arrays != nullptr) return Pave(X, *run.arrays, request.epsilon, observer, run.budget);
    DataSet data(request.rows);
    data.Reset();
    return Pave(X, data.Work(), request.epsilon, observer, run.budget);
}

}  // namespace

namespace {

// The model of a proven request behind the engine's seam: the built-in
// one, or the request's program; and how many pieces its windows take.
struct ProvenModelOf {
    // Left unset for the built-in model, which Get then returns instead.
    std::optional<model::ProgramModel> program;
    int time_pieces;

    // The program is handed over as a bare pointer, with no share in its ownership, so the request
    // must outlive this object. Constraints alone also count as a model of one's own: the last
    // case then passes a null program together with them.
    explicit ProvenModelOf(const PavingRequest& request)
        : time_pieces(HasOwnModel(request) ? request.time_pieces : model::default_time_pieces) {
        // Both arms are lvalues of the same const type, so the reference binds without a copy;
        // `none` is static and outlives it.
        const std::vector<model::Constraint>& constraints = HasConstraints(request) ? *request.constraints : none;
        // Must be tested first: with quantities the program is null, and the next case would drop
        // the measured outputs.
        if (request.quantities != nullptr)
            program.emplace(request.quantities->outputs, request.quantities->rows, constraints);
        else if (HasOwnModel(request))
            program.emplace(request.program.get(), constraints);
    }
    static inline const std::vector<model::Constraint> none;
    const rigorous::ProvenModel& Get() const {
        return program ? static_cast<const rigorous::ProvenModel&>(*program) : rigorous::BuiltInModel();
    }
};

}  // namespace

StopReason Pave(const PavingRequest& request, const PavingRun& run) {
    // Stands in for a missing observer, since both engines take a reference.
    PavingObserver nobody;
    PavingObserver& observer = run.observer != nullptr ? *run.observer : nobody;
    if (!IsProven(request)) return PaveEstimated(request, run, observer);
    const ProvenModelOf model(request);
    // Outliers, threads, parts and shared processes reach only this engine; the estimated path has
    // returned already.
    rigorous::PaveOptions options;
    options.budget = run.budget;
    options.outliers = request.outliers;
    options.threads = request.threads;
    options.split = run.split;
    options.across = run.across;
    options.time_pieces = model.time_pieces;
    return rigorous::Pave(model.Get(), RowsOf(request), request.initial, request.epsilon, observer, options);
}

namespace {

// Contraction and proof for one box, as the request's engine makes them.
rigorous::BoxJudge JudgeOf(const PavingRequest& request) {
    // Held by shared_ptr so that copies of the judge share one model, which lives as long as the
    // last of them.
    auto model = std::make_shared<const ProvenModelOf>(request);
    const MeasurementRows rows = RowsOf(request);
    const int outliers = request.outliers;
    // A search has no precision to stop at: the relaxations pay there.
    const rigorous::ContractOptions options{outliers, model->time_pieces, request.initial.size() >= 3};
    // Contract narrows `p` in place, so the caller's box is changed, and the times it leaves for
    // that box go into the inside proof. Undetermined means that neither proof succeeded, not that
    // the box lacks solutions.
    return [model, rows, options](std::vector<rigorous::Interval>& p) {
        std::vector<rigorous::Interval> times, outputs;
        if (!rigorous::Contract(model->Get(), rows, p, times, outputs, nullptr, options))
            return rigorous::Judged::rejected;
        return rigorous::ProvenInside(model->Get(), rows, p, &times, options.outliers) ? rigorous::Judged::inside
                                                                                       : rigorous::Judged::undetermined;
    };
}

}  // namespace

// For a model of three or more parameters without outliers: guesses from
// the measurements' inner rows, each proven by the witness times of its
// windows (those the guesses aim at), and splits where the model's
// linearisation over the box is least exact.
rigorous::SearchEngine SearchEngineOf(const PavingRequest& request) {
    // Starts with the judge alone. The early return leaves the other three functions empty, also
    // for quantities or constraints without a program.
    rigorous::SearchEngine engine{JudgeOf(request), {}, {}, {}};
    if (request.program == nullptr || request.outliers > 0 || request.program->parameters.size() < 3) return engine;
    const model::Program& program = *request.program;
    const MeasurementRows rows = RowsOf(request);
    // Captures the program by reference but the rows by value: the request's program must outlive
    // the engine. The scratch is thread_local because the search may call this from several
    // threads at once.
    engine.guess = [&program, rows](const std::vector<rigorous::Interval>& p, std::size_t i, bool maximum) {
        thread_local model::RelaxationScratch scratch;
        return model::InnerExtreme(program, rows, p, i, maximum, scratch);
    };
    // Proven with the constraints too, which the guesses know nothing of.
    auto model = std::make_shared<const ProvenModelOf>(request);
    // Each double of the vector becomes an interval, and no times are handed over. No outlier
    // count is passed either, as a positive one has already led to the early return.
    engine.proven = [model, rows](const std::vector<double>& v) {
        return rigorous::ProvenInside(model->Get(), rows, std::vector<rigorous::Interval>(v.begin(), v.end()), nullptr);
    };
    engine.split = [&program, rows](const std::vector<rigorous::Interval>& p) {
        thread_local model::RelaxationScratch scratch;
        return model::LeastLinearComponent(program, rows, p, scratch);
    };
    return engine;
}

rigorous::SearchedRanges SearchRanges(const PavingRequest& request, double width, Budget& budget,
                                      const rigorous::SearchProgress& progress) {
    // With `width` 0, an initial range of [-2, 8] is searched to 0.1, a hundredth of its 10; a
    // positive `width` holds for every parameter alike.
    std::vector<double> widths;
    for (const rigorous::Interval& x : request.initial) widths.push_back(width > 0 ? width : (x.hi - x.lo) / 100);
    return rigorous::SearchRanges(request.initial, SearchEngineOf(request), widths, budget, request.threads, progress);
}

std::vector<std::size_t> MeasurementsNoVectorMeets(const PavingRequest& request, std::size_t at_most) {
    std::vector<std::size_t> unmet;
    if (!IsProven(request)) return unmet;
    // A single row that may be left out could never reject a box, so the outliers go to 0. The
    // constraints stay, and a row is judged together with them.
    PavingRequest one = request;
    one.outliers = 0;
    for (std::size_t i = 0; i < request.rows.size() && i < at_most; ++i) {
        one.rows.assign(1, request.rows[i]);
        // The quantities must be cut down to the same row, or they would no longer match the
        // single entry in `rows`.
        if (request.quantities != nullptr)
            one.quantities = std::make_shared<const model::QuantityModel>(model::RowAlone(*request.quantities, i));
        // A fresh copy for each row, because the judge narrows the box it is given.
        std::vector<rigorous::Interval> box = request.initial;
        if (JudgeOf(one)(box) == rigorous::Judged::rejected) unmet.push_back(i);
    }
    return unmet;
}

rigorous::SearchedRanges RefineRanges(const PavingRequest& request, const rigorous::Ranges& paved, Budget& budget) {
    // As narrow as a sixteenth of the precision: finer than the paving's.
    const double width = request.epsilon / 16;
    const std::size_t n = paved.size();
    // With nothing left to spend, the paving's brackets come back unchanged and every end says
    // budget.
    if (budget.Exhausted()) {
        rigorous::SearchedRanges kept{paved, std::vector(n, rigorous::RangeEnd::budget),
                                      std::vector(n, rigorous::RangeEnd::budget), std::vector(n, width), 0};
        return kept;
    }
    Budget rest = budget.Rest();
    rigorous::SearchedRanges searched = SearchRanges(request, width, rest);
    budget.Charge(rest);
    // Both brackets hold the extreme, so their intersection does too: [1.0, 1.5] and [1.2, 1.8]
    // leave [1.2, 1.5]. The end becomes `width` only if the result is narrow enough, otherwise the
    // search's own reason stands.
    const auto meet = [&](rigorous::Bracket& a, const rigorous::Bracket& b, rigorous::RangeEnd& end) {
        a = {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
        if (a.hi - a.lo <= width) end = rigorous::RangeEnd::width;
    };
    // Starts from the paving's brackets and replaces searched.ranges only after the loop, which
    // still reads them.
    rigorous::Ranges shared = paved;
    for (std::size_t i = 0; i < shared.size() && i < searched.ranges.size(); ++i) {
        meet(shared[i].min, searched.ranges[i].min, searched.min_ends[i]);
        meet(shared[i].max, searched.ranges[i].max, searched.max_ends[i]);
    }
    searched.ranges = std::move(shared);
    return searched;
}
