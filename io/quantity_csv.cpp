#include "io/quantity_csv.h"

#include "csv_lines.h"
#include "io/measurement_csv.h"
#include "io/number_text.h"
#include "paving/measurements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace {

constexpr double not_given = std::numeric_limits<double>::quiet_NaN();

// A letter or an underscore, then letters, digits and underscores (ASCII).
bool IsName(std::string_view s) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !letter(s.front())) return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Where a quantity's cells are in a row: the field of its one column, or
// of its two bounds; -1 for none.
struct Columns {
    int exact = -1, lo = -1, hi = -1;
};

enum class Role { exact, lo, hi };

// What a header field names: the quantity, and which of its columns.
Role Split(std::string_view field, std::string_view& name) {
    name = field;
    if (field.size() < 3) return Role::exact;
    const std::string_view suffix = field.substr(field.size() - 3);
    if (suffix != "_lo" && suffix != "_hi") return Role::exact;
    name.remove_suffix(3);
    return suffix == "_lo" ? Role::lo : Role::hi;
}

// The header into `table` (its names and their forms) and `columns`.
bool ReadHeader(csv::TableLines& lines, const std::vector<std::string_view>& fields, QuantityTable& table,
                std::vector<Columns>& columns) {
    for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
        std::string_view name;
        const Role role = Split(fields[f], name);
        if (!IsName(name)) return lines.Fail("column " + csv::Quoted(fields[f]) + " is not a name");
        const std::size_t q = table.Find(std::string(name));
        if (q == table.names.size()) {
            if (q == max_quantities) return lines.Fail("more than 64 quantities");
            table.names.emplace_back(name);
            table.exact.push_back(role == Role::exact);
            columns.emplace_back();
        } else if (table.exact[q] != (role == Role::exact)) {
            const std::string n(name);
            return lines.Fail(csv::Quoted(n) + " is given both as one column and as " + n + "_lo, " + n + "_hi");
        }
        int& column = role == Role::exact ? columns[q].exact : role == Role::lo ? columns[q].lo : columns[q].hi;
        if (column >= 0) return lines.Fail("column " + csv::Quoted(fields[f]) + " named twice");
        column = f;
    }
    for (std::size_t q = 0; q < table.names.size(); ++q) {
        const std::string& n = table.names[q];
        if (!table.exact[q] && columns[q].hi < 0) return lines.Fail(n + "_lo has no " + n + "_hi");
        if (!table.exact[q] && columns[q].lo < 0) return lines.Fail(n + "_hi has no " + n + "_lo");
    }
    return true;
}

// One row into `lo` and `hi`, by quantity.
bool ReadRow(csv::TableLines& lines, const std::vector<std::string_view>& fields, const QuantityTable& table,
             const std::vector<Columns>& columns, std::vector<double>& lo, std::vector<double>& hi) {
    const std::size_t n = table.names.size();
    std::array<bool, max_quantities> given{};
    // Every cell read before any bound is judged, and every bound judged
    // finite before any order, as MeasurementFault does.
    for (std::size_t q = 0; q < n; ++q) {
        const std::string& name = table.names[q];
        lo[q] = hi[q] = not_given;
        if (table.exact[q]) {
            const std::string_view text = fields[columns[q].exact];
            if (text.empty()) continue;
            if (!ParseNumber(text, lo[q])) return lines.Fail(name + " " + csv::Quoted(text) + " is not a number");
            hi[q] = lo[q];
        } else {
            const std::string_view lo_text = fields[columns[q].lo], hi_text = fields[columns[q].hi];
            if (lo_text.empty() && hi_text.empty()) continue;
            if (hi_text.empty()) return lines.Fail(name + "_lo is given but " + name + "_hi is empty");
            if (lo_text.empty()) return lines.Fail(name + "_hi is given but " + name + "_lo is empty");
            if (!ParseNumber(lo_text, lo[q]))
                return lines.Fail(name + "_lo " + csv::Quoted(lo_text) + " is not a number");
            if (!ParseNumber(hi_text, hi[q]))
                return lines.Fail(name + "_hi " + csv::Quoted(hi_text) + " is not a number");
        }
        given[q] = true;
    }
    if (std::find(given.begin(), given.begin() + n, true) == given.begin() + n) return lines.Fail("no quantity given");
    for (std::size_t q = 0; q < n; ++q) {
        if (!given[q]) continue;
        const std::string& name = table.names[q];
        if (!std::isfinite(lo[q]))
            return lines.Fail(name + (table.exact[q] ? " " : "_lo ") + ShortestDecimal(lo[q]) + " is not finite");
        if (!std::isfinite(hi[q])) return lines.Fail(name + "_hi " + ShortestDecimal(hi[q]) + " is not finite");
    }
    for (std::size_t q = 0; q < n; ++q)
        if (given[q] && !(lo[q] <= hi[q]))
            return lines.Fail(table.names[q] + "_lo " + ShortestDecimal(lo[q]) + " is above " + table.names[q] +
                              "_hi " + ShortestDecimal(hi[q]));
    return true;
}

}  // namespace

