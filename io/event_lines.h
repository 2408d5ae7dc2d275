#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "paving/events.h"

// Each event of a paving as one line of text that reads back exactly:
//   KIND NUMBER WHY DIM EXPLAINED EMPTY-BOXES, then every interval as
//   INF SUP FLAGS, with the bounds as hex floats and FLAGS two digits
//   (wide, empty).
// KIND is P (pass), R (rejected), S (bisected), A (accepted) or I (inside);
// NUMBER the pass or the depth. The parts of a split paving carry their
// events this way, for merging.
class EventLineWriter : public PavingObserver {
public:
    explicit EventLineWriter(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}

    void Pass(const box& X, int pass) override;
    void Rejected(const box& entered, int depth) override;
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override;
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

private:
    std::function<void(const std::string&)> sink_;
};

// Tells `observer` the event a line of EventLineWriter's says. False, and
// nothing told, when the line is not one.
bool ReplayEventLine(std::string_view line, PavingObserver& observer);
