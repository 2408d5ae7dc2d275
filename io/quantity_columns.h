#pragma once

#include <span>
#include <string>
#include <vector>

#include "paving/quantities.h"

// A table of named quantities from columns held in memory (a dict of
// arrays, a DataFrame), held to the rules ReadQuantities holds a file to
// and told in its words: each column's name is a header field (NAME, exact
// values, or NAME_lo and NAME_hi, the bounds of an interval) and a NaN is
// an empty cell. There is no file: the table goes by a name of its own
// ("data") and its rows by their number, "row N" from 1.
struct QuantityColumn {
    std::string field;               // as a header names it
    std::span<const double> values;  // one a row
};

// False with `error` set to "NAME: what" for the columns or the table as a
// whole ("data: column '2v' is not a name", "data: no measurements"),
// "NAME: row N: what" for a row ("data: row 3: v inf is not finite");
// `table` then holds nothing useful. Every column has as many values, and
// there are 1 to max_measurements rows. The table's rows have no line (0),
// so that what is wrong with one later is said of "row N" too.
bool TableOfColumns(const std::vector<QuantityColumn>& columns, const std::string& name, QuantityTable& table,
                    std::string& error);
