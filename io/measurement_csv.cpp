#include "io/measurement_csv.h"

#include "floats/float_text.h"
#include "io/number_text.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr std::size_t max_line = 4096;
constexpr std::array<const char*, 4> columns = {"t_lo", "t_hi", "y_lo", "y_hi"};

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
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

// Bytes below 0x20 and 0x7f as escapes (\r, \t, \n, \xNN): a message
// never hands the terminal a control byte of the file.
std::string Escaped(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : s) {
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
    return "'" + Escaped(s.substr(0, 40)) + (s.size() > 40 ? "...'" : "'");
}

struct Reader {
    const std::string& path;
    std::string& error;
    long line_number = 0;

    bool Fail(const std::string& what) {
        error = path + ":" + std::to_string(line_number) + ": " + what;
        return false;
    }
};

}  // namespace

std::string ShortestDecimal(double v) {
    return floats::Shortest(v);
}

namespace {

enum class LineRead { line, end, too_long, nul, interrupted };

// The next line into `line`, its line feed included when it has one. Stops
// at a NUL byte, past max_line bytes, and when `interrupt` is raised.
LineRead NextLine(std::FILE* file, std::string& line, const std::atomic<bool>* interrupt) {
    line.clear();
    int c;
    while ((c = getc_unlocked(file)) != EOF) {  // one reader: no locking a byte
        if (c == '\0') return LineRead::nul;
        line.push_back(static_cast<char>(c));
        if (c == '\n') return LineRead::line;
        if (line.size() > max_line) return LineRead::too_long;
    }
    // A signal breaks a blocked read off (the handlers do not restart it).
    if (interrupt != nullptr && interrupt->load()) return LineRead::interrupted;
    return line.empty() ? LineRead::end : LineRead::line;
}

}  // namespace

std::string UnreadableFile(const std::string& path, int error_number) {
    return path + ": cannot be read (" + std::strerror(error_number) + ")";
}

bool ReadMeasurements(const std::string& path, std::vector<MeasurementRow>& rows, std::string& error,
                      const std::atomic<bool>* interrupt) {
    rows.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = UnreadableFile(path, errno);
        return false;
    }
    return ReadMeasurements(file.get(), path, rows, error, interrupt);
}

bool ReadMeasurements(std::FILE* file, const std::string& path, std::vector<MeasurementRow>& rows, std::string& error,
                      const std::atomic<bool>* interrupt) {
    rows.clear();
    Reader r{path, error};
    std::array<int, 4> position{};  // the field of each column
    bool header_seen = false;
    long header_line = 0;
    std::string buffer;
    buffer.reserve(max_line + 1);
    for (;;) {
        const LineRead read = NextLine(file, buffer, interrupt);
        if (read == LineRead::end) break;
        ++r.line_number;
        if (read == LineRead::nul) return r.Fail("a NUL byte: not a text file");
        if (read == LineRead::too_long) return r.Fail("line longer than 4096 bytes");
        if (read == LineRead::interrupted || (interrupt != nullptr && interrupt->load())) {
            error = path + ": reading interrupted";
            return false;
        }
        std::string_view line(buffer);
        if (r.line_number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> fields = Fields(line);

        if (!header_seen) {
            header_seen = true;
            header_line = r.line_number;
            position.fill(-1);
            for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
                int column = -1;
                for (int c = 0; c < 4; ++c)
                    if (fields[f] == columns[c]) column = c;
                if (column < 0)
                    return r.Fail("unknown column " + Quoted(fields[f]) + " (the header names t_lo, t_hi, y_lo, y_hi)");
                if (position[column] >= 0) return r.Fail("column " + Quoted(fields[f]) + " named twice");
                position[column] = f;
            }
            for (int c = 0; c < 4; ++c)
                if (position[c] < 0) return r.Fail(std::string("no column '") + columns[c] + "' in the header");
            continue;
        }

        if (fields.size() != 4)
            return r.Fail("4 fields expected, " + std::to_string(fields.size()) + " found");
        double v[4];
        for (int c = 0; c < 4; ++c) {
            const std::string_view text = fields[position[c]];
            if (text.empty()) return r.Fail(std::string(columns[c]) + " is missing");
            if (!ParseNumber(text, v[c])) return r.Fail(std::string(columns[c]) + " " + Quoted(text) + " is not a number");
        }
        const MeasurementRow row{v[0], v[1], v[2], v[3]};
        if (const std::optional<std::string> fault = MeasurementFault(row)) return r.Fail(*fault);
        if (static_cast<long>(rows.size()) >= max_measurements) return r.Fail("more than 1000000 measurements");
        rows.push_back(row);
    }
    if (std::ferror(file)) {
        error = UnreadableFile(path, errno);
        return false;
    }
    if (!header_seen) {
        r.line_number = std::max(1L, r.line_number);
        return r.Fail("no header: a line t_lo,t_hi,y_lo,y_hi is expected");
    }
    if (rows.empty()) {
        r.line_number = header_line;
        return r.Fail("no measurements after the header");
    }
    return true;
}

std::string MeasurementsCsv(MeasurementRows rows, const std::string& comment) {
    std::string text = "# " + comment + "\nt_lo,t_hi,y_lo,y_hi\n";
    for (const MeasurementRow& m : rows)
        text += ShortestDecimal(m.t1) + "," + ShortestDecimal(m.t2) + "," + ShortestDecimal(m.y1) + "," +
                ShortestDecimal(m.y2) + "\n";
    return text;
}
