#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "paving/measurements.h"
#include "rigorous/interval.h"

// What measurements left out (outliers) need of any proven contractor.
namespace rigorous {

// The bounds of the points that lie in all but `slack` of the intervals:
// the (slack + 1)-th largest lower bound and the (slack + 1)-th smallest
// upper bound. Reorders its arguments.
inline Interval Relaxed(std::vector<double>& lows, std::vector<double>& highs, int slack) {
    const auto k = static_cast<std::ptrdiff_t>(slack);
    std::nth_element(lows.begin(), lows.begin() + k, lows.end(), std::greater<double>());
    std::nth_element(highs.begin(), highs.begin() + k, highs.end());
    const Interval r(lows[static_cast<std::size_t>(k)], highs[static_cast<std::size_t>(k)]);
    return IsEmpty(r) ? Empty() : r;
}

// At most this many ways of leaving measurements out are contracted one by
// one; beyond, the q-relaxed intersection alone narrows.
inline constexpr long max_subsets = 64;

// n choose k, or any number above max_subsets once it passes it.
inline long Subsets(long n, long k) {
    long c = 1;
    for (long i = 1; i <= k; ++i) {
        c = c * (n - k + i) / i;
        if (c > max_subsets) return c;
    }
    return c;
}

// Steps `left_out` (ascending indices below `count`) to the next way of
// leaving as many out, in lexicographic order. False after the last.
inline bool NextLeftOut(std::vector<std::size_t>& left_out, std::size_t count) {
    std::size_t k = left_out.size();
    while (k > 0 && left_out[k - 1] == count - left_out.size() + k - 1) --k;
    if (k == 0) return false;
    ++left_out[k - 1];
    for (std::size_t j = k; j < left_out.size(); ++j) left_out[j] = left_out[j - 1] + 1;
    return true;
}

// A paving that leaves measurements out is, while the ways are few, the
// union of the plain pavings of each way: exactly the vectors that explain
// all but `outliers` measurements explain all the measurements of one way.
// Each such paving contracts a wide box as well as a paving without
// outliers, where the q-relaxed intersection cuts nothing.
inline bool PavedWayByWay(std::size_t count, int outliers) {
    return outliers > 0 && Subsets(static_cast<long>(count), outliers) <= max_subsets;
}

// One way of leaving measurements out: the measurements kept, and where
// each stands in the whole table.
struct KeptTable {
    std::vector<MeasurementRow> rows;
    std::vector<std::size_t> places;
};

// Every way of leaving `outliers` of the measurements out, in
// lexicographic order of those left out.
inline std::vector<KeptTable> KeptTables(MeasurementRows measurements, int outliers) {
    std::vector<KeptTable> tables;
    std::vector<std::size_t> left_out(static_cast<std::size_t>(outliers));
    for (std::size_t k = 0; k < left_out.size(); ++k) left_out[k] = k;
    do {
        KeptTable table;
        for (std::size_t i = 0, next = 0; i < measurements.size(); ++i) {
            if (next < left_out.size() && left_out[next] == i) {
                ++next;
                continue;
            }
            table.rows.push_back(measurements[i]);
            table.places.push_back(i);
        }
        tables.push_back(std::move(table));
    } while (NextLeftOut(left_out, measurements.size()));
    return tables;
}

// The measurements a box is paved against for its `table` (see
// paving/step.h): a way's kept ones, none to miss; or all of them, up to
// `outliers` to miss.
struct PavedAgainst {
    const KeptTable* way;  // null: all of them
    MeasurementRows rows;
    int outliers;
};
inline PavedAgainst Against(MeasurementRows all, const std::vector<KeptTable>& ways, int table, int outliers) {
    if (table < 0) return {nullptr, all, outliers};
    const KeptTable& way = ways[static_cast<std::size_t>(table)];
    return {&way, MeasurementRows(way.rows), 0};
}

// What a way's paving found for each measurement it kept, in its place in
// `all`, which holds what stands for the others.
template <class T>
std::vector<T> Spread(const std::vector<T>& kept, const KeptTable& table, std::vector<T> all) {
    for (std::size_t i = 0; i < kept.size() && i < table.places.size(); ++i) all[table.places[i]] = kept[i];
    return all;
}

}  // namespace rigorous
