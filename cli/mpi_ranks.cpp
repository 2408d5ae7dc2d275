#include "cli/mpi_ranks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cli/cli_request.h"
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

MpiRanks::~MpiRanks() = default;

bool MpiRanks::First() const { return job_->Rank() == 0; }

depth_first::Across* MpiRanks::Paving() { return &job_->Paving(); }

int MpiRanks::ThreadsEach() const { return std::max(1, CoresHere() / std::max(1, job_->RanksHere())); }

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
    const DataSet data(std::move(rows));
    const PavingRequest request = RequestOf(o, &data, program, ThreadsEach());
    job_->ServePavings([&](Budget& budget, depth_first::Across& across) {
        Pave(request, PavingRun{nullptr, &budget, nullptr, &across});
    });
    return 0;
}

void MpiRanks::End() { job_->End(); }

#else

namespace cluster {
class Job {};
}  // namespace cluster

MpiRanks::MpiRanks(int&, char**&)
    : error_("--mpi: this sivia-cli was built without MPI (install libopenmpi-dev, then build again)") {}
MpiRanks::~MpiRanks() = default;
bool MpiRanks::First() const { return true; }
depth_first::Across* MpiRanks::Paving() { return nullptr; }
int MpiRanks::ThreadsEach() const { return CoresHere(); }
void MpiRanks::Share(const PavingRequest&) {}
int MpiRanks::Serve(const ParsedCommandLine&) { return 0; }
void MpiRanks::End() {}

#endif
