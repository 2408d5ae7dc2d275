/*
 * Turns canvas calls into lines of text until a write fails.
 */
#include "io/trace_file.h"

void TraceFile::Record(const CanvasCall& call) {
    if (!ok_) return;
    std::string line = TraceLine(call);
    line += '\n';
    ok_ = file_.Write(line);
}
