#pragma once

#include <atomic>
#include <cstdio>
#include <string>

#include "paving/quantities.h"

// Tables of named quantities as CSV, read as measurement tables are (a
// UTF-8 byte-order mark, CRLF line ends, blank and comment lines anywhere,
// fields split on commas and trimmed, numbers the same in every locale).
// The first line that is neither blank nor a comment is the header: each
// field is a quantity NAME, one column of exact values, or NAME_lo and
// NAME_hi, the bounds of an interval, in any order and not necessarily
// side by side. A NAME is a letter or an underscore, then letters, digits
// and underscores. At most max_quantities of them.
//
// Every other such line is a row with as many fields as the header; an
// empty cell leaves its quantity out of that row (both cells of an
// interval, or neither), and a row gives at least one quantity. Every
// bound given is finite and each lower bound at most its upper one; there
// are 1 to max_measurements rows.

// False with `error` set to "FILE:LINE: what is wrong" (or "FILE: why it
// cannot be read"); `table` then holds nothing useful. A NUL byte is an
// error: the file is not text. Raising `interrupt` stops a long read.
bool ReadQuantities(const std::string& path, QuantityTable& table, std::string& error,
                    const std::atomic<bool>* interrupt = nullptr);

// The same from a stream already open, read as far as the table goes (no
// further than the first fault) and named `name` in the errors.
bool ReadQuantities(std::FILE* file, const std::string& name, QuantityTable& table, std::string& error,
                    const std::atomic<bool>* interrupt = nullptr);

// The table as CSV text that ReadQuantities reads back exactly: a comment
// line, the header, then the rows in shortest decimals that round-trip,
// empty cells where a row leaves a quantity out (of an exact quantity, its
// lo is written).
std::string QuantitiesCsv(const QuantityTable& table, const std::string& comment);
