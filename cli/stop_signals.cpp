/*
 * Turns stop signals into a flag that ordinary code polls, the handler itself only storing two
 * values.
 */
#include "cli/stop_signals.h"

#include <csignal>

#include "io/safe_file.h"

namespace {

std::atomic<bool> stop_requested{false};
volatile std::sig_atomic_t caught_signal = 0;

static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");

extern "C" void OnStopSignal(int signal) {
    // Stored before the flag, so that code seeing the flag raised finds the number set.
    caught_signal = signal;
    stop_requested.store(true);
}

}  // namespace

void InstallStopSignals() {
    // Zeroed flags leave out SA_RESTART: a blocking read or write can fail with EINTR, not resume.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal or ssh session: stop and clean up as for SIGTERM.
    sigaction(SIGHUP, &action, nullptr);
    // Ignored, so the write returns EFBIG; for SIGPIPE, EPIPE.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    StopStreamsOn(&stop_requested);
}

const std::atomic<bool>& StopRequested() { return stop_requested; }

int CaughtSignal() { return caught_signal; }
