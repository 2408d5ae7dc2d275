#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

// Why a paving stopped before its end.
enum class StopReason : std::uint8_t { none, max_boxes, timeout, interrupted };

// What a paving may spend: boxes contracted, seconds, or until someone
// raises the interruption flag (a signal handler, a newer request). The
// paver asks before it contracts each box; once spent, it stays spent, and
// every box still waiting is accepted uncontracted, so that what is
// accepted still covers whatever the full paving would accept.
class Budget {
public:
    long max_boxes = 0;                            // 0: no limit
    double seconds = 0;                            // 0: no limit
    const std::atomic<bool>* interrupt = nullptr;  // not owned

    // Starts the clock; called by the paver when it begins.
    void Start();

    // True when the next box may not be contracted. Counts it otherwise.
    bool Spent();

    StopReason Reason() const { return reason_; }
    long BoxesContracted() const { return boxes_; }

    // True when spent, without counting a box.
    bool Exhausted();

    // What is left of a started budget that is not exhausted, for a
    // further paving: at most `cap` boxes (0: no cap) and the boxes not yet
    // spent, and the seconds to the same deadline.
    Budget Rest(long cap = 0) const;

    // Counts what a Rest() of this budget spent, and is spent in turn when
    // that used up its boxes or its time.
    void Charge(const Budget& rest);

private:

    long boxes_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    StopReason reason_ = StopReason::none;
};

// "max-boxes", "timeout", "interrupted"; "" for none.
const char* StopReasonName(StopReason reason);

// One budget asked by the threads of a paving, one at a time. With no
// budget, never spent.
class SharedBudget {
public:
    explicit SharedBudget(Budget* budget) : budget_(budget) {}

    bool Spent() {
        if (budget_ == nullptr) return false;
        std::lock_guard lock(mutex_);
        return budget_->Spent();
    }

private:
    Budget* budget_;
    std::mutex mutex_;
};
