/*
 * Makes this process one rank of an MPI job. Rank 0 packs the measurements it read and shares
 * them; every other rank sits in Serve, rebuilds the same request from its own command line plus
 * those rows, and paves alongside until the job ends. Share on rank 0 therefore answers the wait
 * at the start of Serve, and End comes last. Without SIVIA_MPI the same methods are stubs:
 * construction sets an error, and the rest behave as a lone first rank.
 */
#include "cli/mpi_ranks.h"

#include <sched.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cli/cli_request.h"
#include "cli/stop_signals.h"
#include "run/pave.h"

#ifdef SIVIA_MPI
#include "cluster/mpi_job.h"
#endif

bool AsksForMpi(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mpi") == 0) return true;
    return false;
}

#ifdef SIVIA_MPI

MpiRanks::MpiRanks(int& argc, char**& argv) : job_(std::make_unique<cluster::Job>(argc, argv)) {
    if (!job_->Ok()) error_ = QString::fromStdString(job_->Error());
}

// Defined here because the header only declares cluster::Job, and unique_ptr needs the complete
// type to delete it.
MpiRanks::~MpiRanks() = default;

bool MpiRanks::First() const { return job_->Rank() == 0; }

depth_first::Across* MpiRanks::Paving() { return &job_->Paving(); }

namespace {

// The cores this process may run on: mpirun binds each of one or two ranks
// to a single core unless told --bind-to none.
int CoresAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return CoresHere();
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace

int MpiRanks::ThreadsEach() const {
    // With 16 cores and 4 ranks here each gets 4 threads, or 1 if bound to a single core. With 8
    // cores and 12 ranks the division gives 0, which the outer max lifts to 1.
    return std::max(1, std::min(CoresAllowed(), CoresHere() / std::max(1, job_->RanksHere())));
}

QString MpiRanks::ThreadsWarning(int threads) const {
    const int allowed = CoresAllowed();
    if (threads <= allowed) return {};
    return QString("--threads %1: this rank may run on %2 core%3 only (mpirun binds ranks to cores: add --bind-to none, "
                   "or give each rank cores of its own)")
        .arg(threads)
        .arg(allowed)
        .arg(allowed == 1 ? "" : "s");
}

void MpiRanks::Share(const PavingRequest& request) {
    depth_first::Packed rows;
    depth_first::Pack(rows, request.rows);
    job_->ShareRequest(rows);
}

int MpiRanks::Serve(const ParsedCommandLine& parsed) {
    const std::optional<std::string> shared = job_->AwaitRequest();
    // Rank 0 found the command line or its files wrong, and said so.
    if (!shared || !parsed.run) return 0;
    const CliOptions& o = parsed.options;
    std::string_view at = *shared;
    std::vector<MeasurementRow> rows;
    depth_first::Unpack(at, rows);
    std::shared_ptr<model::Program> program;
    if (!o.model.isEmpty()) {
        model::CompileError error;
        program = std::make_shared<model::Program>();
        if (!model::Compile(o.model.toStdString(), ParameterNames(o), *program, error)) return 0;
    }
    // The request below keeps a pointer to this local, so it must outlive ServePavings.
    const DataSet data(std::move(rows));
    job_->StopWhen(StopRequested(), &CaughtSignal);
    const PavingRequest request = RequestOf(o, &data, program, ThreadsEach());
    job_->ServePavings([&](Budget& budget, depth_first::Across& across) {
        Pave(request, PavingRun{nullptr, &budget, nullptr, &across});
    });
    return 0;
}

void MpiRanks::End(int status) {
    if (StopRequested()) job_->Abort(status);
    job_->End();
}

#else

namespace cluster {
// An empty but complete type, enough for job_ to be destroyed in this build, where it stays null.
class Job {};
}  // namespace cluster

MpiRanks::MpiRanks(int&, char**&)
    : error_("--mpi: this sivia-cli was built without MPI (install libopenmpi-dev, then build again)") {}
MpiRanks::~MpiRanks() = default;
bool MpiRanks::First() const { return true; }
depth_first::Across* MpiRanks::Paving() { return nullptr; }
int MpiRanks::ThreadsEach() const { return CoresHere(); }
QString MpiRanks::ThreadsWarning(int) const { return {}; }
void MpiRanks::Share(const PavingRequest&) {}
int MpiRanks::Serve(const ParsedCommandLine&) { return 0; }
void MpiRanks::End(int) {}

#endif
