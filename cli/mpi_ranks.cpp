/*
 * Carries one paving request from rank 0 to the other ranks of an MPI job as a flat run of bytes,
 * and has them pave it alongside. Share packs the fields and Serve unpacks them in the same order,
 * with no tags between them, so the two must change together. A model travels as text and is
 * compiled again on each rank. Without SIVIA_MPI the methods are stubs, and the constructor sets
 * an error on which main stops before it calls them.
 */
#include "cli/mpi_ranks.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_request.h"
#include "cli/stop_signals.h"
#include "run/option_rules.h"
#include "run/pave.h"

#ifdef SIVIA_MPI
#include "cluster/mpi_job.h"
#endif

bool AsksForMpi(int argc, char** argv) {
    // Starts past the program's name and takes the exact word only: --mpi=1 does not count.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--mpi") == 0) return true;
    return false;
}

#ifdef SIVIA_MPI

MpiRanks::MpiRanks(int& argc, char**& argv) : job_(std::make_unique<cluster::Job>(argc, argv)) {
    // The reason is copied out of the job, since main looks at Error() before it calls any other
    // method.
    if (!job_->Ok()) error_ = QString::fromStdString(job_->Error());
}

// Defaulted here and not in the header, where cluster::Job is only declared and unique_ptr could
// not delete it.
MpiRanks::~MpiRanks() = default;

bool MpiRanks::First() const { return job_->Rank() == 0; }

depth_first::Across* MpiRanks::Paving() { return &job_->Paving(); }

namespace {

// The cores this process may run on: mpirun binds each of one or two ranks
// to a single core unless told --bind-to none.
int CoresAllowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails, for one, when the kernel's mask is larger than cpu_set_t; the count then
    // falls back to CoresHere().
    if (sched_getaffinity(0, sizeof set, &set) != 0) return CoresHere();
    return std::max(1, CPU_COUNT(&set));
}

}  // namespace

int MpiRanks::ThreadsEach() const {
    // With 16 cores and 4 ranks here the share is 4, or 1 if this rank is bound to a single core.
    // With 32 ranks the division gives 0, which the outer max raises to 1.
    return std::max(1, std::min(CoresAllowed(), CoresHere() / std::max(1, job_->RanksHere())));
}

QString MpiRanks::ThreadsWarning(int threads) const {
    const int allowed = CoresAllowed();
    // A `threads` of 0, not asked for, gives no warning either, as the allowed count is at least
    // 1.
    if (threads <= allowed) return {};
    return QString("--threads %1: this rank may run on %2 core%3 only (mpirun binds ranks to cores: add --bind-to none, "
                   "or give each rank cores of its own)")
        .arg(threads)
        .arg(allowed)
        .arg(allowed == 1 ? "" : "s");
}

namespace {

void PackText(depth_first::Packed& out, const std::string& text) {
    // The length goes first, so the text may hold any byte, and UnpackText knows where the next
    // field starts.
    depth_first::Pack(out, text.size());
    out.append(text);
}

std::string UnpackText(std::string_view& at) {
    std::size_t n = 0;
    depth_first::Unpack(at, n);
    // Copied out before the view moves on, so the string does not depend on the packed bytes.
    std::string text(at.substr(0, n));
    at.remove_prefix(n);
    return text;
}

void PackNames(depth_first::Packed& out, const std::vector<std::string>& names) {
    depth_first::Pack(out, names.size());
    for (const std::string& name : names) PackText(out, name);
}

std::vector<std::string> UnpackNames(std::string_view& at) {
    std::size_t n = 0;
    depth_first::Unpack(at, n);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < n; ++i) names.push_back(UnpackText(at));
    return names;
}

// A table of quantities: its names, how each is given, its bounds.
void PackTable(depth_first::Packed& out, const QuantityTable* table) {
    // This flag keeps "no table" apart from a table without names; UnpackTable reads it before
    // anything else.
    depth_first::Pack(out, table != nullptr);
    if (table == nullptr) return;
    depth_first::Pack(out, table->names.size());
    for (std::size_t q = 0; q < table->names.size(); ++q) {
        PackText(out, table->names[q]);
        // Cast so that what is written is a plain bool, the type UnpackTable reads back.
        depth_first::Pack(out, static_cast<bool>(table->exact[q]));
    }
    depth_first::Pack(out, table->lo);
    depth_first::Pack(out, table->hi);
    depth_first::Pack(out, table->lines);
}

std::optional<QuantityTable> UnpackTable(std::string_view& at) {
    bool given = false;
    depth_first::Unpack(at, given);
    if (!given) return std::nullopt;
    QuantityTable table;
    std::size_t n = 0;
    depth_first::Unpack(at, n);
    for (std::size_t q = 0; q < n; ++q) {
        table.names.push_back(UnpackText(at));
        bool exact = false;
        depth_first::Unpack(at, exact);
        table.exact.push_back(exact);
    }
    depth_first::Unpack(at, table.lo);
    depth_first::Unpack(at, table.hi);
    depth_first::Unpack(at, table.lines);
    return table;
}

}  // namespace

