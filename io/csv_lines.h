#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the readers of CSV tables share: the lines of a file as they take
// them, the fields of a line, and how a message quotes the file's bytes.
// Internal to the io library.
namespace csv {

// The longest line read, line feed not counted.
inline constexpr std::size_t max_line = 4096;

// Without the spaces and tabs around it, nor the line end.
std::string_view Trim(std::string_view s);

// The fields of a line split on every comma, each trimmed.
std::vector<std::string_view> Fields(std::string_view line);

// Bytes below 0x20 and 0x7f as escapes (\r, \t, \n, \xNN): a message
// never hands the terminal a control byte of the file.
std::string Escaped(std::string_view s);

// Between single quotes, escaped and cut after 40 bytes.
std::string Quoted(std::string_view s);

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file at `path` open to read, or none with `error` saying why.
File OpenToRead(const std::string& path, std::string& error);

// The lines of a table that hold something, one after the other, counted
// as the file counts them, and the errors that name them.
class TableLines {
public:
    TableLines(std::FILE* file, const std::string& path, std::string& error, const std::atomic<bool>* interrupt);

    enum class Read { line, end, fault };

    // The next line that is neither blank nor a comment (starting with #),
    // trimmed, a byte-order mark at the start of the file dropped; valid
    // until the next call. `fault`, with the error set, at a NUL byte, a
    // line longer than max_line, a read interrupted or failed.
    Read Next(std::string_view& line);

    // The line last read, from 1; 0 before any.
    long Number() const { return number_; }

    // False, with the error set to "FILE:LINE: what" for the line last read
    // or the line given.
    bool Fail(const std::string& what) { return FailAt(number_, what); }
    bool FailAt(long line, const std::string& what);

private:
    std::FILE* file_;
    const std::string& path_;
    std::string& error_;
    const std::atomic<bool>* interrupt_;
    long number_ = 0;
    std::string buffer_;
};

}  // namespace csv
