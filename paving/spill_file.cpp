/*
 * Appends byte strings to one temporary file and reads them back by the offset Write handed out.
 * Each transfer names its own position, so reads and writes share no file position.
 */
#include "paving/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace depth_first {

SpillFile::SpillFile() : file_(nullptr, &std::fclose) {}

bool SpillFile::Write(std::string_view bytes, std::int64_t& offset) {
    if (!file_ && !failed_) {
        file_.reset(std::tmpfile());
        failed_ = file_ == nullptr;
    }
    if (failed_) return false;
    const int fd = fileno(file_.get());
    // pwrite may take fewer bytes than asked: if 6 of 10 go first, the next call starts at end_ +
    // 6.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(end_ + done));
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    offset = end_;
    // Moved only after a complete write, so a failed one leaves both end_ and the caller's offset
    // unchanged.
    end_ += static_cast<std::int64_t>(bytes.size());
    return true;
}

bool SpillFile::Read(std::int64_t offset, std::size_t length, std::string& bytes) const {
    if (!file_) return false;
    bytes.resize(length);
    const int fd = fileno(file_.get());
    for (std::size_t done = 0; done < length;) {
        const ssize_t n = pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Punching a hole keeps the file's size, so end_ and the other offsets stay valid; a refusal is
// ignored, as it costs only disk space.
void SpillFile::Release(std::int64_t offset, std::size_t length) const {
    // Where the C library has it (not in WebAssembly, whose headers declare
    // it all the same).
#if defined(FALLOC_FL_PUNCH_HOLE) && !defined(__EMSCRIPTEN__)
    if (file_ && length > 0)
        (void)fallocate(fileno(file_.get()), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                        static_cast<off_t>(length));
#else
    (void)offset;
    (void)length;
#endif
}

}  // namespace depth_first
