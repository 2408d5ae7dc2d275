#pragma once

#include <algorithm>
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
// accepted still covers whatever the full paving would accept. An
// interrupted paving on many threads may end without telling every event:
// what it told is unfinished, to be thrown away.
class Budget {
public:
    long max_boxes = 0;                            // 0: no limit
    double seconds = 0;                            // 0: no limit
    const std::atomic<bool>* interrupt = nullptr;  // not owned
    // Seconds past its time during which a paving on many threads still
    // tells what its threads had done before it: the rest is accepted
    // unexamined once they are up.
    double overtime = 0;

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

    // Counts boxes that another process of a job may contract, now; the
    // next box here finds out whether they used up the budget.
    void Reserve(long boxes) { boxes_ += boxes; }

    // Spent by its interruption or its time (or already spent), without
    // counting a box or looking at the boxes counted.
    bool OutOfTime();

    // Its time and the overtime after it are up.
    bool OvertimeUp() const;

    // What the paving told was cut short by the time, whatever spent the
    // budget before: its reason is the time.
    void TimeUp() { reason_ = StopReason::timeout; }

private:

    long boxes_ = 0;
    std::chrono::steady_clock::time_point deadline_{};
    StopReason reason_ = StopReason::none;
};

// "max-boxes", "timeout", "interrupted"; "" for none.
const char* StopReasonName(StopReason reason);

// Where the boxes of a budget held by another process come from: blocks
// until that process grants this one some more to contract (how many), or
// 0 when the whole budget is spent.
class BoxSource {
public:
    virtual ~BoxSource() = default;
    virtual long Grant() = 0;
};

// One budget asked by the threads of a paving, one at a time. With no
// budget, never spent.
class SharedBudget {
public:
    explicit SharedBudget(Budget* budget) : budget_(budget) {}

    bool Spent() {
        if (budget_ == nullptr) return false;
        std::lock_guard lock(mutex_);
        if (source_ != nullptr && granted_ == 0 && !out_of_boxes_ && !budget_->Exhausted()) {
            granted_ = source_->Grant();
            out_of_boxes_ = granted_ <= 0;
        }
        if (out_of_boxes_ || budget_->Spent()) return true;
        if (source_ != nullptr) --granted_;
        return false;
    }

    // From now on, the boxes may only be contracted as `source` grants
    // them (the budget's own limit on boxes is another process's).
    void Lease(BoxSource* source) {
        std::lock_guard lock(mutex_);
        source_ = source;
    }

    // For another process: up to `most` of the boxes left, reserved for it
    // at once; 0, and spent, when none are left. Without a limit on boxes,
    // `most`.
    long Grant(long most) {
        if (budget_ == nullptr) return most;
        std::lock_guard lock(mutex_);
        if (budget_->max_boxes <= 0) return most;
        const long left = budget_->max_boxes - budget_->BoxesContracted();
        const long granted = std::max(0L, std::min(most, left));
        budget_->Reserve(granted);
        if (granted == 0) budget_->Exhausted();
        return granted;
    }

    bool Limited() {
        std::lock_guard lock(mutex_);
        return budget_ != nullptr && budget_->max_boxes > 0;
    }

    // The budget has a limit of time.
    bool Timed() {
        std::lock_guard lock(mutex_);
        return budget_ != nullptr && budget_->seconds > 0;
    }

    bool OutOfTime() {
        if (budget_ == nullptr) return false;
        std::lock_guard lock(mutex_);
        return budget_->OutOfTime();
    }

    StopReason Reason() {
        if (budget_ == nullptr) return StopReason::none;
        std::lock_guard lock(mutex_);
        return budget_->Reason();
    }

    void TimeUp() {
        if (budget_ == nullptr) return;
        std::lock_guard lock(mutex_);
        budget_->TimeUp();
    }

    // Its interruption raised, without spending it.
    bool Interrupted() const {
        return budget_ != nullptr && budget_->interrupt != nullptr && budget_->interrupt->load(std::memory_order_relaxed);
    }

    bool OvertimeUp() {
        if (budget_ == nullptr) return false;
        std::lock_guard lock(mutex_);
        return budget_->OvertimeUp();
    }

private:
    Budget* budget_;
    std::mutex mutex_;
    BoxSource* source_ = nullptr;
    long granted_ = 0;
    bool out_of_boxes_ = false;
};
