#pragma once

#include "interval/interval.h"

// An n-dimensional vector of intervals, numbered from 1, with a flag of its
// own for the empty set. Copies are deep; components are always copied by
// plain assignment, so they keep their `wide` flag even with equal bounds.
//
// Boxes of up to two components keep them in an inline buffer, so copying
// the boxes of a paving never touches the heap; larger ones allocate.
class box {
public:
    interval* components;
    bool empty;
    int dim;

    box(int dim, bool wide);
    box(const box& source);
    ~box();

    // The source arrives as a copy, so assigning a box to itself is safe.
    box& operator=(box source);

    interval& operator[](int i) { return components[i - 1]; }
    const interval& operator[](int i) const { return components[i - 1]; }

private:
    static constexpr int inline_capacity = 2;
    interval inline_components_[inline_capacity];

    void Allocate(int n);
    void Release();
};

// Index of the widest component, the lowest on a tie.
int Widest(const box& b);
double MaxWidth(const box& b);

// Splits component k at its centre; the centre belongs to both halves.
void BisectAlong(const box& b, box& left, box& right, int k);
void Bisect(const box& b, box& left, box& right);

// An empty box is a subset of every box.
bool IsSubset(const box& a, const box& b);

// How far the bounds of a reach outside those of b; 0 when a is inside b.
double Excess(const box& a, const box& b);
