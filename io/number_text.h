#pragma once

#include <string_view>

// Numbers as text, read the same in every locale and by every reader of
// the system (command lines and CSV alike): an optional sign, then a
// decimal with a point and an optional exponent, or a hex float (0x1.8p3);
// the whole text and nothing else. One sign at most: "--5" and "+-2" are
// not numbers. Infinities and NaN are read as such; callers that want a
// finite number check it.
bool ParseNumber(std::string_view text, double& value);

// The text without the spaces, tabs and line ends around it, as the
// controls and the command line take a typed value.
std::string_view WithoutBlanks(std::string_view text);
