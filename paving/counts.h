#pragma once

#include <algorithm>

#include "paving/events.h"

// The figures that explain a paving's work and its picture.
struct PavingCounts {
    long contractions = 0;  // boxes contracted
    long passes = 0;        // contraction passes, one black outline each
    long rejected = 0;      // boxes dropped as outside
    long accepted = 0;      // boxes accepted undetermined, for whatever reason
    long bisections = 0;
    int depth = 0;          // deepest box
    long unsplittable = 0;  // accepted at machine resolution (among `accepted`)
    long unexamined = 0;    // accepted uncontracted when a budget stopped (among `accepted`)
    long inside = 0;        // proven inside (not among `accepted`)
};

// Counts the events it hears.
class CountKeeper : public PavingObserver {
public:
    PavingCounts counts;

    void Pass(const box&, int pass) override {
        ++counts.passes;
        if (pass == 1) ++counts.contractions;
    }
    void Rejected(const box&, int depth) override {
        ++counts.rejected;
        Reach(depth);
    }
    void Bisected(const box&, const box&, const box&, int depth) override {
        ++counts.bisections;
        Reach(depth);
    }
    void Accepted(const box&, const Explained&, Acceptance why, int depth) override {
        ++counts.accepted;
        if (why == Acceptance::unsplittable) ++counts.unsplittable;
        if (why == Acceptance::unexamined) ++counts.unexamined;
        Reach(depth);
    }
    void Inside(const box&, const Explained&, int depth) override {
        ++counts.inside;
        Reach(depth);
    }

private:
    void Reach(int depth) { counts.depth = std::max(counts.depth, depth); }
};
