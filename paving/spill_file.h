#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace depth_first {

// Bytes kept in an unnamed temporary file (made at the first write), each
// write at its own offset, read back by offset from another thread
// meanwhile. Once a write fails
// (the disk is full), every later one does, and what was written stays
// readable.
class SpillFile {
public:
    SpillFile();

    // Appends `bytes`; their offset in `offset`. False when they could not
    // be written.
    bool Write(std::string_view bytes, std::int64_t& offset);
    bool Read(std::int64_t offset, std::size_t length, std::string& bytes) const;
    // Bytes read back for the last time: the disk they took is given back
    // (where the file system can), so that the file takes only what still
    // waits in it.
    void Release(std::int64_t offset, std::size_t length) const;

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::int64_t end_ = 0;
    bool failed_ = false;
};

}  // namespace depth_first
