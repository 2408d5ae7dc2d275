#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "paving/quantities.h"

// What a table of named quantities is held to, whichever way it comes in
// (a CSV file, columns held in memory): the quantities its header's field
// names make, and what a row of cells gives. Each rule says what is wrong
// and not where: the reader names the line, or the row, and the table.
// Internal to the io library.
namespace quantity_rules {

// Where a quantity's cells are among a row's fields: the field of its one
// column, or of its two bounds; -1 for none.
struct Fields {
    int exact = -1, lo = -1, hi = -1;
};

// The quantities that a header's fields name (a NAME, one column of exact
// values, or NAME_lo and NAME_hi, in any order), into `table`'s names and
// forms, in the order they are first named, and where each one's cells
// are, by quantity. What is wrong with the header when it names no
// quantity right (not a name, the same name twice, a bound without the
// other, more than max_quantities).
std::optional<std::string> ReadHeader(std::span<const std::string_view> fields, QuantityTable& table,
                                      std::vector<Fields>& where);

// A cell of a row: empty, a number, or text that reads as none.
struct Cell {
    enum class Kind { empty, number, text };
    Kind kind = Kind::empty;
    double value = 0;       // of a number
    std::string_view text;  // of text, as it is quoted
};

// The row of `cells` (one a field of the header) as the bounds of each
// quantity into `lo` and `hi` (both NaN where the row leaves it out), or
// what is wrong with it. Every cell's form is judged before any bound, and
// every bound judged finite before any order, as MeasurementFault does.
std::optional<std::string> ReadRow(const QuantityTable& table, const std::vector<Fields>& where,
                                   std::span<const Cell> cells, std::span<double> lo, std::span<double> hi);

// What a table of more than max_measurements rows is told.
std::string TooManyRows();

}  // namespace quantity_rules
