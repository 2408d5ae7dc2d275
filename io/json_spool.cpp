/*
 * Spools array elements to a temporary file and later streams them back as one JSON array. Append
 * writes each element with its separator in front; CopyArrayTo flushes, rewinds and adds the
 * brackets around the bytes. The first spool error is kept and makes later appends and copies do
 * nothing.
 */
#include "io/json_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

}  // namespace

JsonArraySpool::JsonArraySpool(int indent) : spool_(nullptr, &std::fclose), folder_(TemporaryFolder()), indent_(indent) {
    std::string pattern = folder_ + "/sivia-spool-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp writes the final name over the X's, so it needs a writable array ending in a NUL.
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        Fail(errno);
        return;
    }
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    unlink(name.data());  // unnamed from now on: gone with the process, however it ends
    spool_.reset(fdopen(fd, "w+b"));
    if (!spool_) {
        // Saved first, because close may change errno. A failed fdopen leaves the descriptor to be
        // closed here.
        const int error = errno;
        close(fd);
        Fail(error);
    }
}

bool JsonArraySpool::Fail(int error_number) {
    // Only the first failure is worded, as later ones may just follow from it; an errno of 0 is
    // told as EIO.
    if (ok_) error_ = folder_ + ": " + std::strerror(error_number != 0 ? error_number : EIO);
    ok_ = false;
    return false;
}

void JsonArraySpool::Append(const std::string& element) {
    if (!ok_) return;
    // The separator precedes the element, so no comma is left over at the end.
    const std::string line = std::string(count_ == 0 ? "\n" : ",\n") + std::string(indent_, ' ') + element;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), spool_.get()) != line.size()) Fail(errno);
    ++count_;
}

bool JsonArraySpool::Flush() {
    if (!ok_) return false;
    errno = 0;
    if (std::fflush(spool_.get()) != 0) return Fail(errno);
    return true;
}

bool JsonArraySpool::CopyArrayTo(std::FILE* out, int closing_indent) {
    return CopyArrayTo([out](std::string_view text) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); },
                       closing_indent);
}

bool JsonArraySpool::CopyArrayTo(const JsonSink& sink, int closing_indent) {
    if (!Flush()) return false;
    // Also clears the stream's error flag, so the ferror below speaks of this copy alone.
    std::rewind(spool_.get());
    // A sink that refuses text gives false but leaves Ok() true: the spool itself has not failed.
    if (!sink("[")) return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, spool_.get())) > 0)
        if (!sink(std::string_view(buffer, n))) return false;
    if (std::ferror(spool_.get())) return Fail(errno);
    return sink(count_ == 0 ? "]" : "\n" + std::string(static_cast<std::size_t>(closing_indent), ' ') + "]");
}

JsonValue JsonArraySpool::Spliced() {
    // The value holds a pointer to this spool, which must stay alive and in place until the
    // document is written.
    return JsonValue::Spliced([this](const JsonSink& sink, int closing_indent) { return CopyArrayTo(sink, closing_indent); });
}
