// The proven paving of [-1000, 1000]² beside the estimation's own, at the
// same precisions and in the same run, on canvases that draw nothing.
#include <benchmark/benchmark.h>

#include "algo/algo.h"
#include "estimation/counts.h"
#include "platform/custom_form.h"
#include "platform/null_canvas.h"
#include "model/model_paver.h"
#include "rigorous/paver.h"
#include "rigorous/ranges.h"

namespace {

void Report(benchmark::State& state, const PavingCounts& c, double p1_lo, double p1_hi, double p2_lo,
            double p2_hi) {
    state.counters["contractions"] = static_cast<double>(c.contractions);
    state.counters["passes"] = static_cast<double>(c.passes);
    state.counters["accepted"] = static_cast<double>(c.accepted);
    state.counters["p1_lo"] = p1_lo;
    state.counters["p1_hi"] = p1_hi;
    state.counters["p2_lo"] = p2_lo;
    state.counters["p2_hi"] = p2_hi;
}

struct HullListener : CountKeeper {
    rigorous::Interval p1, p2;
    void Accepted(const box& x, const Explained& e, Acceptance why, int depth) override {
        CountKeeper::Accepted(x, e, why, depth);
        Widen(x);
    }
    void Inside(const box& x, const Explained& e, int depth) override {
        CountKeeper::Inside(x, e, depth);
        Widen(x);
    }
    void Widen(const box& x) {
        p1 = Hull(p1, rigorous::Interval(Inf(x[1]), Sup(x[1])));
        p2 = Hull(p2, rigorous::Interval(Inf(x[2]), Sup(x[2])));
    }
};

void BM_ProvenPaving(benchmark::State& state) {
    const double epsilon = static_cast<double>(state.range(0)) / 1000.0;
    HullListener hull;
    for (auto _ : state) {
        hull = HullListener{};
        rigorous::Pave({rigorous::Interval(-1000, 1000), rigorous::Interval(-1000, 1000)}, epsilon, hull);
    }
    Report(state, hull.counts, hull.p1.lo, hull.p1.hi, hull.p2.lo, hull.p2.hi);
}
BENCHMARK(BM_ProvenPaving)->Arg(200)->Arg(10)->ArgName("epsilon_per_mille")->Unit(benchmark::kMicrosecond);

void BM_EstimatedPaving(benchmark::State& state) {
    Epsilon = static_cast<double>(state.range(0)) / 1000.0;
    NullCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    CountKeeper counter;
    PavingPlan plan;
    plan.observer = &counter;
    for (auto _ : state) {
        P = box(2, true);
        P[1] = interval(-1000, 1000);
        P[2] = interval(-1000, 1000);
        repere frame(&form, -2, 2, -2, 2);
        counter.counts = PavingCounts{};
        Run(frame, P, 0, plan);
    }
    Report(state, counter.counts, Inf(P[1]), Sup(P[1]), Inf(P[2]), Sup(P[2]));
    Epsilon = 0.2;
}
BENCHMARK(BM_EstimatedPaving)->Arg(200)->Arg(10)->ArgName("epsilon_per_mille")->Unit(benchmark::kMicrosecond);

// The proven paving with its certified ranges, refined: the widths of the
// four brackets (the extremes of p1 and p2) as counters.
void BM_CertifiedRanges(benchmark::State& state) {
    const double epsilon = static_cast<double>(state.range(0)) / 1000.0;
    rigorous::Ranges ranges{};
    HullListener hull;
    for (auto _ : state) {
        rigorous::RangeKeeper keeper;
        hull = HullListener{};
        ObserverList both{&keeper, &hull};
        rigorous::Pave({rigorous::Interval(-1000, 1000), rigorous::Interval(-1000, 1000)}, BuiltInMeasurements(),
                       epsilon, both);
        keeper.Refine(BuiltInMeasurements(), epsilon, 0);
        ranges = keeper.Brackets();
    }
    state.counters["p1_min_width"] = ranges[0].min.hi - ranges[0].min.lo;
    state.counters["p1_max_width"] = ranges[0].max.hi - ranges[0].max.lo;
    state.counters["p2_min_width"] = ranges[1].min.hi - ranges[1].min.lo;
    state.counters["p2_max_width"] = ranges[1].max.hi - ranges[1].max.lo;
    Report(state, hull.counts, hull.p1.lo, hull.p1.hi, hull.p2.lo, hull.p2.hi);
}
BENCHMARK(BM_CertifiedRanges)->Arg(10)->Arg(1)->ArgName("epsilon_per_mille")->Unit(benchmark::kMillisecond);

// The built-in model written as text and paved by the model engine, beside
// the hand-written proven contractor, on [-0.75, 1000]² at precision 0.005.
void BM_ModelAsText(benchmark::State& state) {
    model::Program program;
    model::CompileError error;
    model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error);
    HullListener hull;
    for (auto _ : state) {
        hull = HullListener{};
        model::Pave(program, BuiltInMeasurements(), {rigorous::Interval(-0.75, 1000), rigorous::Interval(-0.75, 1000)},
                    0.005, hull);
    }
    Report(state, hull.counts, hull.p1.lo, hull.p1.hi, hull.p2.lo, hull.p2.hi);
}
BENCHMARK(BM_ModelAsText)->Unit(benchmark::kMillisecond);

void BM_HandWrittenOnTheSameBox(benchmark::State& state) {
    HullListener hull;
    for (auto _ : state) {
        hull = HullListener{};
        rigorous::Pave({rigorous::Interval(-0.75, 1000), rigorous::Interval(-0.75, 1000)}, 0.005, hull);
    }
    Report(state, hull.counts, hull.p1.lo, hull.p1.hi, hull.p2.lo, hull.p2.hi);
}
BENCHMARK(BM_HandWrittenOnTheSameBox)->Unit(benchmark::kMillisecond);

}  // namespace
