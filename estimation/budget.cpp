/*
 * Decides when a paving must stop: Start clears the box count and the reason, and Spent, asked
 * before a box is examined, either grants it or records the first limit met, which then holds
 * until the next Start.
 */
#include "estimation/budget.h"

void Budget::Start() {
    boxes_ = 0;
    reason_ = StopReason::none;
    if (seconds > 0)
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

bool Budget::Spent() {
    if (reason_ != StopReason::none) return true;
    if (interrupt != nullptr && interrupt->load(std::memory_order_relaxed)) reason_ = StopReason::interrupted;
    else if (max_boxes > 0 && boxes_ >= max_boxes) reason_ = StopReason::max_boxes;
    else if (seconds > 0 && std::chrono::steady_clock::now() >= deadline_) reason_ = StopReason::timeout;
    if (reason_ != StopReason::none) return true;
    // Counted only when granted: with max_boxes at 3, three calls return false and the fourth
    // stops.
    ++boxes_;
    return false;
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
