/*
 * Tells a paving when to stop: on an interrupt, a number of boxes or a time. The first reason
 * found is kept until Start clears it, and a limit of 0 is no limit. Rest hands what is left to a
 * nested run, whose boxes Charge then adds back.
 */
#include "paving/budget.h"

#include <algorithm>

void Budget::Start() {
    boxes_ = 0;
    reason_ = StopReason::none;
    // Without a time limit the deadline stays unset, so its readers test seconds first.
    if (seconds > 0)
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool Budget::Exhausted() {
    if (reason_ != StopReason::none) return true;
    if (interrupt != nullptr && interrupt->load(std::memory_order_relaxed)) reason_ = StopReason::interrupted;
    else if (max_boxes > 0 && boxes_ >= max_boxes) reason_ = StopReason::max_boxes;
    else if (seconds > 0 && std::chrono::steady_clock::now() >= deadline_) reason_ = StopReason::timeout;
    return reason_ != StopReason::none;
}

bool Budget::Spent() {
    if (Exhausted()) return true;
    // Counts only boxes allowed to go on: with max_boxes 3, the fourth call returns true and the
    // count stays 3.
    ++boxes_;
    return false;
}

bool Budget::OvertimeUp() const {
    return seconds > 0 &&
           std::chrono::steady_clock::now() >=
               deadline_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(overtime));
}

Budget Budget::Rest(long cap) const {
    Budget rest;
    // With 100 boxes allowed, 90 used and a cap of 50, the rest gets 10.
    rest.interrupt = interrupt;
    rest.overtime = overtime;
    // Never 0, which would mean no limit.
    rest.max_boxes = max_boxes > 0 ? std::max(1L, std::min(cap > 0 ? cap : max_boxes, max_boxes - boxes_)) : cap;
    if (seconds > 0)
        rest.seconds =
            std::max(1e-9, std::chrono::duration<double>(deadline_ - std::chrono::steady_clock::now()).count());
    return rest;
}

void Budget::Charge(const Budget& rest) {
    boxes_ += rest.boxes_;
    // Called to record the reason at once; the nested run's own reason is not taken over.
    Exhausted();
}

// Leaves the box count unchecked, but a box limit already recorded still returns true.
bool Budget::OutOfTime() {
    if (reason_ != StopReason::none) return true;
    if (interrupt != nullptr && interrupt->load(std::memory_order_relaxed)) reason_ = StopReason::interrupted;
    else if (seconds > 0 && std::chrono::steady_clock::now() >= deadline_) reason_ = StopReason::timeout;
    return reason_ != StopReason::none;
}

const char* StopReasonName(StopReason reason) {
    switch (reason) {
        case StopReason::none: return "";
        case StopReason::max_boxes: return "max-boxes";
        case StopReason::timeout: return "timeout";
        case StopReason::interrupted: return "interrupted";
    }
    return "";
}
