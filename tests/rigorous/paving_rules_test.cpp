// The proven pavings' rules at their edges: boxes that cannot be split at
// machine resolution, and which parameter a model's paving splits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "paving/counts.h"
#include "model/model_paver.h"
#include "rigorous/measurement_passes.h"
#include "rigorous/paver.h"
#include "rigorous/proven_engine.h"

namespace {

using rigorous::Interval;

// Every box accepted as unsplittable, checked against the rule: along the
// side the paving would split (the widest; the first on a tie), no double
// lies strictly between its bounds and its midpoint... in short, the two
// bounds are neighbours or equal.
struct Unsplittable : PavingObserver {
    long seen = 0, wrong = 0;
    bool first_on_tie;  // the rule of both engines
    void Accepted(const box& X, const Explained&, Acceptance why, int) override {
        if (why != Acceptance::unsplittable) return;
        ++seen;
        int k = 1;
        for (int i = 2; i <= X.dim; ++i)
            if (Sup(X[i]) - Inf(X[i]) > Sup(X[k]) - Inf(X[k])) k = i;
        const double lo = Inf(X[k]), hi = Sup(X[k]);
        wrong += !(lo == hi || std::nextafter(lo, INFINITY) == hi);
    }
};

// At a precision no box reaches, a budget stops the pavings; on the way
// they meet boxes at machine resolution, counted as unsplittable, each a
// box whose widest side is two neighbouring doubles.
TEST(PavingRules, BoxesAtMachineResolutionAreCountedUnsplittable) {
    for (const bool model_engine : {false, true}) {
        CountKeeper counter;
        Unsplittable check;
        ObserverList all{&counter, &check};
        Budget budget;
        budget.max_boxes = 3000;
        if (model_engine) {
            model::Program program;
            model::CompileError error;
            ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, program, error));
            model::PaveOptions options;
            options.budget = &budget;
            model::Pave(program, BuiltInMeasurements(), {Interval(0, 1), Interval(0, 1)}, 1e-300, all, options);
        } else {
            rigorous::Pave({Interval(-1000, 1000), Interval(-1000, 1000)}, BuiltInMeasurements(), 1e-300, all, &budget);
        }
        EXPECT_EQ(budget.Reason(), StopReason::max_boxes);
        EXPECT_GT(check.seen, 50) << (model_engine ? "model" : "built-in");
        EXPECT_EQ(check.wrong, 0);
        EXPECT_EQ(counter.counts.unsplittable, check.seen);
        EXPECT_GT(counter.counts.unexamined, 0);
    }
}

// A model's paving splits its widest parameter, the first of them on a
// tie, at the midpoint, and paves the lower half first.
TEST(PavingRules, AModelSplitsItsWidestParameterTheFirstOnATie) {
    model::Program program;
    model::CompileError error;
    ASSERT_TRUE(model::Compile("a + b + c", {"a", "b", "c"}, program, error));
    // The box's sum is [0, 3]: undetermined, and nothing to contract.
    const std::vector<MeasurementRow> rows = {{0, 0, 1.4, 1.6}};
    struct Splits : PavingObserver {
        int splits = 0, ties = 0;
        void Bisected(const box& X, const box& lower, const box& upper, int) override {
            ++splits;
            int widest = 1, tied = 0;
            for (int i = 2; i <= X.dim; ++i) {
                const double w = Sup(X[i]) - Inf(X[i]), best = Sup(X[widest]) - Inf(X[widest]);
                if (w > best) widest = i, tied = 0;
                else if (w == best) ++tied;
            }
            ties += tied > 0;
            for (int i = 1; i <= X.dim; ++i) {
                const bool split = Sup(lower[i]) != Sup(X[i]);
                EXPECT_EQ(split, i == widest) << "component " << i << " at split " << splits;
                if (split) {
                    EXPECT_EQ(Sup(lower[i]), Inf(upper[i]));
                    const double c = Sup(lower[i]), w = Sup(X[i]) - Inf(X[i]);
                    EXPECT_NEAR(c, (Inf(X[i]) + Sup(X[i])) / 2, 1e-15 * w) << "at the midpoint";
                }
            }
        }
    } splits;
    Budget budget;
    budget.max_boxes = 200;
    model::PaveOptions options;
    options.budget = &budget;
    model::Pave(program, rows, {Interval(0, 1), Interval(0, 1), Interval(0, 1)}, 0.01, splits, options);
    EXPECT_GT(splits.splits, 50);
    EXPECT_GT(splits.ties, 5) << "ties met, the first of the widest split";
}

}  // namespace

