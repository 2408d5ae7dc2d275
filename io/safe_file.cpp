#include "io/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t buffer_size = 1 << 16;

std::atomic<const std::atomic<bool>*> stop_streams{nullptr};

bool StreamsStopped() {
    const std::atomic<bool>* flag = stop_streams.load();
    return flag != nullptr && flag->load();
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // The root keeps its slash: "/a" gives "/", while "b/a" gives "b".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view temporary_mark = ".sivia-";

// The process that made a temporary file, from its name
// (".NAME.sivia-PID-XXXXXX"); 0 when the name is not one of them.
pid_t MakerOf(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return 0;
    const std::size_t mark = name.rfind(temporary_mark);
    if (mark == std::string_view::npos || mark < 1) return 0;
    std::string_view rest = name.substr(mark + temporary_mark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() != dash + 7) return 0;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
    return static_cast<pid_t>(pid);
}

// The mode a plain new file gets: what the umask leaves of rw-rw-rw-.
mode_t NewFileMode() {
    // umask tells the old mask only when given a new one, so the old one is put back at once. A
    // mask of 027 gives 0640.
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputKind ClassifyOutput(const std::string& path) {
    const auto stream = [](const struct stat& s) { return S_ISCHR(s.st_mode) || S_ISFIFO(s.st_mode); };
    struct stat own {};
    if (lstat(path.c_str(), &own) != 0) return OutputKind::replaced;  // nothing there (or unreadable: the write says)
    if (S_ISREG(own.st_mode)) return OutputKind::replaced;
    if (!S_ISLNK(own.st_mode)) return stream(own) ? OutputKind::streamed : OutputKind::refused;
    // A link is replaced, unless it leads to a stream or to what is refused.
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) return OutputKind::replaced;  // dangling
    if (stream(target)) return OutputKind::streamed;
    return S_ISREG(target.st_mode) ? OutputKind::replaced : OutputKind::refused;
}

void StopStreamsOn(const std::atomic<bool>* flag) { stop_streams.store(flag); }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR && !StreamsStopped()) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SafeFile::Fail(const char* what) {
    // The message is made before Discard, whose close and unlink may change errno.
    error_ = std::string(what) + std::strerror(errno);
    Discard();
    return false;
}

bool SafeFile::Open(const std::string& path) {
    Discard();
    error_.clear();
    path_ = path;
    streamed_ = false;
    switch (ClassifyOutput(path)) {
        case OutputKind::replaced: break;
        case OutputKind::streamed:
            // No O_CREAT: only what is there now, a device or a FIFO. A FIFO
            // waits here for its reader, until a signal breaks the wait off.
            if (StreamsStopped()) {
                errno = EINTR;
                return Fail("");
            }
            fd_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) return Fail("");
            streamed_ = true;
            buffer_.reserve(buffer_size);
            return true;
        case OutputKind::refused:
            error_ = "not a regular file, a link or a stream: left alone";
            return false;
    }
    fd_ = CreateTemporaryFor(path, temp_);
    if (fd_ < 0) return Fail("");
    if (fchmod(fd_, NewFileMode()) != 0) return Fail("");
    buffer_.reserve(buffer_size);
    return true;
}

bool SafeFile::Flush() {
    if (fd_ < 0) return false;
    if (!WriteAll(fd_, buffer_)) return Fail("");
    buffer_.clear();
    return true;
}

bool SafeFile::Write(std::string_view bytes) {
    if (fd_ < 0) return false;
    // With 60000 bytes held, 10000 more would pass 65536: the held ones are flushed first, which
    // keeps the order, and the new ones are then buffered. A piece larger than the whole buffer
    // goes straight to the descriptor.
    if (buffer_.size() + bytes.size() > buffer_size) {
        if (!Flush()) return false;
        if (bytes.size() > buffer_size) {
            if (!WriteAll(fd_, bytes)) return Fail("");
            return true;
        }
    }
    buffer_.append(bytes);
    return true;
}

bool SafeFile::Commit() {
    if (fd_ < 0) return false;
    if (!Flush()) return false;
    if (streamed_) {
        const int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0) {
            error_ = std::strerror(errno);
            return false;
        }
        return true;
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (fsync(fd_) != 0) return Fail("");
    const int fd = fd_;
    // Given up before the close, so that a later Discard does not close the same number again.
    fd_ = -1;
    if (close(fd) != 0) {
        fd_ = -1;
        // unlink may change errno, so the reason for the failed close is kept across it.
        const int saved = errno;
        unlink(temp_.c_str());
        temp_.clear();
        errno = saved;
        error_ = std::strerror(errno);
        return false;
    }
    // rename replaces whatever the final name is, a link included, and
    // never follows it.
    if (rename(temp_.c_str(), path_.c_str()) != 0) {
        error_ = std::strerror(errno);
        unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    temp_.clear();
    const int folder = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file already has its final name, so a folder that cannot be opened does not fail the
    // commit.
    if (folder >= 0) {
        fsync(folder);  // the rename itself, on file systems that need it
        close(folder);
    }
    return true;
}

// Can be called in any state, and again. It leaves error_ alone, so the message Fail has just set
// survives.
void SafeFile::Discard() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
}

int CreateTemporaryFor(const std::string& path, std::string& temp) {
    // Hidden, in the folder as named: the rename then stays within it.
    std::string pattern = FolderOf(path) + "/." + NameOf(path) + std::string(temporary_mark) +
                          std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // Where the file system has no such locks, the process's name alone
    // says it is in use.
    (void)flock(fd, LOCK_EX | LOCK_NB);
    temp = name.data();
    return fd;
}

int RemoveStaleTemporaryFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    const int at = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const pid_t maker = MakerOf(entry->d_name);
        // Its process alive (or another user's, or its number taken again
        // since): in use, or not ours to judge.
        if (maker <= 0 || !(kill(maker, 0) == -1 && errno == ESRCH)) continue;
        struct stat named {};
        if (fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)) continue;
        const int fd = openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        // Nobody holds it, and the name is still that file.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino && unlinkat(at, entry->d_name, 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}
