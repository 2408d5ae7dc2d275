#pragma once

#include <string>
#include <string_view>

// A file written safely: its bytes go to a temporary file created
// exclusively in the same folder as the final name (the folder as named,
// never a link target's folder), and Commit syncs it and renames it over the
// final name. A link at the final name is replaced, never written through;
// an interrupted or failed write leaves the final name as it was and removes
// the temporary file.
class SafeFile {
public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile() { Discard(); }

    // Creates the temporary file for `path`. False with Error() set.
    bool Open(const std::string& path);

    // Buffered; false (with Error() set) from the first failure on.
    bool Write(std::string_view bytes);

    // Writes out the rest, syncs, and renames into place. False with Error().
    bool Commit();

    // Removes the temporary file, if any; the final name is untouched.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    bool Flush();
    bool Fail(const char* what);

    int fd_ = -1;
    std::string path_;
    std::string temp_;
    std::string buffer_;
    std::string error_;
};

// Writes all of `bytes` to a file descriptor, through short writes and
// interruptions. False with errno set on failure.
bool WriteAll(int fd, std::string_view bytes);
