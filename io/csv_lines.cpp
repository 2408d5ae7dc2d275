/*
 * Cuts a text table into lines and lines into trimmed fields, and words the errors that name them.
 * TableLines::Next pulls raw lines through NextLine into one reused buffer, counts them, skips
 * blank and comment lines, and turns a stop before the end into a fault with its message in the
 * caller's string. Lines and fields are views into that buffer, so they must be used or copied
 * before the next call.
 */
#include "csv_lines.h"

#include "io/measurement_csv.h"

#include <cerrno>

namespace csv {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = line.find(',');
        fields.push_back(Trim(line.substr(0, comma)));
        // Without a comma the piece just pushed was the whole rest. There is thus at least one
        // field: "" gives one empty field, "a," gives two.
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

std::string Escaped(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : s) {
        // Unsigned, since a char may be signed: a UTF-8 byte such as 0xC3 would then compare below
        // 0x20 and be escaped instead of passing unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) text += c;
        else if (c == '\r') text += "\\r";
        else if (c == '\t') text += "\\t";
        else if (c == '\n') text += "\\n";
        else text += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xf];
    }
    return text;
}

std::string Quoted(std::string_view s) {
    // Cut before escaping, so the 40 counts bytes of the file, not of the longer escaped text.
    return "'" + Escaped(s.substr(0, 40)) + (s.size() > 40 ? "...'" : "'");
}

File OpenToRead(const std::string& path, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) error = UnreadableFile(path, errno);
    return file;
}

namespace {

enum class LineRead { line, end, too_long, nul, interrupted };

// The next line into `line`, its line feed included when it has one. Stops
// at a NUL byte, past max_line bytes, and when `interrupt` is raised.
LineRead NextLine(std::FILE* file, std::string& line, const std::atomic<bool>* interrupt) {
    line.clear();
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = getc_unlocked(file)) != EOF) {  // one reader: no locking a byte
        if (c == '\0') return LineRead::nul;
        line.push_back(static_cast<char>(c));
        if (c == '\n') return LineRead::line;
        // Tested after the line feed: 4096 bytes and a feed pass, a 4097th byte that is no feed
        // does not.
        if (line.size() > max_line) return LineRead::too_long;
    }
    // A signal breaks a blocked read off (the handlers do not restart it).
    if (interrupt != nullptr && interrupt->load()) return LineRead::interrupted;
    return line.empty() ? LineRead::end : LineRead::line;
}

}  // namespace

TableLines::TableLines(std::FILE* file, const std::string& path, std::string& error,
                       const std::atomic<bool>* interrupt)
    : file_(file), path_(path), error_(error), interrupt_(interrupt) {
    buffer_.reserve(max_line + 1);
}

TableLines::Read TableLines::Next(std::string_view& line) {
    for (;;) {
        const LineRead read = NextLine(file_, buffer_, interrupt_);
        if (read == LineRead::end) {
            // End of file and a failed read both arrive as `end`; only the stream's error flag
            // tells them apart.
            if (!std::ferror(file_)) return Read::end;
            error_ = UnreadableFile(path_, errno);
            return Read::fault;
        }
        // Counted before the checks, blank lines and comments too, so a fault names the line it is
        // in.
        ++number_;
        if (read == LineRead::nul || read == LineRead::too_long) {
            Fail(read == LineRead::nul ? "a NUL byte: not a text file" : "line longer than 4096 bytes");
            return Read::fault;
        }
        // The flag is looked at after every line as well, so a file whose reads never block can
        // still be stopped.
        if (read == LineRead::interrupted || (interrupt_ != nullptr && interrupt_->load())) {
            error_ = path_ + ": reading interrupted";
            return Read::fault;
        }
        line = buffer_;
        // Dropped before the test for '#', or a comment opening the file would pass for a line of
        // data.
        if (number_ == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        line = Trim(line);
        if (!line.empty() && line.front() != '#') return Read::line;
    }
}

bool TableLines::FailAt(long line, const std::string& what) {
    error_ = path_ + ":" + std::to_string(line) + ": " + what;
    return false;
}

}  // namespace csv
