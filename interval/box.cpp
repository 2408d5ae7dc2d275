/*
 * Holds a vector of intervals, in the object itself up to inline_capacity components and on the
 * heap beyond, and provides the measuring, splitting and comparing of boxes. Components are
 * indexed from 1 through operator[] and from 0 in the raw array.
 */
#include "interval/box.h"

void box::Allocate(int n) {
    if (n > inline_capacity) {
        components = new interval[n];
        return;
    }
    components = inline_components_;
    // Inline storage may hold values from an earlier use, so it is reset.
    for (int i = 0; i < n; ++i) components[i] = interval();
}

void box::Release() {
    if (components != inline_components_) delete[] components;
    // Pointing back at the inline storage keeps a second Release from deleting the array again.
    components = inline_components_;
}

box::box(int dim, bool wide) : components(nullptr), empty(false), dim(dim) {
    Allocate(dim);
    for (int i = 0; i < dim; ++i) components[i].wide = wide;
}

box::box(const box& source) : components(nullptr), empty(source.empty), dim(source.dim) {
    Allocate(dim);
    for (int i = 0; i < dim; ++i) components[i] = source.components[i];
}

box::~box() { Release(); }

box& box::operator=(box source) {
    // Storage is replaced only when the dimension changes; source is already a separate copy, so
    // assigning a box to itself works.
    if (source.dim != dim) {
        Release();
        Allocate(source.dim);
    }
    dim = source.dim;
    empty = source.empty;
    for (int i = 0; i < dim; ++i) components[i] = source.components[i];
    return *this;
}

// Needs at least one component. The first wins a tie: widths 1, 3, 3 give 2.
int Widest(const box& b) {
    int best = 1;
    double best_width = Width(b[1]);
    for (int i = 2; i <= b.dim; ++i) {
        if (Width(b[i]) > best_width) {
            best = i;
            best_width = Width(b[i]);
        }
    }
    return best;
}

double MaxWidth(const box& b) { return Width(b[Widest(b)]); }

void BisectAlong(const box& b, box& left, box& right, int k) {
    left = b;
    right = b;
    const double c = Center(b[k]);
    // SetSup does nothing on a point, so a point component splits into two
    // copies of itself.
    SetSup(left[k], c);
    // Both halves keep c as a bound, so no gap opens between them.
    SetInf(right[k], c);
}

void Bisect(const box& b, box& left, box& right) { BisectAlong(b, left, right, Widest(b)); }

bool IsSubset(const box& a, const box& b) {
    if (a.empty) return true;
    if (b.empty) return false;
    for (int i = 1; i <= a.dim; ++i) {
        if (!IsSubset(a[i], b[i])) return false;
    }
    return true;
}

// The farthest any bound of a lies outside b: [0, 5] against [1, 3] gives max(2, 1) = 2.
double Excess(const box& a, const box& b) {
    if (IsSubset(a, b)) return 0;
    double r = 0;
    for (int i = 1; i <= a.dim; ++i) {
        double m = 0;
        if (Sup(a[i]) > Sup(b[i])) m = Max(m, Sup(a[i]) - Sup(b[i]));
        if (Inf(a[i]) < Inf(b[i])) m = Max(m, Inf(b[i]) - Inf(a[i]));
        r = Max(r, m);
    }
    return r;
}
