/*
 * Shows how far a long computation has come, as a terminal line redrawn in place or as separate
 * log lines. ProgressLine counts the decisions it is told of and now and then asks ProgressOutput
 * whether a line is due; ProgressOutput keeps the start time, the time of the last line and
 * whether a live one is on screen. Its destructor erases a live line still there.
 */
#include "io/progress_line.h"

#include <unistd.h>

#include "floats/float_text.h"

namespace {

constexpr double first_after = 1.0;  // seconds, for a live line
constexpr double live_every = 0.1;
constexpr double log_every = 30;
constexpr long clock_every = 64;     // decisions between looks at the clock

}  // namespace

ProgressStyle ProgressStyleFor(std::FILE* stream, bool quiet, double every) {
    if (quiet) return {};
    // An interval asked for wins over the terminal test, so it gives log lines even on a terminal.
    if (every > 0) return {ProgressMode::log, every};
    if (isatty(fileno(stream)) == 1) return {ProgressMode::live, live_every};
    return {ProgressMode::log, log_every};
}

ProgressOutput::ProgressOutput(std::FILE* stream, ProgressStyle style)
    : stream_(stream), style_(style), start_(std::chrono::steady_clock::now()) {}

double ProgressOutput::Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool ProgressOutput::Due(double elapsed) const {
    switch (style_.mode) {
        case ProgressMode::off: return false;
        // The last showing starts out as 0, so without the extra condition the first live line
        // would come after 0.1 seconds. A log line first comes after one full interval.
        case ProgressMode::live: return elapsed >= first_after && elapsed - last_shown_ >= style_.every;
        case ProgressMode::log: return elapsed - last_shown_ >= style_.every;
    }
    return false;
}

void ProgressOutput::Show(const std::string& text, double elapsed) {
    last_shown_ = elapsed;
    if (style_.mode == ProgressMode::live) {
        // The return goes back to the line's start and the escape clears what a longer earlier
        // text leaves behind.
        std::fprintf(stream_, "\rsivia-cli: %s\033[K", text.c_str());
        shown_ = true;
    } else if (style_.mode == ProgressMode::log) {
        std::fprintf(stream_, "sivia-cli: %s\n", text.c_str());
    }
    // A live line has no line feed to push it out of a buffer.
    std::fflush(stream_);
}

void ProgressOutput::Erase() {
    // Log lines never set this, so they stay; a second call does nothing.
    if (!shown_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    shown_ = false;
}

ProgressLine::ProgressLine(std::FILE* stream, ProgressStyle style, int press) : output_(stream, style), press_(press) {}

void ProgressLine::Decided() {
    ++done_;
    // Spares a clock reading on most decisions. Lines can thus come only at multiples of 64, later
    // than due when decisions are slow.
    if (done_ % clock_every != 0) return;
    const double elapsed = output_.Elapsed();
    if (!output_.Due(elapsed)) return;
    // Every bisection adds two boxes to wait and decides one; every other
    // decision takes one away.
    const long waiting = 1 + bisections_ - (done_ - bisections_);
    // The count starts from the one initial box: 64 decisions of which 40 are bisections leave 1 +
    // 40 - 24 = 17 waiting.
    output_.Show("press " + std::to_string(press_) + ": " + std::to_string(done_) + " boxes done, " +
                     std::to_string(waiting) + " waiting, " +
                     floats::Printed(static_cast<double>(done_) / elapsed, 'f', 0) + " boxes/s, " +
                     floats::Printed(elapsed, 'f', 1) + " s" + (kept_ == 0 ? "; none accepted yet" : ""),
                 elapsed);
}
