/*
 * Keeps each recording in memory or in the spill file, adding its bytes to the matching total.
 */
#include "paving/waiting_recordings.h"

namespace depth_first {

WaitingRecordings::Block WaitingRecordings::Hold(EventRecorder recorder) {
    Block block;
    held_ += recorder.Bytes();
    block.recorder = std::move(recorder);
    return block;
}

WaitingRecordings::Block WaitingRecordings::Spill(std::string_view packed) {
    Block block;
    // After one failed write the short circuit skips the file for good.
    spill_ok_ = spill_ok_ && file_.Write(packed, block.offset);
    if (!spill_ok_) return Hold(EventRecorder::Unpacked(packed));
    block.length = packed.size();
    on_file_ += block.length;
    return block;
}

// Fills the recorder without adding to held_, so Taken must come before it, or bytes never counted
// would be subtracted.
bool WaitingRecordings::Restore(Block& block, std::string& scratch) const {
    // Written before it was listed, and never again.
    if (block.offset < 0) return true;
    if (!file_.Read(block.offset, block.length, scratch)) return false;
    file_.Release(block.offset, block.length);
    block.recorder = EventRecorder::Unpacked(scratch);
    return true;
}

}  // namespace depth_first
