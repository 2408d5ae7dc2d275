// A part's events as lines of text read back to the events themselves,
// every field as stored: what merging parts rests on.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "io/event_lines.h"
#include "tests/support/event_text.h"

namespace {

// Boxes of the awkward kinds: a point, an empty component, infinite and
// subnormal bounds, a negative zero, and an empty box.
std::vector<box> AwkwardBoxes() {
    const double inf = std::numeric_limits<double>::infinity();
    box a(2, true);
    a[1] = interval(0.1, 0.3);
    a[2] = interval(2.5);  // a point: `wide` clear, `sup` left as stored
    box b(3, true);
    b[1] = interval(-inf, inf);
    b[2] = interval(std::numeric_limits<double>::denorm_min(), 1e308);
    b[3] = interval(-0.0, 0.0);
    b[3].empty = true;
    box c = a;
    c.empty = true;
    return {a, b, c};
}

TEST(EventLines, EveryEventReadsBackFieldForField) {
    EventText direct, replayed;
    std::vector<std::string> lines;
    EventLineWriter writer([&](const std::string& line) { lines.push_back(line); });
    ObserverList both{&direct, &writer};
    const std::vector<box> boxes = AwkwardBoxes();
    interval times[2] = {interval(1, 2), interval(3)};
    interval outputs[2] = {interval(-1, 1), interval(0.5, 0.75)};
    outputs[1].empty = true;
    const Explained explained{times, outputs, 2};
    for (const box& X : boxes) {
        both.Pass(X, 3);
        both.Rejected(X, 7);
        both.Bisected(X, boxes[2].dim == X.dim ? boxes[2] : X, X, 8);
        both.Accepted(X, explained, Acceptance::unsplittable, 9);
        both.Inside(X, explained, 10);
    }
    for (const std::string& line : lines) EXPECT_TRUE(ReplayEventLine(line, replayed)) << line;
    EXPECT_EQ(replayed.text, direct.text);
}

TEST(EventLines, WhatIsNotAnEventIsRefused) {
    PavingObserver nobody;
    for (const char* line : {"", "P", "X 1 0 1 0 0 0x1p+0 0x1p+0 10", "P 1 0 1 0 0 1p+0 1p+0 10 extra",
                             "P 1 0 2 0 0 1p+0 1p+0 10", "P 1 0 1 0 0 1p+0 1p+0 12", "P 1 0 1 3 0 1p+0 1p+0 10",
                             "A 1 5 1 0 0 1p+0 1p+0 10", "P -1 0 1 0 0 1p+0 1p+0 10"})
        EXPECT_FALSE(ReplayEventLine(line, nobody)) << "'" << line << "'";
    EXPECT_TRUE(ReplayEventLine("P 1 0 1 0 0 1p+0 1p+0 10", nobody));
}

}  // namespace
