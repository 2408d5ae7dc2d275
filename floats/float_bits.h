#pragma once

#include <cstdint>
#include <cstring>

// A double's 64 bits and back, for the C++ libraries that have no
// std::bit_cast; compilers turn the copy into a register move.
inline std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline double DoubleOf(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
