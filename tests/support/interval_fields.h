#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "interval/box.h"
#include "interval/interval.h"

// The four fields as stored: the rules under test are about exactly which
// double lands in which field.
inline bool SameFields(const interval& a, const interval& b) {
    return a.inf == b.inf && a.sup == b.sup && a.wide == b.wide && a.empty == b.empty;
}

// The expected value of an interval that is not empty, read through Inf and
// Sup: a point when lo == hi.
struct Range {
    double lo;
    double hi;
    bool wide;
};

inline ::testing::AssertionResult HasRange(const interval& x, const Range& r) {
    if (x.empty) return ::testing::AssertionFailure() << "is empty";
    if (x.wide != r.wide) return ::testing::AssertionFailure() << "wide is " << x.wide;
    if (Inf(x) != r.lo || Sup(x) != r.hi)
        return ::testing::AssertionFailure()
               << "is [" << Inf(x) << ", " << Sup(x) << "], expected [" << r.lo << ", " << r.hi << "]";
    return ::testing::AssertionSuccess();
}

inline std::ostream& operator<<(std::ostream& os, const interval& x) {
    os.precision(17);
    return os << "{inf " << x.inf << ", sup " << x.sup << ", wide " << x.wide << ", empty " << x.empty
              << "}";
}

// An interval with its four fields set as given. Returned by value, so a
// copy (if the compiler makes one) would clear `wide` on equal bounds: build
// such values in place instead.
inline interval Raw(double inf, double sup, bool wide, bool empty) {
    interval x;
    x.inf = inf;
    x.sup = sup;
    x.wide = wide;
    x.empty = empty;
    return x;
}

inline interval Empty(double inf, double sup) { return Raw(inf, sup, true, true); }

// A two-dimensional box of the given components, stored by assignment.
inline box Box2(const interval& a, const interval& b) {
    box r(2, true);
    r[1] = a;
    r[2] = b;
    return r;
}
