#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "paving/across.h"
#include "paving/depth_first.h"

// The processes of an MPI job, started by mpirun or srun, for the life of
// the program. Rank 0 is the program as the user knows it: it reads, paves
// and writes; every other rank serves its pavings and writes nothing.
namespace cluster {

class Job {
public:
    // Starts MPI (with threads); Ok() tells whether it did.
    Job(int& argc, char**& argv);
    ~Job();  // ends MPI
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    int Rank() const { return rank_; }
    int Ranks() const { return ranks_; }
    // The ranks on this machine, this one among them.
    int RanksHere() const { return ranks_here_; }

    // Rank 0: what every rank paves, as bytes (what rank 0 read, so that
    // every rank paves the same whatever files it sees). The others: waits
    // for it; none when rank 0 ended first (bad input, --help).
    void ShareRequest(const std::string& request);
    std::optional<std::string> AwaitRequest();

    // The pavings the ranks share. Rank 0 starts each one; the others take
    // part in each as NextPaving() says.
    depth_first::Across& Paving();

    // The other ranks: waits for rank 0's next word. True when a paving
    // begins (pave it through Paving(), with BudgetHere()); false at the end.
    bool NextPaving();

    // Rank 0, once, when it has finished (its files committed or removed):
    // the others end.
    void End();

    // Rank 0, stopped by a signal, once its files are removed: the job
    // ends at once with `status` (mpirun's own), no rank waiting for the
    // others to finish MPI, which a runtime that is ending the job may
    // never let them do.
    [[noreturn]] void Abort(int status);

    // What the other ranks' pavings may spend: stopped when rank 0 says
    // the whole paving's budget is spent.
    Budget BudgetHere();

    // The other ranks: a signal here (`stop` raised, `signal()` its number)
    // stops the job as one at rank 0 would.
    void StopWhen(const std::atomic<bool>& stop, int (*signal)());

    // The other ranks: each paving rank 0 begins, paved by `pave` with
    // BudgetHere() and Paving(), until rank 0 ends.
    void ServePavings(const std::function<void(Budget& budget, depth_first::Across& across)>& pave);

private:
    bool ok_ = false;
    std::string error_;
    int rank_ = 0, ranks_ = 1, ranks_here_ = 1;
    bool ended_ = false;
    std::unique_ptr<depth_first::Across> paving_;
};

// How many bytes of recordings rank 0 keeps in memory waiting for their
// turn, at most about: SIVIA_MPI_BUFFER when it is a whole number of bytes,
// else 64 MB. Beyond it they wait in a temporary file.
inline constexpr std::size_t default_buffer_limit = depth_first::default_buffer_limit;
std::size_t BufferLimit();

}  // namespace cluster
