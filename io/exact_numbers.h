#pragma once

#include <string>

// Numbers that must read back exactly, written the same in every locale.

// A hex float as C's %a writes it in the C locale: "0x1.8p+1", "-0x0p+0".
std::string HexFloat(double v);

// 17 significant digits, as %.17g writes it in the C locale.
std::string Decimal17(double v);
