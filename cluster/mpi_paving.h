#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include <mpi.h>

#include "paving/across.h"

namespace cluster {

// Message tags: the pavings' own, and rank 0's word between them.
inline constexpr int paving_tag = 1, control_tag = 2;

// Rank 0's word to the others: what they pave, that a paving begins, or
// the end.
enum class Word : unsigned char { request, begin, end };
void TellOthers(MPI_Comm comm, Word word, const std::string& payload);
// Waits, without spinning, for rank 0's next word.
Word AwaitWord(MPI_Comm comm, std::string& payload);

// The pavings of a job, balanced as they run: each rank paves tasks (a
// stack of boxes) on its threads; an idle rank asks another for the
// bottom of one of its stacks, as idle threads do (paving/depth_first.h),
// and the task's events go to rank 0, which tells them in the order of one
// thread. Recordings waiting at rank 0 beyond `buffer_limit` bytes wait in
// a temporary file; should it fail, they hold every rank to the task rank
// 0 is waiting for.
class MpiPaving : public depth_first::Across {
public:
    MpiPaving(MPI_Comm comm, std::size_t buffer_limit);

    void Pave(const depth_first::Packed& root, const depth_first::PackedStep& step, PavingObserver& observer,
              int threads, SharedBudget& budget) override;

    std::string Failure() const override { return failure_; }

    // Raised when rank 0 says the paving's budget is spent: what the
    // other ranks' budgets stop on.
    const std::atomic<bool>& Spent() const { return spent_; }

    // The other ranks: what rank 0 said as the next paving begins.
    void Begins(const std::string& word) { limited_ = word == "limited"; }

    // The other ranks: once `stop` is raised (a signal here), rank 0 is
    // sent the signal `signal()` names, and stops the job as it would for
    // its own.
    void StopWhen(const std::atomic<bool>* stop, int (*signal)()) {
        stop_ = stop;
        signal_ = signal;
    }

private:
    MPI_Comm comm_;
    int rank_ = 0, ranks_ = 1;
    std::size_t limit_;
    unsigned number_ = 0;  // of the paving, told in every message
    std::atomic<bool> spent_{false};
    bool limited_ = false;
    const std::atomic<bool>* stop_ = nullptr;
    int (*signal_)() = nullptr;
    std::string failure_;
};

}  // namespace cluster
