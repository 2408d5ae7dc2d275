// A three-parameter model paved on 1, 2, 4, 8 and 15 threads: the speed-up
// of the proven paving on every core, on data simulated here.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "paving/box_hull.h"
#include "paving/counts.h"
#include "model/model_paver.h"

namespace {

// y = 10 exp(-0.3 t) + 2 at 25 times from 0 to 12, outputs within 0.4 of
// it with noise up to 0.2, times within 0.05.
std::vector<MeasurementRow> Simulated() {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> noise(-0.2, 0.2);
    std::vector<MeasurementRow> rows;
    for (int i = 0; i < 25; ++i) {
        const double t = 12.0 * i / 24, y = 10 * std::exp(-0.3 * t) + 2 + noise(rng);
        rows.push_back({t - 0.05, t + 0.05, y - 0.4, y + 0.4});
    }
    return rows;
}

void BM_ThreeParametersOnThreads(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    model::Program program;
    model::CompileError error;
    model::Compile("a*exp(-k*t) + c", {"a", "k", "c"}, program, error);
    const std::vector<MeasurementRow> rows = Simulated();
    const model::Parameters initial = {rigorous::Interval(0, 30), rigorous::Interval(0.01, 2),
                                       rigorous::Interval(-5, 5)};
    std::optional<CountKeeper> counter;
    for (auto _ : state) {
        counter.emplace();
        model::PaveOptions options;
        options.threads = threads;
        model::Pave(program, rows, initial, 0.02, *counter, options);
    }
    state.counters["contractions"] = static_cast<double>(counter->counts.contractions);
    state.counters["accepted"] = static_cast<double>(counter->counts.accepted + counter->counts.inside);
}
BENCHMARK(BM_ThreeParametersOnThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->ArgName("threads")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
