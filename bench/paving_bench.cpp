// The cost of one whole mode-0 paving of [-1000, 1000]², on a canvas that
// draws nothing and on the recording canvas, and how it grows as the
// precision shrinks. The counters explain the work done per paving.
#include <benchmark/benchmark.h>

#include "run/frame_run.h"
#include "estimation/contractor.h"
#include "paving/counts.h"
#include "platform/custom_form.h"
#include "platform/null_canvas.h"
#include "platform/recording_canvas.h"

namespace {

PavingCounts Counts;

void Pave(TCustomForm& form) {
    P = box(2, true);
    P[1] = interval(-1000, 1000);
    P[2] = interval(-1000, 1000);
    repere frame(&form, -2, 2, -2, 2);
    CountKeeper counter;
    PavingRequest request;
    request.epsilon = Epsilon;
    Run(frame, P, 0, request, PressDrawing{}, PavingRun{&counter});
    Counts = counter.counts;
}

void ReportCounts(benchmark::State& state) {
    state.counters["contractions"] = static_cast<double>(Counts.contractions);
    state.counters["passes"] = static_cast<double>(Counts.passes);
    state.counters["accepted"] = static_cast<double>(Counts.accepted);
    state.counters["bisections"] = static_cast<double>(Counts.bisections);
    state.counters["depth"] = Counts.depth;
    // Passes per second of the whole paving: its inverse is the cost of a
    // pass with the paver's share spread over them.
    state.counters["pass_rate"] = benchmark::Counter(static_cast<double>(Counts.passes),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PavingNullCanvas(benchmark::State& state) {
    Epsilon = static_cast<double>(state.range(0)) / 1000.0;
    NullCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    for (auto _ : state) Pave(form);
    ReportCounts(state);
    Epsilon = 0.2;
}
BENCHMARK(BM_PavingNullCanvas)->Arg(200)->Arg(100)->Arg(50)->Arg(10)->Arg(5)->Arg(1)
    ->ArgName("epsilon_per_mille");

void BM_PavingRecordingCanvas(benchmark::State& state) {
    RecordingCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    for (auto _ : state) {
        canvas.calls.clear();
        Pave(form);
    }
    ReportCounts(state);
    state.counters["calls"] = static_cast<double>(canvas.calls.size());
}
BENCHMARK(BM_PavingRecordingCanvas);

// One contraction of a point that explains the data: a single pass, the
// arithmetic's floor for a pass, with nothing listening.
void BM_OnePass(benchmark::State& state) {
    ResetData();
    PavingObserver nobody;
    for (auto _ : state) {
        box X(2, true);
        X[1] = interval(0.3);
        X[2] = interval(0.055);
        benchmark::DoNotOptimize(Contract(X, nobody));
    }
}
BENCHMARK(BM_OnePass);

}  // namespace
