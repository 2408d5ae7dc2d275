/*
 * Turns columns held in memory into a table of lower and upper bounds, stopping at the first thing
 * wrong and describing it in `error`. TableOfColumns has ReadHeader settle the quantities and
 * where their values lie, then ReadRow fill one row at a time. The table's names and the Columns
 * beside them share one index q. Bounds lie row after row, quantity q of row r at r * n + q, so
 * the header must be read first: it fixes n.
 */
#include "quantity_columns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "io/measurement_csv.h"
#include "paving/measurements.h"

namespace {

// A letter or an underscore, then letters, digits and underscores (ASCII),
// as a header's names are.
bool IsName(std::string_view s) {
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !letter(s.front())) return false;
    return std::all_of(s.begin(), s.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// A field as the reader quotes it: its first 40 bytes, those that do not
// print escaped.
std::string Quoted(std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = "'";
    for (const char c : s.substr(0, 40)) {
        // A plain char may be negative; unsigned, bytes from 0x80 up pass the test below and are
        // kept as they are.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) text += c;
        else if (c == '\r') text += "\\r";
        else if (c == '\t') text += "\\t";
        else if (c == '\n') text += "\\n";
        else text += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xf];
    }
    return text + (s.size() > 40 ? "...'" : "'");
}

enum class Role { exact, lo, hi };

// `name` views the bytes of `field` and lives no longer than they do. "x_lo" gives "x" and lo; a
// bare "_lo" leaves an empty name, which IsName refuses.
Role Split(std::string_view field, std::string_view& name) {
    name = field;
    if (field.size() < 3) return Role::exact;
    const std::string_view suffix = field.substr(field.size() - 3);
    if (suffix != "_lo" && suffix != "_hi") return Role::exact;
    name.remove_suffix(3);
    return suffix == "_lo" ? Role::lo : Role::hi;
}

// Where a quantity's values are: its one column, or its two bounds.
struct Columns {
    // Null until ReadHeader meets the column, which is how a repeated column or a missing bound is
    // told. The values stay the caller's.
    const double* exact = nullptr;
    const double* lo = nullptr;
    const double* hi = nullptr;
};

bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
}

bool ReadHeader(const std::vector<QuantityColumn>& fields, QuantityTable& table, std::vector<Columns>& columns,
                std::string& error) {
    for (const QuantityColumn& f : fields) {
        std::string_view name;
        const Role role = Split(f.field, name);
        if (!IsName(name)) return Fail(error, "data: column " + Quoted(f.field) + " is not a name");
        const std::size_t q = table.Find(std::string(name));
        // An index equal to the size means a new name, so q is also the place the appends below
        // give it in all three vectors.
        if (q == table.names.size()) {
            if (q == max_quantities) return Fail(error, "data: more than 64 quantities");
            table.names.emplace_back(name);
            table.exact.push_back(role == Role::exact);
            columns.emplace_back();
        } else if (table.exact[q] != (role == Role::exact)) {
            const std::string n(name);
            return Fail(error, "data: " + Quoted(n) + " is given both as one column and as " + n + "_lo, " + n + "_hi");
        }
        const double*& column =
            role == Role::exact ? columns[q].exact : role == Role::lo ? columns[q].lo : columns[q].hi;
        if (column != nullptr) return Fail(error, "data: column " + Quoted(f.field) + " named twice");
        column = f.values;
    }
    // Waits for the whole header, as the two bounds may come in either order. An interval quantity
    // has at least one of them by now.
    for (std::size_t q = 0; q < table.names.size(); ++q) {
        const std::string& n = table.names[q];
        if (!table.exact[q] && columns[q].hi == nullptr) return Fail(error, "data: " + n + "_lo has no " + n + "_hi");
        if (!table.exact[q] && columns[q].lo == nullptr) return Fail(error, "data: " + n + "_hi has no " + n + "_lo");
    }
    return true;
}

// Row r into `lo` and `hi`, by quantity: every cell's form judged before
// any bound, and every bound judged finite before any order, as the
// reader does.
bool ReadRow(std::size_t r, const QuantityTable& table, const std::vector<Columns>& columns, double* lo, double* hi,
             std::string& error) {
    const std::string row = "row " + std::to_string(r + 1) + ": ";
    const std::size_t n = table.names.size();
    std::array<bool, max_quantities> given{};
    for (std::size_t q = 0; q < n; ++q) {
        const std::string& name = table.names[q];
        // A quantity not given in this row keeps NaN in both bounds.
        lo[q] = hi[q] = std::nan("");
        if (table.exact[q]) {
            if (std::isnan(columns[q].exact[r])) continue;
            lo[q] = hi[q] = columns[q].exact[r];
        } else {
            const double l = columns[q].lo[r], h = columns[q].hi[r];
            if (std::isnan(l) && std::isnan(h)) continue;
            if (std::isnan(h)) return Fail(error, row + name + "_lo is given but " + name + "_hi is empty");
            if (std::isnan(l)) return Fail(error, row + name + "_hi is given but " + name + "_lo is empty");
            lo[q] = l, hi[q] = h;
        }
        given[q] = true;
    }
    // Only the first n flags belong to quantities.
    if (std::find(given.begin(), given.begin() + n, true) == given.begin() + n)
        return Fail(error, row + "no quantity given");
    // An infinity passes the NaN tests above and is refused here.
    for (std::size_t q = 0; q < n; ++q) {
        if (!given[q]) continue;
        const std::string& name = table.names[q];
        if (!std::isfinite(lo[q]))
            return Fail(error,
                        row + name + (table.exact[q] ? " " : "_lo ") + ShortestDecimal(lo[q]) + " is not finite");
        // An exact value has equal bounds and was judged just above, so only an interval fails
        // here.
        if (!std::isfinite(hi[q])) return Fail(error, row + name + "_hi " + ShortestDecimal(hi[q]) + " is not finite");
    }
    // Equal bounds pass; 3 and 2 do not. Without `given`, the NaN bounds of an empty cell would
    // fail the comparison too.
    for (std::size_t q = 0; q < n; ++q)
        if (given[q] && !(lo[q] <= hi[q]))
            return Fail(error, row + table.names[q] + "_lo " + ShortestDecimal(lo[q]) + " is above " + table.names[q] +
                                   "_hi " + ShortestDecimal(hi[q]));
    return true;
}

}  // namespace

bool TableOfColumns(const std::vector<QuantityColumn>& fields, std::size_t rows, QuantityTable& table,
                    std::string& error) {
    // ReadHeader appends, so it must start from an empty table.
    table = QuantityTable{};
    if (fields.empty()) return Fail(error, "data: no quantity is named");
    std::vector<Columns> columns;
    if (!ReadHeader(fields, table, columns, error)) return false;
    if (rows == 0) return Fail(error, "no measurements");
    if (rows > static_cast<std::size_t>(max_measurements)) return Fail(error, "more than 1000000 measurements");
    const std::size_t n = table.names.size();
    // Sized before the loop, because ReadRow writes through pointers into these vectors.
    table.lo.resize(rows * n);
    table.hi.resize(rows * n);
    for (std::size_t r = 0; r < rows; ++r)
        if (!ReadRow(r, table, columns, &table.lo[r * n], &table.hi[r * n], error)) return false;
    table.lines.assign(rows, 0);
    return true;
}

std::string RowsNamed(std::string message) {
    constexpr std::string_view named = "data:row ";
    // Erases 9 - 4 = 5 characters, "data:", and keeps "row "; other messages pass unchanged.
    if (message.starts_with(named)) message.erase(0, named.size() - 4);
    return message;
}
