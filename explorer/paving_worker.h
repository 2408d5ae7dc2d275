#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "explorer/paving_job.h"

namespace explorer {

// Paves on a thread of its own, one request at a time, the newest first:
// a request stops the paving under way (its result is never told) and
// replaces any still waiting. Results are told on the worker's thread,
// each with the generation of its request; a proven one is told again once
// its certified ranges are refined.
class PavingWorker {
public:
    using Done = std::function<void(std::shared_ptr<PavingResult>)>;
    // What paves a request: Pave, or a stand-in for the tests.
    using Paver = std::function<std::shared_ptr<PavingResult>(const PavingRequest&, const std::atomic<bool>*, int)>;

    explicit PavingWorker(Done done, int threads = 1, Paver paver = Pave);
    ~PavingWorker();
    PavingWorker(const PavingWorker&) = delete;
    PavingWorker& operator=(const PavingWorker&) = delete;

    // Returns the request's generation.
    std::uint64_t Submit(PavingRequest request);

    // Stops the paving under way and drops any waiting, telling neither:
    // the controls ask for nothing that can be paved.
    void Cancel();

    // The generation of the newest request.
    std::uint64_t Latest() const { return latest_.load(); }

private:
    void Loop();

    Done done_;
    int threads_;
    Paver paver_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PavingRequest> waiting_;
    std::atomic<std::uint64_t> latest_{0};
    std::atomic<bool> cancel_{false};
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace explorer
