// The paving of a three-parameter model across the ranks of an MPI job:
// run by bench/mpi_bench.sh under mpirun as R ranks of T threads, and as
// one process (no --mpi) on T threads. Rank 0 prints one line: the ranks,
// the threads each, the seconds of the paving and the boxes contracted.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cluster/mpi_job.h"
#include "paving/counts.h"
#include "run/pave.h"

namespace {

// 40 measurements of 12·exp(-0.3·t) + 1.5 at t = 0, 0.25, …, 9.75, times
// known within ±0.05 and outputs within ±0.5 of a value moved by at most 0.2.
std::vector<MeasurementRow> Measurements() {
    std::vector<MeasurementRow> rows;
    unsigned long long state = 11;
    for (int i = 0; i < 40; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = (static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5) * 0.4;
        const double t = 0.25 * i, y = 12 * std::exp(-0.3 * t) + 1.5 + noise;
        rows.push_back({t - 0.05, t + 0.05, y - 0.5, y + 0.5});
    }
    return rows;
}

PavingRequest Request(double epsilon, int threads) {
    PavingRequest r;
    r.arithmetic = Arithmetic::proven;
    r.epsilon = epsilon;
    r.rows = Measurements();
    r.names = {"a", "k", "c"};
    r.initial = {{0, 30}, {0.01, 2}, {-5, 5}};
    r.threads = threads;
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    model::Compile("a*exp(-k*t) + c", r.names, *program, error);
    r.program = program;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    bool mpi = false;
    int threads = 1;
    double epsilon = 0.01;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mpi") == 0) mpi = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) threads = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--epsilon") == 0 && i + 1 < argc) epsilon = std::atof(argv[++i]);
    }
    const PavingRequest request = Request(epsilon, threads);
    std::unique_ptr<cluster::Job> job;
    if (mpi) job = std::make_unique<cluster::Job>(argc, argv);
    if (job && !job->Ok()) return 2;
    if (job && job->Rank() != 0) {
        job->ServePavings([&](Budget& budget, depth_first::Across& across) {
            Pave(request, PavingRun{nullptr, &budget, nullptr, &across});
        });
        return 0;
    }
    CountKeeper counter;
    PavingRun run;
    run.observer = &counter;
    if (job) run.across = &job->Paving();
    const auto start = std::chrono::steady_clock::now();
    Pave(request, run);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("ranks %d threads %d: %.2f s, %ld contractions\n", job ? job->Ranks() : 1, threads, seconds,
                counter.counts.contractions);
    return 0;
}
