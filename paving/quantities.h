#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

// A table of measurements of named quantities: each row gives each
// quantity as an interval [lo, hi] (an exact value is a thin one), or
// leaves it out (an output that row did not measure). Which quantities are
// a model's inputs and which its outputs, the model says.
struct QuantityTable {
    std::vector<std::string> names;  // by quantity, in the order of the header
    // By quantity: given as one column NAME (exact values) rather than as
    // NAME_lo and NAME_hi.
    std::vector<bool> exact;
    // Row-major, names.size() a row: the bounds of quantity q on row r at
    // r * names.size() + q; both NaN where the row leaves it out.
    std::vector<double> lo, hi;
    std::vector<long> lines;  // by row: its line in the file (from 1), 0 when not from a file

    std::size_t RowCount() const { return names.empty() ? 0 : lo.size() / names.size(); }
    std::size_t At(std::size_t row, std::size_t q) const { return row * names.size() + q; }
    bool Given(std::size_t row, std::size_t q) const { return !std::isnan(lo[At(row, q)]); }
    // The quantity's number, or names.size() when there is none of that name.
    std::size_t Find(const std::string& name) const {
        std::size_t q = 0;
        while (q < names.size() && names[q] != name) ++q;
        return q;
    }
};

// A table holds at most this many quantities.
inline constexpr std::size_t max_quantities = 64;
