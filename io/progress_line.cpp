#include "io/progress_line.h"

namespace {

constexpr double first_after = 1.0;  // seconds
constexpr double every = 0.1;
constexpr long clock_every = 64;     // decisions between looks at the clock

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, bool enabled, int press)
    : terminal_(terminal), enabled_(enabled), press_(press), start_(std::chrono::steady_clock::now()) {}

void ProgressLine::Decided() {
    ++done_;
    if (!enabled_ || done_ % clock_every != 0) return;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (elapsed < first_after || elapsed - last_shown_ < every) return;
    Show(elapsed);
}

void ProgressLine::Show(double elapsed) {
    last_shown_ = elapsed;
    // Every bisection adds two boxes to wait and decides one; every other
    // decision takes one away.
    const long waiting = 1 + bisections_ - (done_ - bisections_);
    std::fprintf(terminal_, "\rsivia-cli: press %d: %ld boxes done, %ld waiting, %.0f boxes/s, %.1f s\033[K", press_,
                 done_, waiting, static_cast<double>(done_) / elapsed, elapsed);
    std::fflush(terminal_);
    shown_ = true;
}

void ProgressLine::Erase() {
    if (!shown_) return;
    std::fputs("\r\033[K", terminal_);
    std::fflush(terminal_);
    shown_ = false;
}
