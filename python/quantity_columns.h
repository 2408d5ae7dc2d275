#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "paving/quantities.h"

// A table of named quantities from columns held in memory (a dict of
// arrays, a DataFrame), held to what the CSV reader holds a file to and
// told in its words: each column's name is a header field (NAME, exact
// values, or NAME_lo and NAME_hi, the bounds of an interval) and a NaN is
// an empty cell. There is no file, so a row is named "row N" (from 1) and
// the table "data".
struct QuantityColumn {
    std::string field;     // as a header names it
    const double* values;  // `rows` of them
};

// False with `error` set ("data: what" for the columns, "row N: what" for
// a row); `table` then holds nothing useful. The table's rows have no
// lines (0), so that what is wrong with one later names it "row N" too.
bool TableOfColumns(const std::vector<QuantityColumn>& columns, std::size_t rows, QuantityTable& table,
                    std::string& error);

// What UseModel says of the table named "data", with its rows named as
// TableOfColumns names them ("data:row 3: ..." is "row 3: ...").
std::string RowsNamed(std::string message);
