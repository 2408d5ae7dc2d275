#pragma once

#include <chrono>
#include <cstdio>

#include "paving/events.h"

// One line on a terminal, kept up to date while a paving runs longer than a
// second: boxes done, boxes waiting, the rate and the time so far. Redrawn at
// most ten times a second, and erased when the paving ends.
class ProgressLine : public PavingObserver {
public:
    // Shows nothing unless `enabled` (standard error is a terminal).
    ProgressLine(std::FILE* terminal, bool enabled, int press);
    ~ProgressLine() override { Erase(); }

    void Rejected(const box&, int) override { Decided(); }
    void Bisected(const box&, const box&, const box&, int) override {
        ++bisections_;
        Decided();
    }
    void Accepted(const box&, const Explained&, Acceptance, int) override { Decided(); }
    void Inside(const box&, const Explained&, int) override { Decided(); }

    // Removes the line, if shown.
    void Erase();

private:
    void Decided();
    void Show(double elapsed);

    std::FILE* terminal_;
    bool enabled_;
    int press_;
    long done_ = 0;
    long bisections_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    double last_shown_ = 0;
};
