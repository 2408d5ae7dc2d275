/*
 * Reads a table of four named columns into rows of doubles and writes such rows back as CSV. The
 * first line that csv::TableLines yields is taken as the header and fixes which field holds which
 * column; each later line is split, parsed in column order, judged by MeasurementFault and
 * appended. The first fault ends the read with its line in the error, and rows taken before it
 * stay in the vector.
 */
#include "io/measurement_csv.h"

#include "csv_lines.h"
#include "floats/float_text.h"
#include "io/number_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// The order here is the one `position` and `v` are indexed by, and in which a row's four values
// are filled in.
constexpr std::array<const char*, 4> columns = {"t_lo", "t_hi", "y_lo", "y_hi"};

}  // namespace

std::string ShortestDecimal(double v) {
    return floats::Shortest(v);
}

std::string UnreadableFile(const std::string& path, int error_number) {
    // Wants the errno saved at the failure: a later library call may overwrite it.
    return path + ": cannot be read (" + std::strerror(error_number) + ")";
}

bool ReadMeasurements(const std::string& path, std::vector<MeasurementRow>& rows, std::string& error,
                      const std::atomic<bool>* interrupt) {
    // Cleared here as well, since the overload below is not reached when the file does not open.
    rows.clear();
    const csv::File file = csv::OpenToRead(path, error);
    return file && ReadMeasurements(file.get(), path, rows, error, interrupt);
}

bool ReadMeasurements(std::FILE* file, const std::string& path, std::vector<MeasurementRow>& rows, std::string& error,
                      const std::atomic<bool>* interrupt) {
    rows.clear();
    csv::TableLines lines(file, path, error, interrupt);
    std::array<int, 4> position{};  // the field of each column
    bool header_seen = false;
    long header_line = 0;
    for (;;) {
        std::string_view line;
        const csv::TableLines::Read read = lines.Next(line);
        if (read == csv::TableLines::Read::fault) return false;
        if (read == csv::TableLines::Read::end) break;
        const std::vector<std::string_view> fields = csv::Fields(line);

        if (!header_seen) {
            header_seen = true;
            header_line = lines.Number();
            // -1 marks a column not named yet, as 0 is a real field.
            position.fill(-1);
            for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
                int column = -1;
                for (int c = 0; c < 4; ++c)
                    if (fields[f] == columns[c]) column = c;
                if (column < 0)
                    return lines.Fail("unknown column " + csv::Quoted(fields[f]) +
                                      " (the header names t_lo, t_hi, y_lo, y_hi)");
                // Unknown and repeated names are refused here and absent ones below, so an
                // accepted header has exactly four fields and `position` is a permutation of 0 to
                // 3. The header y_lo,y_hi,t_lo,t_hi gives {2, 3, 0, 1}.
                if (position[column] >= 0) return lines.Fail("column " + csv::Quoted(fields[f]) + " named twice");
                position[column] = f;
            }
            for (int c = 0; c < 4; ++c)
                if (position[c] < 0) return lines.Fail(std::string("no column '") + columns[c] + "' in the header");
            continue;
        }

        // Must come before the fields are indexed through `position`, which reaches up to 3.
        if (fields.size() != 4)
            return lines.Fail("4 fields expected, " + std::to_string(fields.size()) + " found");
        double v[4];
        for (int c = 0; c < 4; ++c) {
            // Walks the columns, not the fields, so with two bad fields the error names the one
            // first in column order, whatever the header's order.
            const std::string_view text = fields[position[c]];
            if (text.empty()) return lines.Fail(std::string(columns[c]) + " is missing");
            if (!ParseNumber(text, v[c]))
                return lines.Fail(std::string(columns[c]) + " " + csv::Quoted(text) + " is not a number");
        }
        const MeasurementRow row{v[0], v[1], v[2], v[3]};
        if (const std::optional<std::string> fault = MeasurementFault(row)) return lines.Fail(*fault);
        // Tested before the append: the 1000000th row is still taken and the next one fails, named
        // by its own line.
        if (static_cast<long>(rows.size()) >= max_measurements) return lines.Fail("more than 1000000 measurements");
        rows.push_back(row);
    }
    if (!header_seen)
        return lines.FailAt(std::max(1L, lines.Number()), "no header: a line t_lo,t_hi,y_lo,y_hi is expected");
    if (rows.empty()) return lines.FailAt(header_line, "no measurements after the header");
    return true;
}

std::string MeasurementsCsv(MeasurementRows rows, const std::string& comment) {
    // The comment must hold no line feed, or its second line would be read as the header.
    std::string text = "# " + comment + "\nt_lo,t_hi,y_lo,y_hi\n";
    for (const MeasurementRow& m : rows)
        text += ShortestDecimal(m.t1) + "," + ShortestDecimal(m.t2) + "," + ShortestDecimal(m.y1) + "," +
                ShortestDecimal(m.y2) + "\n";
    return text;
}