namespace {

// A window's pieces cover it to exactly its ends, each piece starting where
// the last ended, where lo + (hi - lo)·k/n rounds short of hi at k = n (as
// -1.7 + 2.05·16/16 does): no time of the window is left out.
TEST(PavingRules, TimePiecesCoverTheWindowToExactlyItsUpperEnd) {
    for (const auto& [lo, hi] : {std::pair{-1.7, 0.35}, std::pair{0.3, 1.7}, std::pair{1e-300, 3e-300}})
        for (const int pieces : {3, 7, 16, 256}) {
            std::vector<rigorous::Interval> state = {rigorous::Interval(0, 1)}, joined, piece;
            rigorous::Interval t(lo, hi), y;
            std::vector<rigorous::Interval> seen;
            ASSERT_TRUE(rigorous::OverPieces(state, t, y, rigorous::Interval(0, 1), pieces, joined, piece,
                                             [&](std::vector<rigorous::Interval>&, rigorous::Interval& qt,
                                                 rigorous::Interval&) {
                                                 seen.push_back(qt);
                                                 return true;
                                             }));
            ASSERT_EQ(seen.size(), static_cast<std::size_t>(pieces));
            EXPECT_EQ(seen.front().lo, lo);
            EXPECT_EQ(seen.back().hi, hi) << lo << " to " << hi << " in " << pieces;
            for (std::size_t k = 1; k < seen.size(); ++k) EXPECT_EQ(seen[k].lo, seen[k - 1].hi);
            EXPECT_EQ(t.lo, lo);
            EXPECT_EQ(t.hi, hi);
        }
}


// A model of one parameter and one row that counts the pieces each pass
// revises the row's window in. Each revision keeps the lower half of the
// parameter, so that every pass moves it; over the whole window the
// outputs spread by `spread`·w^`power` more than at the window's middle
// (w the parameter's width), which is what sets a window's pieces.
class PiecesProbe : public rigorous::ProvenModel {
public:
    PiecesProbe(bool adaptive, double spread, int power) : adaptive_(adaptive), spread_(spread), power_(power) {}

    std::size_t ParameterCount() const override { return 1; }
    std::size_t KeptCount(int) const override { return 0; }
    bool Revise(rigorous::State& s, std::size_t, Interval&, Interval&, rigorous::ModelScratch&) const override {
        if (!passes.empty()) ++passes.back();
        s[0].hi = s[0].lo + Width(s[0]) / 2;
        return true;
    }
    Interval Enclose(const rigorous::State& s, std::size_t, const Interval& t, rigorous::ModelScratch&,
                     Inputs) const override {
        const double w = Width(s[0]);
        return Interval(0, w + Width(t) * spread_ * std::pow(w, power_));
    }
    bool PassesOverMetRows() const override { return true; }
    bool AdaptivePieces() const override { return adaptive_; }

    mutable std::vector<int> passes;  // the revisions of each pass

private:
    bool adaptive_;
    double spread_;
    int power_;
};

struct PassCounter : PavingObserver {
    const PiecesProbe& probe;
    explicit PassCounter(const PiecesProbe& p) : probe(p) {}
    void Pass(const box&, int) override { probe.passes.push_back(0); }
};

// With adaptive pieces a window takes as many pieces as its own spread of
// outputs needs, about a twentieth of the box's each, at most the pieces
// asked; the box only narrows, so within a contraction a window's count
// only grows: where the box's narrowing asks fewer (the spread falls
// faster than the box), the window keeps what it took; where it asks more,
// it takes them, up to the most. A new contraction starts again from what
// its own box needs. Without adaptive pieces every pass takes them all.
TEST(PavingRules, AWindowsPiecesNeverShrinkWithinAContraction) {
    struct Case {
        const char* what;
        bool adaptive;
        double spread;
        int power;
        double width;  // of the initial box
        int asked, first, last;
    };
    const Case cases[] = {
        {"the spread falls faster than the box", true, 0.39, 2, 1, 16, 8, 8},
        {"the same from a narrower box", true, 0.39, 2, 0.25, 16, 2, 2},
        {"the spread falls slower than the box", true, 0.039, 0, 1, 16, 1, 16},
        {"more wanted than asked", true, 10, 2, 1, 16, 16, 16},
        {"one piece asked", true, 10, 2, 1, 1, 1, 1},
        {"every piece without adaptive ones", false, 0.39, 2, 1, 16, 16, 16},
    };
    const MeasurementRow rows[] = {{0, 1, 5, 6}};
    for (const Case& c : cases) {
        const PiecesProbe probe(c.adaptive, c.spread, c.power);
        PassCounter counter(probe);
        std::vector<Interval> p = {Interval(0, c.width)}, times, outputs;
        rigorous::ContractOptions options;
        options.time_pieces = c.asked;
        ASSERT_TRUE(rigorous::Contract(probe, rows, p, times, outputs, &counter, options)) << c.what;
        const std::vector<int>& passes = probe.passes;
        ASSERT_GT(passes.size(), 5u) << c.what;
        EXPECT_EQ(passes.front(), c.first) << c.what;
        EXPECT_EQ(passes.back(), c.last) << c.what;
        for (std::size_t k = 1; k < passes.size(); ++k)
            EXPECT_GE(passes[k], passes[k - 1]) << c.what << ": pass " << k + 1 << " of " << passes.size();
    }
}

}  // namespace
