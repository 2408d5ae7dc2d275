#pragma once

#include "io/safe_file.h"
#include "platform/recording_canvas.h"

// Writes every canvas call to a file as a trace line as it arrives, so that
// a trace of any length takes no memory. Check Ok() before committing.
class TraceFile : public CallCanvas {
public:
    explicit TraceFile(SafeFile& file) : file_(file) {}
    bool Ok() const { return ok_; }

protected:
    void Record(const CanvasCall& call) override;

private:
    SafeFile& file_;
    bool ok_ = true;
};
