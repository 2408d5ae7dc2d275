#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run/frame_run.h"
#include "plot/mapping.h"
#include "tests/support/estimation_fixture.h"
#include "tests/support/interval_fields.h"

namespace {

using RunTest = EstimationTest;
using Lines = std::vector<std::string>;

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(RunTest, OtherModesDoNothing) {
    T[1] = interval(-1.0);
    for (int mode : {2, -1}) {
        ::Run(frame, P, mode);
        EXPECT_TRUE(form.canvas.calls.empty());
        EXPECT_TRUE(HasRange(P[1], {-1000, 1000, true}));
        EXPECT_TRUE(HasRange(frame.xrange, {-2, 2, true}));
        EXPECT_TRUE(HasRange(T[1], {-1, -1, false})) << "no data reset";
    }
}

TEST_F(RunTest, ModeZeroNarrowsPToTheHullsFieldByField) {
    RunLogged(frame, P, 0);
    EXPECT_FALSE(P.empty);
    EXPECT_EQ(P[1].inf, P1Hull.inf);
    EXPECT_EQ(P[1].sup, P1Hull.sup);
    EXPECT_EQ(P[1].wide, P1Hull.wide);
    EXPECT_EQ(P[2].inf, P2Hull.inf);
    EXPECT_EQ(P[2].sup, P2Hull.sup);
    EXPECT_GT(events.counts.accepted, 0);
    EXPECT_TRUE(IsSubset(P[1], interval(0, 1)) && IsSubset(P[2], interval(0, 1)));
}

// The whole paving, told as events: every accepted box lies inside the
// final P, every box contracted is decided once, one black outline is drawn
// per pass, and no path holds more than 28 bisections.
TEST_F(RunTest, WholePavingIsConsistentWithItsHull) {
    RunLogged(frame, P, 0);
    ASSERT_GT(events.accepted.size(), 0u);
    for (const auto& a : events.accepted) {
        EXPECT_TRUE(IsSubset(a.X, P));
        EXPECT_EQ(a.why, Acceptance::narrow);
    }
    EXPECT_EQ(events.counts.contractions,
              events.counts.accepted + events.counts.rejected + events.counts.bisections);
    EXPECT_EQ(YellowRectangles().size(), events.accepted.size());
    EXPECT_LE(events.counts.depth, 29);
    // Per pass an outline, per acceptance a fill.
    EXPECT_EQ(form.canvas.calls.size(), 24u * events.passes.size() + 4u * events.accepted.size());
}

TEST_F(RunTest, ModeOneDrawsTheDataPlaneAndLeavesPAlone) {
    ::Run(frame, P, 0);
    const box after_paving = P;
    interval tc_hulls[11], ym_hulls[11];
    for (int i = 0; i <= 10; ++i) {
        tc_hulls[i] = TcHull[i];
        ym_hulls[i] = YmHull[i];
    }
    form.canvas.calls.clear();
    ::Run(frame, P, 1);
    const Lines first = form.Trace();
    EXPECT_TRUE(HasRange(frame.xrange, {-1, 30, true}));
    EXPECT_TRUE(HasRange(frame.yrange, {-15, 15, true}));
    EXPECT_EQ(Excess(P, after_paving), 0.0);
    EXPECT_EQ(Excess(after_paving, P), 0.0);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_TRUE(SameFields(TcHull[i], tc_hulls[i])) << "TcHull[" << i << "]";
        EXPECT_TRUE(SameFields(YmHull[i], ym_hulls[i])) << "YmHull[" << i << "]";
    }
    // White background, then per measurement a blue outline and a hull box.
    ASSERT_EQ(first.size(), 4u + 10u * (24u + 4u));
    EXPECT_EQ(first[1], "brush_color 0xFFFFFF");
    EXPECT_EQ(first[4], "pen_color 0xFF0000");
    EXPECT_EQ(first[4 + 24 + 1], "brush_color 0xC0C0C0");
    EXPECT_EQ(first[4 + 24 + 2], "pen_color 0x800080");

    form.canvas.calls.clear();
    ::Run(frame, P, 1);
    EXPECT_EQ(form.Trace(), first) << "mode 1 changes none of what it draws";
}

TEST_F(RunTest, NothingAcceptedMarksPEmptyAndDrawsNoHullBoxes) {
    P = Box2(interval(5, 6), interval(5, 6));
    ::Run(frame, P, 0);
    EXPECT_TRUE(P.empty);
    EXPECT_TRUE(P[1].empty && P[2].empty);
    form.canvas.calls.clear();
    ::Run(frame, P, 1);
    EXPECT_EQ(form.Trace().size(), 4u + 10u * 24u);
}

// The two views of the first two presses at the window's headless size,
// call for call. Any change to the arithmetic, the paver or the frame that
// alters a picture shows up here.
TEST_F(RunTest, FirstTwoPressesDrawExactlyTheRecordedTraces) {
    PaintBox(frame, P, clWhite, clWhite, bsSolid);
    ::Run(frame, P, 0);
    EXPECT_EQ(form.Trace(), ReadLines(SIVIA_TEST_DATA "/press-1.trace"));

    form.canvas.calls.clear();
    ResetInitialBox(P);
    repere second(&form.form, -2, 2, -2, 2);
    PaintBox(second, P, clWhite, clWhite, bsSolid);
    ::Run(second, P, 1);
    EXPECT_EQ(form.Trace(), ReadLines(SIVIA_TEST_DATA "/press-2.trace"));
}

TEST_F(RunTest, FirstPressGivesTheRecordedHull) {
    ::Run(frame, P, 0);
    EXPECT_EQ(P[1].inf, 0x1.0e73c63d2dfb3p-2);
    EXPECT_EQ(P[1].sup, 0x1.c801f6acecb04p-2);
    EXPECT_EQ(P[2].inf, 0x1.af459e7756fbap-5);
    EXPECT_EQ(P[2].sup, 0x1.27cdbfb3b3c6ap-3);
}

}  // namespace
