// The proven paving of [-1000, 1000]² beside the estimation's own, at the
// same precisions and in the same run, on canvases that draw nothing.
#include <benchmark/benchmark.h>

#include <optional>

#include "run/frame_run.h"
#include "paving/box_hull.h"
#include "paving/counts.h"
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

// What a paving's figures are made of: its counts and its hull.
struct Figures {
    CountKeeper counter;
    BoxHull hull;
    ObserverList both{&counter, &hull};

    Figures() = default;
    Figures(const Figures&) = delete;  // `both` points into this one
    Figures& operator=(const Figures&) = delete;

    void Report(benchmark::State& state) const {
        ::Report(state, counter.counts, hull.Component(1).inf, Sup(hull.Component(1)), hull.Component(2).inf,
                 Sup(hull.Component(2)));
    }
};

void BM_ProvenPaving(benchmark::State& state) {
    const double epsilon = static_cast<double>(state.range(0)) / 1000.0;
    std::optional<Figures> figures;
    for (auto _ : state) {
        figures.emplace();
        rigorous::Pave({rigorous::Interval(-1000, 1000), rigorous::Interval(-1000, 1000)}, epsilon, figures->both);
    }
    figures->Report(state);
}
BENCHMARK(BM_ProvenPaving)->Arg(200)->Arg(10)->ArgName("epsilon_per_mille")->Unit(benchmark::kMicrosecond);

void BM_EstimatedPaving(benchmark::State& state) {
    Epsilon = static_cast<double>(state.range(0)) / 1000.0;
    NullCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    CountKeeper counter;
    PavingRequest request;
    request.epsilon = Epsilon;
    for (auto _ : state) {
        P = box(2, true);
        P[1] = interval(-1000, 1000);
        P[2] = interval(-1000, 1000);
        repere frame(&form, -2, 2, -2, 2);
        counter.counts = PavingCounts{};
        Run(frame, P, 0, request, PressDrawing{}, PavingRun{&counter});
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
    std::optional<Figures> figures;
    for (auto _ : state) {
        rigorous::RangeKeeper keeper;
        figures.emplace();
        ObserverList both{&keeper, &figures->both};
        rigorous::Pave({rigorous::Interval(-1000, 1000), rigorous::Interval(-1000, 1000)}, BuiltInMeasurements(),
                       epsilon, both);
        PavingRequest request;
        request.arithmetic = Arithmetic::proven;
        request.epsilon = epsilon;
        Budget unlimited;
        ranges = RefineRanges(request, keeper.Brackets(), unlimited).ranges;
    }
    state.counters["p1_min_width"] = ranges[0].min.hi - ranges[0].min.lo;
    state.counters["p1_max_width"] = ranges[0].max.hi - ranges[0].max.lo;
    state.counters["p2_min_width"] = ranges[1].min.hi - ranges[1].min.lo;
    state.counters["p2_max_width"] = ranges[1].max.hi - ranges[1].max.lo;
    figures->Report(state);
}
BENCHMARK(BM_CertifiedRanges)->Arg(10)->Arg(1)->ArgName("epsilon_per_mille")->Unit(benchmark::kMillisecond);

// The built-in model written as text and paved by the model engine, beside
// the hand-written proven contractor, on [-0.75, 1000]² at precision 0.005:
// with the time windows in 16 pieces as the hand-written one takes them,
// and in one piece, the classic forward-backward revise of the plain-double
// baseline below.
void BM_ModelAsText(benchmark::State& state) {
    model::Program program;
    model::CompileError error;
    model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error);
    model::PaveOptions options;
    options.time_pieces = static_cast<int>(state.range(0));
    std::optional<Figures> figures;
    for (auto _ : state) {
        figures.emplace();
        model::Pave(program, BuiltInMeasurements(), {rigorous::Interval(-0.75, 1000), rigorous::Interval(-0.75, 1000)},
                    0.005, figures->both, options);
    }
    figures->Report(state);
}
BENCHMARK(BM_ModelAsText)->Arg(16)->Arg(1)->ArgName("time_pieces")->Unit(benchmark::kMillisecond);

void BM_HandWrittenOnTheSameBox(benchmark::State& state) {
    std::optional<Figures> figures;
    for (auto _ : state) {
        figures.emplace();
        rigorous::Pave({rigorous::Interval(-0.75, 1000), rigorous::Interval(-0.75, 1000)}, 0.005, figures->both);
    }
    figures->Report(state);
}
BENCHMARK(BM_HandWrittenOnTheSameBox)->Unit(benchmark::kMillisecond);

// The plain-double baseline: the estimation's own arithmetic, rounded to
// nearest, on the same box at the same precision.
void BM_PlainDoubleOnTheSameBox(benchmark::State& state) {
    Epsilon = 0.005;
    NullCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    CountKeeper counter;
    PavingRequest request;
    request.epsilon = Epsilon;
    request.initial = {rigorous::Interval(-0.75, 1000), rigorous::Interval(-0.75, 1000)};
    for (auto _ : state) {
        repere frame(&form, -2, 2, -2, 2);
        counter.counts = PavingCounts{};
        Run(frame, P, 0, request, PressDrawing{}, PavingRun{&counter});
    }
    Report(state, counter.counts, Inf(P[1]), Sup(P[1]), Inf(P[2]), Sup(P[2]));
    Epsilon = 0.2;
}
BENCHMARK(BM_PlainDoubleOnTheSameBox)->Unit(benchmark::kMillisecond);

}  // namespace
