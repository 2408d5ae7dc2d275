/*
 * Keeps two running hulls per parameter, one of all boxes heard and one of the proven inside ones,
 * and reads each bracket off the gap between them.
 */
#include "rigorous/ranges.h"

#include "rigorous/boxes.h"

namespace rigorous {
namespace {

Interval Of(const box& X, std::size_t i) {
    return Bounds(X[static_cast<int>(i) + 1]);
}

}  // namespace

void RangeKeeper::Grow(std::size_t dim) {
    // Never shrinks, so hulls already gathered survive; new components start empty.
    if (outer_.size() >= dim) return;
    outer_.resize(dim, Empty());
    inside_.resize(dim, Empty());
}

void RangeKeeper::Accepted(const box& X, const Explained&, Acceptance, int) {
    Grow(static_cast<std::size_t>(X.dim));
    for (std::size_t i = 0; i < outer_.size(); ++i) outer_[i] = Hull(outer_[i], Of(X, i));
}

void RangeKeeper::Inside(const box& X, const Explained&, int) {
    Grow(static_cast<std::size_t>(X.dim));
    for (std::size_t i = 0; i < outer_.size(); ++i) {
        outer_[i] = Hull(outer_[i], Of(X, i));
        inside_[i] = Hull(inside_[i], Of(X, i));
    }
}

Ranges RangeKeeper::Brackets() const {
    Ranges r(outer_.size());
    for (std::size_t i = 0; i < outer_.size(); ++i) {
        // With no inside box, nothing says any solution exists.
        const bool known = !IsEmpty(inside_[i]);
        // Accepted [0, 1] and inside [2, 3] give outer [0, 3] and inside [2, 3]: the minimum lies
        // in [0, 2], the maximum in [3, 3].
        r[i].min = {outer_[i].lo, known ? inside_[i].lo : infinity};
        r[i].max = {known ? inside_[i].hi : -infinity, outer_[i].hi};
    }
    return r;
}

}  // namespace rigorous
