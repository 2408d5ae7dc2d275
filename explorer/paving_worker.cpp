/*
 * Hands requests to one worker thread through a single waiting slot. Submit and Cancel both raise
 * latest_, and a result is told only if its generation still equals it; cancel_ merely ends the
 * outdated work sooner. done_ is called without the mutex held, so it may itself call Submit.
 */
#include "explorer/paving_worker.h"

namespace explorer {

// thread_ is the last member declared, so all that Loop uses is built before it starts.
PavingWorker::PavingWorker(Done done, int threads, Paver paver)
    : done_(std::move(done)), threads_(threads), paver_(std::move(paver)), thread_([this] { Loop(); }) {}

PavingWorker::~PavingWorker() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        cancel_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::uint64_t PavingWorker::Submit(PavingRequest request) {
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(request);
        generation = ++latest_;
        cancel_ = true;  // whatever runs now is out of date
    }
    wake_.notify_all();
    return generation;
}

void PavingWorker::Cancel() {
    std::lock_guard lock(mutex_);
    waiting_.reset();
    ++latest_;
    cancel_ = true;
}

void PavingWorker::Loop() {
    for (;;) {
        PavingRequest request;
        std::uint64_t generation;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return finished_ || waiting_.has_value(); });
            if (finished_) return;
            request = std::move(*waiting_);
            waiting_.reset();
            generation = latest_;
            // Cleared under the lock that takes the request, so a later Submit or Cancel raises it
            // again and is not lost.
            cancel_ = false;
        }
        std::shared_ptr<PavingResult> result = paver_(request, &cancel_, threads_);
        if (!result || generation != latest_) continue;
        result->generation = generation;
        done_(result);
        // Then the certified ranges, narrowed, as a second word on the same
        // request: the picture does not wait for them.
        if (!IsProven(result->request)) continue;
        // A copy, because the first result has been handed out and may be in use on another
        // thread.
        auto refined = std::make_shared<PavingResult>(*result);
        if (!RefineRanges(*refined, &cancel_) || generation != latest_) continue;
        done_(std::move(refined));
    }
}

}  // namespace explorer
