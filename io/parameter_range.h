#pragma once

#include <string>
#include <string_view>

// A parameter's initial range as text, NAME=LO,HI: the name an identifier
// (a letter or _, then letters, digits or _), the bounds numbers as the data
// files write them (io/number_text.h), finite, LO at most HI.
struct ParameterRange {
    std::string name;
    double lo = 0, hi = 0;
};

bool ParseParameterRange(std::string_view text, ParameterRange& range);
