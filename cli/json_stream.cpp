/*
 * Reads JSON by recursive descent over a file held 64 KiB at a time. Characters come from buffer_,
 * which Fill replaces once it is used up. Value serves both Skip and Capture: a null text means
 * read and drop. After the first fault Peek and Next return 0, which ends the loops that read
 * through them.
 */
#include "cli/json_stream.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t buffer_bytes = std::size_t{1} << 16;
constexpr int max_depth = 64;
constexpr std::size_t max_skipped_string = std::size_t{64} << 20;

bool Space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Code 0xE9 takes the second branch and gives the two bytes C3 A9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// `s` as a JSON string again.
void AppendQuoted(std::string& text, const std::string& s) {
    text += '"';
    for (const char k : s) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and
        // pass for control characters.
        if (static_cast<unsigned char>(k) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(k));
            text += escaped;
            continue;
        }
        if (k == '"' || k == '\\') text += '\\';
        text += k;
    }
    text += '"';
}

}  // namespace

bool JsonStream::Fill() {
    if (at_ < buffer_.size()) return true;
    // Moves on by the size of the chunk just used up, before it is replaced, so Offset() stays a
    // position in the file: 65536 after one full buffer.
    start_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.resize(buffer_bytes);
    const qint64 n = file_.read(buffer_.data(), static_cast<qint64>(buffer_bytes));
    buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    at_ = 0;
    return !buffer_.empty();
}

// Returns false in every case, so callers can return its result directly; a later fault does not
// replace the first message.
bool JsonStream::Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(Offset());
    return false;
}

char JsonStream::Next() {
    if (!Ok() || !Fill()) return 0;
    return buffer_[at_++];
}

// A nonzero result leaves at_ on that character in the buffer, so Take can step over it without
// another Fill.
char JsonStream::Peek() {
    while (Ok() && Fill()) {
        if (!Space(buffer_[at_])) return buffer_[at_];
        ++at_;
    }
    return 0;
}

bool JsonStream::Take(char c) {
    if (Peek() != c) return Fail(std::string("'") + c + "' expected");
    ++at_;
    return true;
}

// After the comma in [1,] this returns true, and the next Value then fails on the bracket with "a
// value expected".
bool JsonStream::More(char close) {
    const char c = Peek();
    if (c == ',') return Take(',');
    if (c != close) Fail(std::string("',' or '") + close + "' expected");
    else Take(close);
    return false;
}

bool JsonStream::String(std::string& text, std::size_t limit, std::int64_t* offset) {
    text.clear();
    if (!Take('"')) return false;
    if (offset != nullptr) *offset = Offset();
    for (;;) {
        char c = Next();
        if (c == 0) return Fail("a string is not closed");
        if (c == '"') return true;
        if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
        if (c == '\\') {
            c = Next();
            const char* plain = std::strchr("\"\\/bfnrt", c);
            // strchr also matches the terminating null of its string, so c == 0 needs its own
            // test.
            if (c == 0 || (plain == nullptr && c != 'u')) return Fail("a bad escape in a string");
            if (c != 'u') {
                text += "\"\\/\b\f\n\r\t"[plain - "\"\\/bfnrt"];
            } else {
                unsigned code = 0;
                for (int k = 0; k < 4; ++k) {
                    const char h = Next();
                    // Setting bit 0x20 turns A to F into a to f and leaves the digits unchanged.
                    const char* digit = std::strchr("0123456789abcdef", h | 0x20);
                    if (h == 0 || digit == nullptr) return Fail("a bad escape in a string");
                    code = code * 16 + static_cast<unsigned>(digit - "0123456789abcdef");
                }
                AppendUtf8(text, code);
            }
        } else {
            text += c;
        }
        // Tested after each character, so text passes the limit by no more than one character's
        // bytes before the read stops.
        if (text.size() > limit) return Fail("a string longer than " + std::to_string(limit) + " bytes");
    }
}

// The depth bounds the recursion: a value inside 64 containers is read, one inside 65 is refused.
// Captured text is written anew rather than copied, so { "a" : 1 } becomes {"a":1}.
bool JsonStream::Value(std::string* text, std::size_t limit, int depth) {
    if (depth > max_depth) return Fail("nested too deeply");
    // A string skipped is still read whole, up to a bound.
    const std::size_t string_limit = text != nullptr ? limit : max_skipped_string;
    const char c = Peek();
    auto keep = [&](char k) {
        if (text != nullptr) *text += k;
        if (text != nullptr && text->size() > limit) return Fail("a value longer than " + std::to_string(limit) + " bytes");
        return true;
    };
    if (c == '{' || c == '[') {
        const char close = c == '{' ? '}' : ']';
        Take(c);
        if (!keep(c)) return false;
        // An empty container ends here, because the loop below expects at least one value.
        if (Peek() == close) return Take(close) && keep(close);
        do {
            if (c == '{') {
                std::string key;
                if (!String(key, string_limit, nullptr) || !Take(':')) return false;
                if (text != nullptr) AppendQuoted(*text, key), *text += ':';
            }
            if (!Value(text, limit, depth + 1)) return false;
            // Kept while the comma is only peeked at; More then takes it from the stream.
            if (Peek() == ',' && !keep(',')) return false;
        } while (More(close));
        // More returns false both at the closing character and on a fault, so Ok() has to tell
        // them apart.
        return Ok() && keep(close);
    }
    if (c == '"') {
        std::string s;
        if (!String(s, string_limit, nullptr)) return false;
        if (text != nullptr) AppendQuoted(*text, s);
        // Measured again after quoting, since the quotes and escapes can make the string longer
        // than String allowed.
        return text == nullptr || text->size() <= limit || Fail("a value too long");
    }
    // A number, true, false or null: its characters up to what ends it.
    bool any = false;
    // Steps through buffer_ directly, because Peek would skip white space and join 1 2 into one
    // value.
    for (char k = Peek(); k != 0 && std::strchr(",}] \n\r\t", k) == nullptr; k = buffer_[at_]) {
        if (std::strchr("0123456789+-.eEtruefalsn", k) == nullptr) return Fail("not a JSON value");
        ++at_;
        any = true;
        // Fill makes buffer_[at_] valid for the next step when a number runs across two buffers,
        // and stops the loop at the end of the file.
        if (!keep(k) || !Fill()) break;
    }
    return any || Fail("a value expected");
}

// The limit of 0 has no effect, since with a null text strings fall under max_skipped_string and
// keep checks nothing.
bool JsonStream::Skip() { return Value(nullptr, 0, 0); }

bool JsonStream::Capture(std::string& text, std::size_t limit) {
    text.clear();
    return Value(&text, limit, 0);
}
