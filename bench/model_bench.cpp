// A model of one's own where it needs to go, side by side in one run: the
// built-in model written as text from the posed box, and on [-0.75, 1000]²
// at 0.005, against the hand-written proven engine, a ladder of models of 2 to 6 parameters on
// simulated data, paved at 0.05 on one thread, and their certified ranges
// searched without the paving (--ranges-only) on every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/program.h"
#include "paving/box_hull.h"
#include "paving/counts.h"
#include "run/pave.h"

namespace {

// 25 measurements of 10·exp(-0.3·t) + 2 at t = 0, 0.4, …, 9.6, times known
// within ±0.05 and outputs within ±0.4 of a value moved by at most 0.3.
std::vector<MeasurementRow> LadderData() {
    std::vector<MeasurementRow> rows;
    unsigned long long state = 7;
    for (int i = 0; i < 25; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * 0.6;
        const double t = 0.4 * i, y = 10 * std::exp(-0.3 * t) + 2 + noise;
        rows.push_back({t - 0.05, t + 0.05, y - 0.4, y + 0.4});
    }
    return rows;
}

// a·exp(-k·t) + 2, then + c, + d·t, + e·sin(t), + f·cos(t).
PavingRequest Ladder(int parameters) {
    static const char* terms[] = {"", "", "", " + c", " + d*t", " + e*sin(t)", " + f*cos(t)"};
    static const char* names[] = {"a", "k", "c", "d", "e", "f"};
    static const rigorous::Interval ranges[] = {{0, 30}, {0, 2}, {-2, 2}, {-0.5, 0.5}, {-1, 1}, {-1, 1}};
    PavingRequest r;
    r.arithmetic = Arithmetic::proven;
    r.epsilon = 0.05;
    r.rows = LadderData();
    r.names.assign(names, names + parameters);
    r.initial.assign(ranges, ranges + parameters);
    std::string text = "a*exp(-k*t) + 2";
    for (int n = 3; n <= parameters; ++n) text += terms[n];
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    model::Compile(text, r.names, *program, error);
    r.program = program;
    return r;
}

// The built-in model, written as text or by the hand-written proven
// engine, over a box at a precision.
PavingRequest BuiltIn(bool as_text, rigorous::Interval side, double epsilon) {
    PavingRequest r;
    r.arithmetic = Arithmetic::proven;
    r.epsilon = epsilon;
    r.initial = {side, side};
    if (as_text) {
        auto program = std::make_shared<model::Program>();
        model::CompileError error;
        model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", r.names, *program, error);
        r.program = program;
    }
    return r;
}

// Counts, and the hull of what was paved.
struct Paved {
    PavingCounts counts;
    std::vector<interval> hull;
};

Paved PaveOnce(const PavingRequest& request) {
    CountKeeper counter;
    BoxHull hull;
    ObserverList both{&counter, &hull};
    Pave(request, PavingRun{&both});
    Paved paved{counter.counts, {}};
    for (std::size_t i = 1; i <= request.initial.size() && hull.Any(); ++i) paved.hull.push_back(hull.Component(static_cast<int>(i)));
    return paved;
}

void Pave(benchmark::State& state, const PavingRequest& request) {
    Paved paved;
    for (auto _ : state) paved = PaveOnce(request);
    state.counters["contractions"] = static_cast<double>(paved.counts.contractions);
    state.counters["inside"] = static_cast<double>(paved.counts.inside);
}

// Beside the time, how much looser the hull of the model as text is than
// the hand-written engine's on its loosest side (negative: tighter).
void PaveAsText(benchmark::State& state, rigorous::Interval side, double epsilon) {
    Pave(state, BuiltIn(true, side, epsilon));
    const Paved text = PaveOnce(BuiltIn(true, side, epsilon));
    const Paved hand = PaveOnce(BuiltIn(false, side, epsilon));
    double looser = -1e300;
    for (std::size_t i = 0; i < text.hull.size() && i < hand.hull.size(); ++i)
        looser = std::max({looser, Inf(hand.hull[i]) - Inf(text.hull[i]), Sup(text.hull[i]) - Sup(hand.hull[i])});
    state.counters["hull_looser_by"] = looser;
}

constexpr rigorous::Interval posed{-1000, 1000}, wide{-0.75, 1000};

void BM_PosedBoxModelAsText(benchmark::State& state) { PaveAsText(state, posed, 0.01); }
BENCHMARK(BM_PosedBoxModelAsText)->Unit(benchmark::kMillisecond);

void BM_PosedBoxHandWritten(benchmark::State& state) { Pave(state, BuiltIn(false, posed, 0.01)); }
BENCHMARK(BM_PosedBoxHandWritten)->Unit(benchmark::kMillisecond);

void BM_WideBoxModelAsText(benchmark::State& state) { PaveAsText(state, wide, 0.005); }
BENCHMARK(BM_WideBoxModelAsText)->Unit(benchmark::kMillisecond);

void BM_WideBoxHandWritten(benchmark::State& state) { Pave(state, BuiltIn(false, wide, 0.005)); }
BENCHMARK(BM_WideBoxHandWritten)->Unit(benchmark::kMillisecond);

void BM_LadderPaving(benchmark::State& state) { Pave(state, Ladder(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_LadderPaving)->DenseRange(2, 4)->ArgName("parameters")->Unit(benchmark::kMillisecond)->Iterations(1);

// Every bracket at most a hundredth of its parameter's range, within 60 s.
void BM_LadderRangesOnly(benchmark::State& state) {
    PavingRequest request = Ladder(static_cast<int>(state.range(0)));
    request.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    request.seconds = 60;
    int unfinished = 0;
    for (auto _ : state) {
        Budget budget = BudgetOf(request, nullptr);
        const rigorous::SearchedRanges s = SearchRanges(request, 0, budget);
        unfinished = 0;
        for (std::size_t i = 0; i < request.names.size(); ++i)
            unfinished += (s.min_ends[i] != rigorous::RangeEnd::width) + (s.max_ends[i] != rigorous::RangeEnd::width);
        state.counters["contractions"] = static_cast<double>(s.contractions);
    }
    state.counters["unfinished_brackets"] = unfinished;
}
BENCHMARK(BM_LadderRangesOnly)->DenseRange(3, 6)->ArgName("parameters")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
