#pragma once

#include <atomic>

// SIGINT and SIGTERM ask the run to stop: the flag is raised, the paving in
// progress stops at the next box, and the program removes what it was
// writing; an output stream waiting for its reader, or for room, gives up.
// A write beyond the file size limit or to a closed pipe fails as an error
// instead of ending the process.
void InstallStopSignals();

// Raised by SIGINT or SIGTERM.
const std::atomic<bool>& StopRequested();

// The signal caught, 0 if none.
int CaughtSignal();
