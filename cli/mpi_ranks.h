#pragma once

#include <QString>

#include <memory>

#include "cli/options.h"
#include "paving/across.h"
#include "paving/quantities.h"
#include "run/option_rules.h"
#include "run/paving_request.h"

namespace cluster {
class Job;
}

// sivia-cli --mpi: every rank of the job (mpirun -n R, srun) runs sivia-cli
// --mpi. Rank 0 is the program as it runs alone: it reads its command line
// and files, paves with the others and writes every output, byte for byte
// those of one process; the other ranks pave rank 0's request, whatever
// their own command lines say, write nothing and end when rank 0 has
// finished.

// The command line asks for --mpi (before MPI or the toolkit has read it).
bool AsksForMpi(int argc, char** argv);

class MpiRanks {
public:
    // Starts MPI; Error() says why it could not (or that this program was
    // built without it).
    MpiRanks(int& argc, char**& argv);
    ~MpiRanks();
    MpiRanks(const MpiRanks&) = delete;
    MpiRanks& operator=(const MpiRanks&) = delete;

    const QString& Error() const { return error_; }
    bool First() const;

    // What the pavings of the request share, from rank 0.
    depth_first::Across* Paving();

    // This machine's cores shared among its ranks, at most those this rank
    // may run on: each rank's threads unless --threads says.
    int ThreadsEach() const;

    // Rank 0's word when `threads` are more than this rank may run on at
    // once; empty when they are not.
    QString ThreadsWarning(int threads) const;

    // Rank 0: what the others pave, the whole request, with the text of
    // `model` that compiled into its program (each rank compiles it again)
    // and the --threads asked (0: each rank's ThreadsEach()); the table of
    // named quantities the model is over, when it is (each rank makes its
    // rows again).
    void Share(const PavingRequest& request, const std::string& model, int threads,
               const QuantityTable* table = nullptr, const MeasurementOptions& measured = {});

    // The other ranks: paves rank 0's request along with it until it ends;
    // the exit status.
    int Serve();

    // Rank 0, once it has finished: the others end.
    // Stopped by a signal (`status` says which), the whole job at once,
    // with that status.
    void End(int status);

private:
    std::unique_ptr<cluster::Job> job_;
    QString error_;
};