bool ReadQuantities(const std::string& path, QuantityTable& table, std::string& error,
                    const std::atomic<bool>* interrupt) {
    table = QuantityTable{};
    const csv::File file = csv::OpenToRead(path, error);
    return file && ReadQuantities(file.get(), path, table, error, interrupt);
}

bool ReadQuantities(std::FILE* file, const std::string& name, QuantityTable& table, std::string& error,
                    const std::atomic<bool>* interrupt) {
    table = QuantityTable{};
    csv::TableLines lines(file, name, error, interrupt);
    std::vector<Columns> columns;  // by quantity
    std::size_t field_count = 0;   // 0 until the header is read
    long header_line = 0;
    std::vector<double> lo, hi;  // the row being read, by quantity
    for (;;) {
        std::string_view line;
        const csv::TableLines::Read read = lines.Next(line);
        if (read == csv::TableLines::Read::fault) return false;
        if (read == csv::TableLines::Read::end) break;
        const std::vector<std::string_view> fields = csv::Fields(line);

        if (field_count == 0) {
            if (!ReadHeader(lines, fields, table, columns)) return false;
            field_count = fields.size();
            header_line = lines.Number();
            lo.resize(table.names.size());
            hi.resize(table.names.size());
            continue;
        }

        if (fields.size() != field_count)
            return lines.Fail(std::to_string(field_count) + " fields expected, " + std::to_string(fields.size()) +
                              " found");
        if (!ReadRow(lines, fields, table, columns, lo, hi)) return false;
        if (static_cast<long>(table.lines.size()) >= max_measurements)
            return lines.Fail("more than 1000000 measurements");
        table.lo.insert(table.lo.end(), lo.begin(), lo.end());
        table.hi.insert(table.hi.end(), hi.begin(), hi.end());
        table.lines.push_back(lines.Number());
    }
    if (field_count == 0)
        return lines.FailAt(std::max(1L, lines.Number()), "no header: a line naming the quantities is expected");
    if (table.lines.empty()) return lines.FailAt(header_line, "no measurements after the header");
    return true;
}

std::string QuantitiesCsv(const QuantityTable& table, const std::string& comment) {
    std::string text = "# " + comment + "\n";
    for (std::size_t q = 0; q < table.names.size(); ++q) {
        if (q > 0) text += ',';
        text += table.exact[q] ? table.names[q] : table.names[q] + "_lo," + table.names[q] + "_hi";
    }
    text += '\n';
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        for (std::size_t q = 0; q < table.names.size(); ++q) {
            if (q > 0) text += ',';
            const bool given = table.Given(r, q);
            if (given) text += ShortestDecimal(table.lo[table.At(r, q)]);
            if (!table.exact[q]) {
                text += ',';
                if (given) text += ShortestDecimal(table.hi[table.At(r, q)]);
            }
        }
        text += '\n';
    }
    return text;
}
