// Paving on many threads tells the events in the order one thread tells
// them, whatever the scheduling, also when the recordings waiting exceed
// their limit and tasks hand their work back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "paving/depth_first.h"
#include "paving/event_recorder.h"
#include "tests/support/event_text.h"

namespace {

struct Item {
    double lo, hi;
    int depth;
};

std::uint64_t Mix(double lo, int depth) {
    std::uint64_t h = static_cast<std::uint64_t>(lo * 1e9) * 0x9e3779b97f4a7c15ULL + static_cast<std::uint64_t>(depth);
    h ^= h >> 31;
    return h * 0xbf58476d1ce4e5b9ULL;
}

// An irregular tree decided by each box alone: some subtrees end at once,
// others run deep, as a paving's do. Its boxes carry a point, an empty
// component and an empty box now and then, which a replay must keep.
void Step(Item& item, PavingObserver& observer, std::vector<Item>& halves) {
    box X(2, true);
    X[1] = interval(item.lo, item.hi);
    X[2] = interval(item.depth);
    X.empty = item.depth % 7 == 0;
    const std::uint64_t h = Mix(item.lo, item.depth);
    for (int pass = 1; pass <= static_cast<int>(h % 3) + 1; ++pass) observer.Pass(X, pass);
    if (item.depth > 3 && h % 9 == 0) {
        observer.Rejected(X, item.depth);
        return;
    }
    const interval times[2] = {interval(item.lo, item.hi), interval(1.5)};
    interval outputs[2] = {interval(-item.hi, item.lo), interval(2, 3)};
    outputs[1].empty = true;
    const Explained e{times, outputs, 2};
    if (item.depth >= 17 || (item.depth > 5 && h % 13 == 0)) {
        if (h % 2 == 0) observer.Inside(X, e, item.depth);
        else observer.Accepted(X, e, static_cast<Acceptance>(h % 3), item.depth);
        return;
    }
    const double c = (item.lo + item.hi) / 2;
    box lower = X, upper = X;
    lower[1] = interval(item.lo, c);
    upper[1] = interval(c, item.hi);
    observer.Bisected(X, lower, upper, item.depth);
    halves.push_back({item.lo, c, item.depth + 1});
    halves.push_back({c, item.hi, item.depth + 1});
}

std::string Paved(int threads, std::size_t buffer_limit = depth_first::default_buffer_limit, bool spill = true) {
    EventText out;
    depth_first::Pave(Item{0, 1, 1}, Step, out, threads, buffer_limit, spill);
    return out.text;
}

TEST(DepthFirst, ManyThreadsTellTheEventsOfOne) {
    const std::string one = Paved(1);
    ASSERT_GT(std::count(one.begin(), one.end(), '\n'), 10000) << "a tree big enough to be shared";
    for (int threads : {2, 3, 8}) EXPECT_TRUE(Paved(threads) == one) << threads << " threads";
}

// Over the limit, recordings wait in a file; without one, tasks hand their
// work back. Either way the order holds.
TEST(DepthFirst, OverTheBufferLimitRecordingsSpillOrTasksHandTheirWorkBackAndTheOrderHolds) {
    const std::string one = Paved(1);
    for (bool spill : {true, false})
        for (std::size_t limit : {std::size_t{1}, std::size_t{200000}})
            for (int threads : {2, 8})
                EXPECT_TRUE(Paved(threads, limit, spill) == one)
                    << threads << " threads, limit " << limit << (spill ? ", spilled" : ", held");
}

TEST(DepthFirst, ARecordingReplaysEveryFieldAsStored) {
    EventText direct, replayed;
    EventRecorder recorder;
    ObserverList both{&direct, &recorder};
    depth_first::Pave(Item{0, 1, 1}, Step, both, 1);
    recorder.ReplayTo(replayed);
    EXPECT_EQ(replayed.text, direct.text);
}

}  // namespace
