#pragma once

#include <atomic>
#include <string>
#include <string_view>

// What writing to a path does: a regular file, a link or nothing there is
// replaced by a rename; a character device or a FIFO (standard output as
// /dev/stdout, a pipe), the path's own or its link's target, is written
// through, as a stream; anything else (a folder, a block device, a socket)
// is refused and left alone.
enum class OutputKind { replaced, streamed, refused };
OutputKind ClassifyOutput(const std::string& path);

// A file written safely: its bytes go to a temporary file created
// exclusively in the same folder as the final name (the folder as named,
// never a link target's folder; see CreateTemporaryFor), and Commit syncs it
// and renames it over the final name. A link at the final name is replaced, never written through,
// unless it leads to a stream (see OutputKind); an interrupted or failed
// write leaves the final name as it was and removes the temporary file. A
// device node is never replaced.
class SafeFile {
public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile() { Discard(); }

    // Creates the temporary file for `path`, or opens the stream it names.
    // False with Error() set, for a refused path too.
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
    bool streamed_ = false;  // written through to a device or FIFO: nothing to rename
    std::string path_;
    std::string temp_;
    std::string buffer_;
    std::string error_;
};

// Writes all of `bytes` to a file descriptor, through short writes and
// interruptions. False with errno set on failure, EINTR when a signal
// interrupted it once the flag of StopStreamsOn was raised.
bool WriteAll(int fd, std::string_view bytes);

// `flag` raised (by a signal handler that asks the program to stop), what
// waits on a stream gives up: opening a FIFO that waits for its reader, or a
// write that waits for room, fails with EINTR when a signal interrupts it,
// and no stream is opened any more. Not raised, a write is tried again.
void StopStreamsOn(const std::atomic<bool>* flag);

// The temporary file a write to `path` goes through, created exclusively in
// the same folder: hidden and named after the final name and this process,
// ".NAME.sivia-PID-XXXXXX", and locked (flock) as long as it is open, so
// that one left by a process killed outright can be told from one in use.
// Its descriptor (-1 with errno set), and its path in `temp`.
int CreateTemporaryFor(const std::string& path, std::string& temp);

// Removes from `folder` what killed processes left of their temporary
// files: the files named as CreateTemporaryFor names them whose process no
// longer exists and that nobody holds locked. Nothing else is touched. How
// many were removed.
int RemoveStaleTemporaryFiles(const std::string& folder);
