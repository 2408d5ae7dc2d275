/*
 * Builds a quantity table from columns in memory under the same header and row rules that the CSV
 * reader applies. The shape is checked first, then the column names go through ReadHeader as a
 * header line would, and each row is gathered across the columns into cells for ReadRow. The first
 * fault ends the work with its message under the table's name.
 */
#include "io/quantity_columns.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "csv_lines.h"
#include "paving/measurements.h"
#include "quantity_rules.h"

bool TableOfColumns(const std::vector<QuantityColumn>& columns, const std::string& name, QuantityTable& table,
                    std::string& error) {
    table = QuantityTable{};
    const auto fail = [&](const std::string& what) {
        error = name + ": " + what;
        return false;
    };
    if (columns.empty()) return fail("no quantity is named");
    const std::size_t rows = columns.front().values.size();
    // Must hold before the rows are walked, as each column is indexed up to the first one's
    // length.
    for (const QuantityColumn& c : columns)
        if (c.values.size() != rows)
            return fail("the columns are of different lengths: " + csv::Quoted(columns.front().field) + " " +
                        std::to_string(rows) + ", " + csv::Quoted(c.field) + " " + std::to_string(c.values.size()));

    std::vector<std::string_view> fields;
    for (const QuantityColumn& c : columns) fields.push_back(c.field);
    std::vector<quantity_rules::Fields> where;
    // Judged before the row count, so a wrong name is reported even when there are no rows.
    if (const std::optional<std::string> wrong = quantity_rules::ReadHeader(fields, table, where)) return fail(*wrong);
    if (rows == 0) return fail("no measurements");
    if (rows > static_cast<std::size_t>(max_measurements)) return fail(quantity_rules::TooManyRows());

    const std::size_t n = table.names.size();
    // Row after row, n values each: with 3 quantities, row 2 (from 0) starts at index 6.
    table.lo.resize(rows * n);
    table.hi.resize(rows * n);
    std::vector<quantity_rules::Cell> cells(columns.size());
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t f = 0; f < columns.size(); ++f) {
            cells[f].value = columns[f].values[r];
            // Only NaN means empty; an infinity goes on as a number for ReadRow to judge.
            cells[f].kind = std::isnan(cells[f].value) ? quantity_rules::Cell::Kind::empty
                                                       : quantity_rules::Cell::Kind::number;
        }
        // Views into the table itself, so ReadRow puts the bounds in place without a copy.
        const std::span<double> lo(&table.lo[r * n], n), hi(&table.hi[r * n], n);
        if (const std::optional<std::string> wrong = quantity_rules::ReadRow(table, where, cells, lo, hi))
            return fail("row " + std::to_string(r + 1) + ": " + *wrong);
    }
    table.lines.assign(rows, 0);
    return true;
}
