/*
 * Reads a CSV of named quantities into a table and writes such a table as CSV. The header settles
 * the names and the number of fields; after it, each line is split, turned into cells by ReadCells
 * and judged by ReadRow, which fills one row's bounds. Those are appended to the table with the
 * line they came from. What a header or a row may hold is decided in quantity_rules, shared with
 * tables built from memory.
 */
#include "io/quantity_csv.h"

#include "csv_lines.h"
#include "io/measurement_csv.h"
#include "io/number_text.h"
#include "paving/measurements.h"
#include "quantity_rules.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// A row's fields as the cells the rules judge: empty, a number (read the
// same in every locale), or text that reads as none.
void ReadCells(const std::vector<std::string_view>& fields, std::vector<quantity_rules::Cell>& cells) {
    using Kind = quantity_rules::Cell::Kind;
    // `cells` must be at least as long as `fields`; the reader compares the field count with the
    // header's before calling.
    for (std::size_t f = 0; f < fields.size(); ++f) {
        quantity_rules::Cell& cell = cells[f];
        cell.text = fields[f];
        // An empty field leaves the value of an earlier row in its cell, so the kind has to be
        // looked at before the value.
        cell.kind = fields[f].empty() ? Kind::empty : ParseNumber(fields[f], cell.value) ? Kind::number : Kind::text;
    }
}

}  // namespace

bool ReadQuantities(const std::string& path, QuantityTable& table, std::string& error,
                    const std::atomic<bool>* interrupt) {
    // Emptied before the file is opened, so a failed open leaves no old table behind.
    table = QuantityTable{};
    const csv::File file = csv::OpenToRead(path, error);
    return file && ReadQuantities(file.get(), path, table, error, interrupt);
}

bool ReadQuantities(std::FILE* file, const std::string& name, QuantityTable& table, std::string& error,
                    const std::atomic<bool>* interrupt) {
    table = QuantityTable{};
    csv::TableLines lines(file, name, error, interrupt);
    std::vector<quantity_rules::Fields> where;  // by quantity
    std::size_t field_count = 0;                // 0 until the header is read
    long header_line = 0;
    std::vector<quantity_rules::Cell> cells;  // the row being read, by field
    std::vector<double> lo, hi;               // and by quantity
    for (;;) {
        std::string_view line;
        const csv::TableLines::Read read = lines.Next(line);
        if (read == csv::TableLines::Read::fault) return false;
        if (read == csv::TableLines::Read::end) break;
        const std::vector<std::string_view> fields = csv::Fields(line);

        // Fields gives at least one field for a line, so 0 can only mean that no header has been
        // read.
        if (field_count == 0) {
            if (const std::optional<std::string> wrong = quantity_rules::ReadHeader(fields, table, where))
                return lines.Fail(*wrong);
            field_count = fields.size();
            header_line = lines.Number();
            // Sized once from the header and reused for every row; the two bound buffers below go
            // by quantity, which an interval's two fields share.
            cells.resize(field_count);
            lo.resize(table.names.size());
            hi.resize(table.names.size());
            continue;
        }

        if (fields.size() != field_count)
            return lines.Fail(std::to_string(field_count) + " fields expected, " + std::to_string(fields.size()) +
                              " found");
        ReadCells(fields, cells);
        // Bounds go to the row buffers first, so a refused row adds nothing to the table.
        if (const std::optional<std::string> wrong = quantity_rules::ReadRow(table, where, cells, lo, hi))
            return lines.Fail(*wrong);
        // Comes after the row's own rules: a bad row past the limit is reported for what is wrong
        // in it.
        if (static_cast<long>(table.lines.size()) >= max_measurements) return lines.Fail(quantity_rules::TooManyRows());
        // Appending whole rows keeps the values row by row, and `lo`, `hi` and `lines` must grow
        // together to stay in step.
        table.lo.insert(table.lo.end(), lo.begin(), lo.end());
        table.hi.insert(table.hi.end(), hi.begin(), hi.end());
        table.lines.push_back(lines.Number());
    }
    if (field_count == 0)
        return lines.FailAt(std::max(1L, lines.Number()), "no header: a line naming the quantities is expected");
    // Names the header's line, not the last one read, which may be a comment far below.
    if (table.lines.empty()) return lines.FailAt(header_line, "no measurements after the header");
    return true;
}

std::string QuantitiesCsv(const QuantityTable& table, const std::string& comment) {
    std::string text = "# " + comment + "\n";
    for (std::size_t q = 0; q < table.names.size(); ++q) {
        if (q > 0) text += ',';
        // An exact quantity takes one column, an interval two: v exact and y not gives
        // "v,y_lo,y_hi".
        text += table.exact[q] ? table.names[q] : table.names[q] + "_lo," + table.names[q] + "_hi";
    }
    text += '\n';
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        for (std::size_t q = 0; q < table.names.size(); ++q) {
            if (q > 0) text += ',';
            // A value not given leaves its cells empty but keeps their commas, so later fields
            // stay under their names: v = 1 with no y is written "1,,".
            const bool given = table.Given(r, q);
            if (given) text += ShortestDecimal(table.lo[table.At(r, q)]);
            // Goes by the quantity, not by the row, to match the columns named in the header.
            if (!table.exact[q]) {
                text += ',';
                if (given) text += ShortestDecimal(table.hi[table.At(r, q)]);
            }
        }
        text += '\n';
    }
    return text;
}
