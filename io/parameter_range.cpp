/*
 * Splits the text at its first equals sign and its one comma, then checks the pieces; the caller's
 * range is assigned only once all of them pass.
 */
#include "io/parameter_range.h"

#include <cctype>
#include <cmath>

#include "io/number_text.h"

namespace {

bool Identifier(std::string_view s) {
    // The cast matters: isalpha is undefined for a negative char.
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

bool Bound(std::string_view text, double& v) { return ParseNumber(text, v) && std::isfinite(v); }

}  // namespace

bool ParseParameterRange(std::string_view text, ParameterRange& range) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = text.substr(0, equals), bounds = text.substr(equals + 1);
    const std::size_t comma = bounds.find(',');
    // Exactly one comma: "a=1" and "a=1,2,3" both fail.
    if (comma == std::string_view::npos || bounds.find(',', comma + 1) != std::string_view::npos) return false;
    ParameterRange r{std::string(name), 0, 0};
    // Equal bounds pass, so "a=2,2" is a range of one point.
    if (!Identifier(name) || !Bound(bounds.substr(0, comma), r.lo) || !Bound(bounds.substr(comma + 1), r.hi) ||
        !(r.lo <= r.hi))
        return false;
    range = std::move(r);
    return true;
}
