#pragma once

#include <QFile>

#include <cstdint>
#include <string>

// A JSON document read front to back from a file in a buffer of fixed
// size, so that a file of any size takes no more memory than the values
// taken from it: each value is read (a string up to a limit, a small value
// as its text) or skipped. Offsets are the file's. The first fault stays
// in Error().
class JsonStream {
public:
    explicit JsonStream(QFile& file) : file_(file) {}

    // The next character after white space, without taking it; 0 at the
    // end or after a fault.
    char Peek();
    // Takes `c` after white space, or fails.
    bool Take(char c);
    // After a value in an object or an array: true when another follows
    // (a comma taken), false at `close` (taken) or a fault.
    bool More(char close);

    // A string, its escapes read, of at most `limit` bytes; `offset` is
    // where its first character lies in the file.
    bool String(std::string& text, std::size_t limit, std::int64_t* offset = nullptr);
    // Any value, skipped.
    bool Skip();
    // Any value as its text, of at most `limit` bytes.
    bool Capture(std::string& text, std::size_t limit);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    std::int64_t Offset() const { return start_ + static_cast<std::int64_t>(at_); }

private:
    bool Fill();
    bool Fail(const std::string& why);
    // Takes one character, or 0 at the end.
    char Next();
    bool Value(std::string* text, std::size_t limit, int depth);

    QFile& file_;
    std::string buffer_;
    std::size_t at_ = 0;
    std::int64_t start_ = 0;  // the file offset of buffer_[0]
    std::string error_;
};
