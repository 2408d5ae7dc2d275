#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "paving/event_recorder.h"
#include "paving/spill_file.h"

namespace depth_first {

// Recordings waiting for their turn to be told: in memory up to a limit of
// bytes, beyond it in a spill file, itself held to a limit of bytes waiting
// in it (what was read back no longer takes the disk). The caller holds its
// own lock around every call but Restore, which reads back outside it.
inline constexpr std::size_t default_file_limit = std::size_t{512} << 20;

class WaitingRecordings {
public:
    // A recording kept: in memory, or where the file holds it.
    struct Block {
        EventRecorder recorder;
        std::int64_t offset = -1;
        std::size_t length = 0;
    };

    // `spill` off: never a file, only the limit.
    WaitingRecordings(std::size_t limit, bool spill, std::size_t file_limit = default_file_limit)
        : limit_(limit), file_limit_(file_limit), spill_ok_(spill) {}

    // A recording of `bytes` goes to the file (packed: Spill) rather than
    // memory (Hold).
    bool Spills(std::size_t bytes) const { return spill_ok_ && held_ + bytes > limit_; }
    Block Hold(EventRecorder recorder);
    // Should the file fail, the recording is held in memory after all.
    Block Spill(std::string_view packed);

    // The block is taken to be told: it no longer counts.
    void Taken(const Block& block) {
        held_ -= block.recorder.Bytes();
        on_file_ -= block.length;
    }
    // Its recording, read back when spilled; false when it cannot be.
    bool Restore(Block& block, std::string& scratch) const;

    // The file's limit reached: only the work told next should go on.
    // Over the limit with nowhere to spill, or twice the file's limit
    // reached: every worker should wait for the recording being told. How
    // far the threads pave ahead of the telling is so bounded, and so is
    // what a stop has to give back.
    bool Throttled() const { return Full() || on_file_ >= file_limit_; }
    bool Full() const { return (held_ >= limit_ && !spill_ok_) || on_file_ / 2 >= file_limit_; }

private:
    std::size_t limit_;
    std::size_t file_limit_;
    std::size_t held_ = 0;     // bytes in memory
    std::size_t on_file_ = 0;  // bytes in the file not yet taken
    bool spill_ok_;         // until a write fails
    SpillFile file_;
};

}  // namespace depth_first
