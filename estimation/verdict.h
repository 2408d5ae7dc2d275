#pragma once

#include <cstdint>

// The outcome of a contraction.
class verdict {
public:
    enum code : std::uint8_t {
        inside = 0,        // every vector of the box is consistent (never returned)
        outside = 1,       // no vector of the box is consistent; the box is marked empty
        undetermined = 2,  // the fixed point was reached without deciding
    };

    verdict() : value_(undetermined) {}
    verdict(code value) : value_(value) {}

    code value() const { return value_; }
    friend bool operator==(verdict a, verdict b) { return a.value_ == b.value_; }
    friend bool operator!=(verdict a, verdict b) { return a.value_ != b.value_; }

private:
    code value_;
};

constexpr verdict::code inside = verdict::inside;
constexpr verdict::code outside = verdict::outside;
constexpr verdict::code undetermined = verdict::undetermined;
