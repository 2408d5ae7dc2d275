/*
 * Turns a header's field names into quantities and a map from each quantity to its cells, then
 * uses that map to read rows of already classified cells into bounds. ReadHeader fills the table's
 * names and forms and the map in step, so one index serves all three, and ReadRow relies on them.
 * Both return nothing on success and otherwise the text of the first fault met, with outputs
 * possibly part filled.
 */
#include "quantity_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "csv_lines.h"
#include "io/measurement_csv.h"
#include "paving/measurements.h"

namespace quantity_rules {

namespace {

constexpr double not_given = std::numeric_limits<double>::quiet_NaN();

// A letter or an underscore, then letters, digits and underscores (ASCII).
bool IsName(std::string_view s) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !letter(s.front())) return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

enum class Role { exact, lo, hi };

// What a header field names: the quantity, and which of its columns.
Role Split(std::string_view field, std::string_view& name) {
    name = field;
    // Keeps the subtraction below from wrapping round. A bare "_lo" does pass, leaves an empty
    // name, and IsName then rejects it. One suffix at most comes off: "a_lo_hi" is the upper bound
    // of "a_lo".
    if (field.size() < 3) return Role::exact;
    const std::string_view suffix = field.substr(field.size() - 3);
    if (suffix != "_lo" && suffix != "_hi") return Role::exact;
    name.remove_suffix(3);
    return suffix == "_lo" ? Role::lo : Role::hi;
}

}  // namespace

// Expects `table` and `where` to start empty. For the fields a_lo, b, a_hi the names become a, b;
// a gets lo 0 and hi 2, b gets exact 1, and the other slots stay -1.
std::optional<std::string> ReadHeader(std::span<const std::string_view> fields, QuantityTable& table,
                                      std::vector<Fields>& where) {
    for (int f = 0; f < static_cast<int>(fields.size()); ++f) {
        std::string_view name;
        const Role role = Split(fields[f], name);
        if (!IsName(name)) return "column " + csv::Quoted(fields[f]) + " is not a name";
        const std::size_t q = table.Find(std::string(name));
        if (q == table.names.size()) {
            // Tested only for a new name, so the last permitted quantity still gets in. ReadRow's
            // fixed array depends on this limit.
            if (q == max_quantities) return "more than " + std::to_string(max_quantities) + " quantities";
            table.names.emplace_back(name);
            table.exact.push_back(role == Role::exact);
            where.emplace_back();
        } else if (table.exact[q] != (role == Role::exact)) {
            const std::string n(name);
            return csv::Quoted(n) + " is given both as one column and as " + n + "_lo, " + n + "_hi";
        }
        int& field = role == Role::exact ? where[q].exact : role == Role::lo ? where[q].lo : where[q].hi;
        if (field >= 0) return "column " + csv::Quoted(fields[f]) + " named twice";
        field = f;
    }
    // An entry exists only because some field named it, so an interval can lack one bound at most
    // and an exact quantity lacks nothing.
    for (std::size_t q = 0; q < table.names.size(); ++q) {
        const std::string& n = table.names[q];
        if (!table.exact[q] && where[q].hi < 0) return n + "_lo has no " + n + "_hi";
        if (!table.exact[q] && where[q].lo < 0) return n + "_hi has no " + n + "_lo";
    }
    return std::nullopt;
}

std::optional<std::string> ReadRow(const QuantityTable& table, const std::vector<Fields>& where,
                                   std::span<const Cell> cells, std::span<double> lo, std::span<double> hi) {
    using Kind = Cell::Kind;
    const auto not_a_number = [](const std::string& column, const Cell& cell) {
        return column + " " + csv::Quoted(cell.text) + " is not a number";
    };
    const std::size_t n = table.names.size();
    // Kept apart from the NaN marks, so that a cell whose number is itself NaN is reported as not
    // finite instead of passing for an empty one.
    std::array<bool, max_quantities> given{};
    for (std::size_t q = 0; q < n; ++q) {
        const std::string& name = table.names[q];
        lo[q] = hi[q] = not_given;
        if (table.exact[q]) {
            const Cell& cell = cells[where[q].exact];
            if (cell.kind == Kind::empty) continue;
            if (cell.kind == Kind::text) return not_a_number(name, cell);
            lo[q] = hi[q] = cell.value;
        } else {
            const Cell &l = cells[where[q].lo], &h = cells[where[q].hi];
            if (l.kind == Kind::empty && h.kind == Kind::empty) continue;
            if (h.kind == Kind::empty) return name + "_lo is given but " + name + "_hi is empty";
            if (l.kind == Kind::empty) return name + "_hi is given but " + name + "_lo is empty";
            if (l.kind == Kind::text) return not_a_number(name + "_lo", l);
            if (h.kind == Kind::text) return not_a_number(name + "_hi", h);
            lo[q] = l.value;
            hi[q] = h.value;
        }
        given[q] = true;
    }
    // Searches the first n flags only; those beyond belong to no quantity.
    if (std::find(given.begin(), given.begin() + n, true) == given.begin() + n) return "no quantity given";
    for (std::size_t q = 0; q < n; ++q) {
        if (!given[q]) continue;
        const std::string& name = table.names[q];
        if (!std::isfinite(lo[q]))
            return name + (table.exact[q] ? " " : "_lo ") + ShortestDecimal(lo[q]) + " is not finite";
        // Reached only by intervals: an exact quantity has the same value in both bounds, so the
        // check above has already caught it.
        if (!std::isfinite(hi[q])) return name + "_hi " + ShortestDecimal(hi[q]) + " is not finite";
    }
    for (std::size_t q = 0; q < n; ++q)
        if (given[q] && !(lo[q] <= hi[q]))
            return table.names[q] + "_lo " + ShortestDecimal(lo[q]) + " is above " + table.names[q] + "_hi " +
                   ShortestDecimal(hi[q]);
    return std::nullopt;
}

std::string TooManyRows() { return "more than " + std::to_string(max_measurements) + " measurements"; }

}  // namespace quantity_rules