// Every field a paving depends on, the model as its text: rank 0's
// request whole, whatever the other ranks' command lines say.
void MpiRanks::Share(const PavingRequest& r, const std::string& model, int threads, const QuantityTable* table,
                     const MeasurementOptions& measured) {
    using depth_first::Pack;
    depth_first::Packed out;
    Pack(out, r.arithmetic);
    Pack(out, r.epsilon);
    Pack(out, r.names.size());
    for (const std::string& name : r.names) PackText(out, name);
    Pack(out, r.initial);
    Pack(out, r.rows);
    PackText(out, model);
    PackTable(out, table);
    PackNames(out, measured.angles);
    PackNames(out, measured.for_all);
    Pack(out, r.outliers);
    Pack(out, r.time_pieces);
    // The number asked for, not r.threads, which RequestOf has already filled from rank 0's share:
    // a 0 here lets each rank work out its own in Serve.
    Pack(out, threads);
    Pack(out, r.max_boxes);
    Pack(out, r.seconds);
    Pack(out, r.parts);
    Pack(out, r.part);
    job_->ShareRequest(out);
}

int MpiRanks::Serve() {
    using depth_first::Unpack;
    const std::optional<std::string> shared = job_->AwaitRequest();
    // Rank 0 found the command line or its files wrong, and said so.
    if (!shared) return 0;
    // Each Unpack moves this view past what it took. It points into `shared`, which has to stay
    // alive until the last field is read.
    std::string_view at = *shared;
    PavingRequest r;
    Unpack(at, r.arithmetic);
    Unpack(at, r.epsilon);
    std::size_t names = 0;
    Unpack(at, names);
    r.names.clear();
    for (std::size_t i = 0; i < names; ++i) r.names.push_back(UnpackText(at));
    Unpack(at, r.initial);
    Unpack(at, r.rows);
    const std::string model = UnpackText(at);
    const std::optional<QuantityTable> table = UnpackTable(at);
    MeasurementOptions measured;
    measured.angles = UnpackNames(at);
    measured.for_all = UnpackNames(at);
    Unpack(at, r.outliers);
    Unpack(at, r.time_pieces);
    int threads = 0;
    Unpack(at, threads);
    // Settled on this rank, whose machine or core binding may differ from rank 0's.
    r.threads = threads > 0 ? threads : ThreadsEach();
    Unpack(at, r.max_boxes);
    Unpack(at, r.seconds);
    Unpack(at, r.parts);
    Unpack(at, r.part);
    std::optional<std::string> wrong;
    // An empty text means the built-in model, for which the names, box and rows unpacked above are
    // enough.
    if (!model.empty()) {
        std::vector<std::string> texts;
        for (const model::RelationLine& line : model::RelationLines(model)) texts.push_back(line.text);
        wrong = UseModel(r, texts, {}, table ? &*table : nullptr, "--data", measured);
    }
    // Rank 0 checked the same request. A rank that still finds it wrong
    // (another build of sivia-cli there) ends the job with one line rather
    // than pave something else or hang it.
    if (!wrong) wrong = Validate(r);
    // Checked before the job serves any paving, so a rank that disagrees never contributes boxes.
    if (wrong) {
        std::fprintf(stderr, "sivia-cli: --mpi: rank %d: %s\n", job_->Rank(), wrong->c_str());
        job_->Abort(2);
    }
    job_->StopWhen(StopRequested(), &CaughtSignal);
    // The request stays the same from one paving to the next; the budget and the link to the other
    // ranks are handed in by the job at each call.
    job_->ServePavings([&](Budget& budget, depth_first::Across& across) {
        Pave(r, PavingRun{nullptr, &budget, nullptr, &across});
    });
    return 0;
}

void MpiRanks::End(int status) {
    // The abort comes before the ordinary end, so that the other ranks are not left to finish
    // their paving after a signal.
    if (StopRequested()) job_->Abort(status);
    job_->End();
}

#else

namespace cluster {
// Completes the type declared in the header, so that unique_ptr's destructor compiles; job_ stays
// null in this build.
class Job {};
}  // namespace cluster

MpiRanks::MpiRanks(int&, char**&)
    : error_("--mpi: this sivia-cli was built without MPI (install libopenmpi-dev, then build again)") {}
MpiRanks::~MpiRanks() = default;
bool MpiRanks::First() const { return true; }
depth_first::Across* MpiRanks::Paving() { return nullptr; }
int MpiRanks::ThreadsEach() const { return CoresHere(); }
QString MpiRanks::ThreadsWarning(int) const { return {}; }
void MpiRanks::Share(const PavingRequest&, const std::string&, int) {}
int MpiRanks::Serve() { return 0; }
void MpiRanks::End(int) {}

#endif
