/*
 * Writes the events of a paving as single lines of text and replays such lines to another
 * observer. Each writer method builds the six leading fields with Head, appends its intervals and
 * hands the line to the sink without a line feed. ReplayEventLine reads the fields in the same
 * order through Fields, whose `ok` flag gathers failures, and calls the observer after the whole
 * line has been accepted. A change to the field order on one side needs the same change on the
 * other.
 */
#include "io/event_lines.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "floats/float_text.h"

namespace {

// Each field brings its own leading space, so Head ends without one and the pieces join directly.
void Append(std::string& line, double v) {
    line += ' ';
    line += floats::HexDigits(v);
}

void Append(std::string& line, const interval& x) {
    // Takes the stored fields, not Inf and Sup, so a point's line carries its unused `sup` too,
    // such as -999 for a default interval.
    Append(line, x.inf);
    Append(line, x.sup);
    line += ' ';
    line += x.wide ? '1' : '0';
    line += x.empty ? '1' : '0';
}

std::string Head(char kind, int number, int why, int dim, int explained, int empty_boxes) {
    return std::string(1, kind) + ' ' + std::to_string(number) + ' ' + std::to_string(why) + ' ' + std::to_string(dim) +
           ' ' + std::to_string(explained) + ' ' + std::to_string(empty_boxes);
}

void Append(std::string& line, const box& b) {
    for (int i = 0; i < b.dim; ++i) Append(line, b.components[i]);
}

// All the times come first, then all the outputs. The count in Head is the length of each list, so
// the reader knows where one ends and the other starts.
void Append(std::string& line, const Explained& e) {
    for (int i = 0; i < e.count; ++i) Append(line, e.times[i]);
    for (int i = 0; i < e.count; ++i) Append(line, e.outputs[i]);
}

// Reads the space-separated fields of a line, front to back.
struct Fields {
    std::string_view rest;
    bool ok = true;

    // A missing field clears `ok` and yields an empty view. Reading on after a failure is
    // therefore harmless, and callers may test `ok` once after several reads.
    std::string_view Next() {
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        std::string_view field = rest.substr(0, end);
        rest.remove_prefix(end);
        if (field.empty()) ok = false;
        return field;
    }
    // The number must fill the whole field and lie in [lo, hi]. A value out of range is still
    // returned, so `ok` has to be checked before the result is used.
    long Whole(long lo, long hi) {
        const std::string_view f = Next();
        long v = 0;
        const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
        if (r.ec != std::errc() || r.ptr != f.data() + f.size() || v < lo || v > hi) ok = false;
        return v;
    }
    // Strips the sign and an optional 0x before the digits are read. The sign is put back by
    // negation, which keeps a negative zero negative.
    double Hex() {
        std::string_view f = Next();
        bool negative = !f.empty() && f.front() == '-';
        if (negative) f.remove_prefix(1);
        if (f.size() > 2 && f[0] == '0' && (f[1] == 'x' || f[1] == 'X')) f.remove_prefix(2);
        double v = 0;
        if (!floats::ReadHexDigits(f, v)) ok = false;
        return negative ? -v : v;
    }
    interval Interval() {
        interval x;
        x.inf = Hex();
        x.sup = Hex();
        const std::string_view flags = Next();
        if (flags.size() != 2 || (flags[0] != '0' && flags[0] != '1') || (flags[1] != '0' && flags[1] != '1')) ok = false;
        else {
            x.wide = flags[0] == '1';
            x.empty = flags[1] == '1';
        }
        return x;
    }
};

// These limits cap what a line may ask for; the boxes are allocated from `dim` before any of their
// intervals are read.
constexpr int max_dim = 64;
constexpr long max_explained = 100000000;

}  // namespace

void EventLineWriter::Pass(const box& X, int pass) {
    std::string line = Head('P', pass, 0, X.dim, 0, X.empty ? 1 : 0);
    Append(line, X);
    sink_(line);
}

void EventLineWriter::Rejected(const box& entered, int depth) {
    std::string line = Head('R', depth, 0, entered.dim, 0, entered.empty ? 1 : 0);
    Append(line, entered);
    sink_(line);
}

void EventLineWriter::Bisected(const box& X, const box& lower, const box& upper, int depth) {
    // One bit for each empty box: 1 for X, 2 for lower, 4 for upper. With both halves empty the
    // field is 6, and the replay finds box k by testing 1 << k.
    std::string line =
        Head('S', depth, 0, X.dim, 0, (X.empty ? 1 : 0) | (lower.empty ? 2 : 0) | (upper.empty ? 4 : 0));
    Append(line, X);
    Append(line, lower);
    Append(line, upper);
    sink_(line);
}

void EventLineWriter::Accepted(const box& X, const Explained& explained, Acceptance why, int depth) {
    std::string line = Head('A', depth, static_cast<int>(why), X.dim, explained.count, X.empty ? 1 : 0);
    Append(line, X);
    Append(line, explained);
    sink_(line);
}

void EventLineWriter::Inside(const box& X, const Explained& explained, int depth) {
    std::string line = Head('I', depth, 0, X.dim, explained.count, X.empty ? 1 : 0);
    Append(line, X);
    Append(line, explained);
    sink_(line);
}

bool ReplayEventLine(std::string_view line, PavingObserver& observer) {
    Fields f{line};
    const std::string_view kind = f.Next();
    // The upper limits all fit an int, so these narrowing casts lose nothing once `ok` holds.
    const int number = static_cast<int>(f.Whole(0, 1 << 30));
    const int why = static_cast<int>(f.Whole(0, 2));
    const int dim = static_cast<int>(f.Whole(1, max_dim));
    const int count = static_cast<int>(f.Whole(0, max_explained));
    const int empty_boxes = static_cast<int>(f.Whole(0, 7));
    if (!f.ok || kind.size() != 1) return false;
    const int boxes = kind[0] == 'S' ? 3 : 1;
    const bool explains = kind[0] == 'A' || kind[0] == 'I';
    if (std::string_view("PRSAI").find(kind[0]) == std::string_view::npos || (!explains && count != 0)) return false;
    std::vector<box> b(static_cast<std::size_t>(boxes), box(dim, true));
    for (int k = 0; k < boxes; ++k) {
        for (int i = 0; i < dim; ++i) b[static_cast<std::size_t>(k)].components[i] = f.Interval();
        b[static_cast<std::size_t>(k)].empty = (empty_boxes & (1 << k)) != 0;
    }
    std::vector<interval> times, outputs;
    // Testing `ok` in the loop ends it at the first missing field, so a short line that claims a
    // huge count does not fill memory.
    for (int i = 0; i < count && f.ok; ++i) times.push_back(f.Interval());
    for (int i = 0; i < count && f.ok; ++i) outputs.push_back(f.Interval());
    // Leftover text, even one trailing space, rejects the line.
    if (!f.ok || !f.rest.empty()) return false;
    // Only points into the two vectors, so an observer must copy the intervals it wants to keep
    // after the call.
    const Explained explained{times.data(), outputs.data(), count};
    switch (kind[0]) {
        case 'P': observer.Pass(b[0], number); break;
        case 'R': observer.Rejected(b[0], number); break;
        case 'S': observer.Bisected(b[0], b[1], b[2], number); break;
        case 'A': observer.Accepted(b[0], explained, static_cast<Acceptance>(why), number); break;
        case 'I': observer.Inside(b[0], explained, number); break;
    }
    return true;
}
