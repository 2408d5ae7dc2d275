#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "paving/events.h"

// How long work shows that it goes on, on standard error: one line on a
// terminal, redrawn in place at most ten times a second once the work has
// run a second, and erased at the end; or, in a log (standard error not a
// terminal, or asked for), a line of its own every half minute or as often
// as asked, never erased. Or nothing.
enum class ProgressMode { off, live, log };

struct ProgressStyle {
    ProgressMode mode = ProgressMode::off;
    double every = 0;  // seconds between log lines
};

// Live on a terminal, log lines every half minute otherwise; none when
// `quiet`; log lines every `log_every` seconds when that is above 0.
ProgressStyle ProgressStyleFor(std::FILE* stream, bool quiet, double log_every);

// Writes the lines of one piece of work in its style.
class ProgressOutput {
public:
    ProgressOutput(std::FILE* stream, ProgressStyle style);
    ~ProgressOutput() { Erase(); }

    // Seconds since the work began.
    double Elapsed() const;
    // Whether a line is due `elapsed` seconds in.
    bool Due(double elapsed) const;
    // The line, without its prefix "sivia-cli: " or its line feed.
    void Show(const std::string& text, double elapsed);
    // Removes a live line, if shown.
    void Erase();

private:
    std::FILE* stream_;
    ProgressStyle style_;
    bool shown_ = false;
    double last_shown_ = 0;
    std::chrono::steady_clock::time_point start_;
};

// The progress of one paving: boxes done, boxes waiting, the rate, the
// time so far, and while nothing is accepted, that nothing is yet (a
// model that cannot fit the data says so as it runs).
class ProgressLine : public PavingObserver {
public:
    ProgressLine(std::FILE* stream, ProgressStyle style, int press);

    void Rejected(const box&, int) override { Decided(); }
    void Bisected(const box&, const box&, const box&, int) override {
        ++bisections_;
        Decided();
    }
    void Accepted(const box&, const Explained&, Acceptance, int) override {
        ++kept_;
        Decided();
    }
    void Inside(const box&, const Explained&, int) override {
        ++kept_;
        Decided();
    }

    // Removes the line, if shown live.
    void Erase() { output_.Erase(); }

private:
    void Decided();

    ProgressOutput output_;
    int press_;
    long done_ = 0;
    long bisections_ = 0;
    long kept_ = 0;
};
