/*
 * Runs MPI from start to finish and carries rank 0's control words to the other ranks. Rank 0
 * shares a request, then starts pavings through Paving(), while the others take the request and
 * loop in ServePavings(). Words are awaited in the order sent, so the request must precede the
 * first paving. The end word releases the others from either wait.
 */
#include "cluster/mpi_job.h"

#include <mpi.h>

#include <cstdio>
#include <cstdlib>

#include "mpi_paving.h"

namespace cluster {

// The whole text must be digits strtoull accepts: "1000" gives 1000, while "64MB", "0" or an empty
// value gives the default.
std::size_t BufferLimit() {
    const char* asked = std::getenv("SIVIA_MPI_BUFFER");
    char* end = nullptr;
    const unsigned long long bytes = asked != nullptr ? std::strtoull(asked, &end, 10) : 0;
    return asked != nullptr && end != asked && *end == '\0' && bytes > 0 ? static_cast<std::size_t>(bytes)
                                                                          : default_buffer_limit;
}

Job::Job(int& argc, char**& argv) {
    int provided = MPI_THREAD_SINGLE;
    // The pavings talk from a thread of their own, never two at once.
    if (MPI_Init_thread(&argc, &argv, MPI_THREAD_SERIALIZED, &provided) != MPI_SUCCESS) {
        error_ = "--mpi: MPI could not start";
        return;
    }
    if (provided < MPI_THREAD_SERIALIZED) {
        error_ = "--mpi: this MPI does not let a thread other than the first talk";
        return;
    }
    // A rank that dies is the job's to end (mpirun signals every other
    // one): rank 0 then removes what it was writing rather than abort
    // inside MPI.
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
    MPI_Comm here;
    // Groups the ranks that can share memory with this one; only the group's size is kept.
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &here);
    MPI_Comm_size(here, &ranks_here_);
    MPI_Comm_free(&here);
    paving_ = std::make_unique<MpiPaving>(MPI_COMM_WORLD, BufferLimit());
    ok_ = true;
}

Job::~Job() {
    int started = 0, finished = 0;
    MPI_Initialized(&started);
    MPI_Finalized(&finished);
    if (!started || finished) return;
    // When the thread level was refused, MPI did start: it is finalized without an end word.
    if (ok_) End();
    MPI_Finalize();
}

void Job::ShareRequest(const std::string& request) {
    if (rank_ == 0) TellOthers(MPI_COMM_WORLD, Word::request, request);
}

std::optional<std::string> Job::AwaitRequest() {
    std::string request;
    if (AwaitWord(MPI_COMM_WORLD, request) == Word::request) return request;
    return std::nullopt;
}

depth_first::Across& Job::Paving() { return *paving_; }

bool Job::NextPaving() {
    std::string said;
    // The word's payload tells whether rank 0's budget is limited, which Begins() must receive
    // before this rank paves.
    if (AwaitWord(MPI_COMM_WORLD, said) != Word::begin) return false;
    static_cast<MpiPaving&>(*paving_).Begins(said);
    return true;
}

void Job::End() {
    // The destructor calls this again after an explicit End(), so the word goes out once.
    if (ended_ || rank_ != 0) return;
    ended_ = true;
    TellOthers(MPI_COMM_WORLD, Word::end, {});
}

void Job::Abort(int status) {
    // Flushed by hand, because _Exit() runs neither destructors nor stdio cleanup.
    std::fflush(stdout);
    std::fflush(stderr);
    MPI_Abort(MPI_COMM_WORLD, status);
    std::_Exit(status);
}

void Job::StopWhen(const std::atomic<bool>& stop, int (*signal)()) {
    static_cast<MpiPaving&>(*paving_).StopWhen(&stop, signal);
}

void Job::ServePavings(const std::function<void(Budget&, depth_first::Across&)>& pave) {
    while (NextPaving()) {
        Budget budget = BudgetHere();
        pave(budget, *paving_);
    }
}

Budget Job::BudgetHere() {
    Budget budget;
    budget.interrupt = &static_cast<MpiPaving&>(*paving_).Spent();
    return budget;
}

}  // namespace cluster
