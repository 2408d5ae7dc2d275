// Paving on many threads tells the events in the order one thread tells
// them, whatever the scheduling, also when the recordings waiting exceed
// their limit and tasks hand their work back; a budget's time up or its
// interruption ends the telling at once, however far the threads ran ahead.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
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

std::string Paved(int threads, const depth_first::Buffers& buffers = {}) {
    EventText out;
    depth_first::Pave(Item{0, 1, 1}, Step, out, threads, nullptr, buffers);
    return out.text;
}

TEST(DepthFirst, ManyThreadsTellTheEventsOfOne) {
    const std::string one = Paved(1);
    ASSERT_GT(std::count(one.begin(), one.end(), '\n'), 10000) << "a tree big enough to be shared";
    for (int threads : {2, 3, 8}) EXPECT_TRUE(Paved(threads) == one) << threads << " threads";
}

// Over the limit, recordings wait in a file; without one, or with the file
// at its own limit, tasks hand their work back. Either way the order holds.
TEST(DepthFirst, OverTheBufferLimitRecordingsSpillOrTasksHandTheirWorkBackAndTheOrderHolds) {
    const std::string one = Paved(1);
    for (bool spill : {true, false})
        for (std::size_t limit : {std::size_t{1}, std::size_t{200000}})
            for (std::size_t file : {depth_first::default_file_limit, std::size_t{300000}})
                for (int threads : {2, 8})
                    EXPECT_TRUE(Paved(threads, {limit, spill, file}) == one)
                        << threads << " threads, limit " << limit << (spill ? ", spilled" : ", held") << ", file "
                        << file;
}

TEST(DepthFirst, ARecordingReplaysEveryFieldAsStored) {
    EventText direct, replayed;
    EventRecorder recorder;
    ObserverList both{&direct, &recorder};
    depth_first::Pave(Item{0, 1, 1}, Step, both, 1);
    recorder.ReplayTo(replayed);
    EXPECT_EQ(replayed.text, direct.text);
}

// The step as the engines take it with a budget: once the budget is spent,
// a box is accepted unexamined (told here with nothing explained, which
// the tree's own acceptances never are).
struct Spending {
    SharedBudget& budget;
    void operator()(Item& item, PavingObserver& observer, std::vector<Item>& halves) const {
        if (!budget.Spent()) return Step(item, observer, halves);
        box X(2, true);
        X[1] = interval(item.lo, item.hi);
        X[2] = interval(item.depth);
        observer.Accepted(X, Explained{nullptr, nullptr, 0}, Acceptance::unexamined, item.depth);
    }
};

// Hears a paving as text and, at its `at`-th event, does `then` once; counts
// the boxes' widths and what comes after.
struct Listener : EventText {
    std::size_t at;
    std::function<void()> then;
    std::size_t events = 0;
    std::size_t examined_after = 0;     // events past the `at`-th, but the budget's acceptances
    std::size_t unexamined = 0;         // the budget's acceptances
    std::size_t examined_later = 0;     // events told after one of those
    std::size_t prefix = std::string::npos;  // the text before the first of those
    double covered = 0;                 // the widths of the boxes decided

    Listener(std::size_t at_event, std::function<void()> action) : at(at_event), then(std::move(action)) {}

    void Heard(bool budget) {
        if (budget && unexamined++ == 0) prefix = text.size();
        if (!budget && unexamined > 0) ++examined_later;
        if (!budget && events > at) ++examined_after;
        if (++events == at) then();
    }
    void Leaf(const box& X) { covered += X[1].sup - X[1].inf; }

    void Pass(const box& X, int pass) override {
        Heard(false);
        EventText::Pass(X, pass);
    }
    void Rejected(const box& X, int depth) override {
        Heard(false);
        Leaf(X);
        EventText::Rejected(X, depth);
    }
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override {
        Heard(false);
        EventText::Bisected(X, lower, upper, depth);
    }
    void Accepted(const box& X, const Explained& e, Acceptance why, int depth) override {
        Heard(e.count == 0);
        Leaf(X);
        EventText::Accepted(X, e, why, depth);
    }
    void Inside(const box& X, const Explained& e, int depth) override {
        Heard(false);
        Leaf(X);
        EventText::Inside(X, e, depth);
    }
};

constexpr std::size_t told_before = 3000;

struct Buffered {
    int threads;
    depth_first::Buffers buffers;
    const char* what;
};
const Buffered cases[] = {
    {2, {}, "2 threads"},
    {8, {}, "8 threads"},
    {4, {1, true, depth_first::default_file_limit}, "4 threads, every block spilled"},
    {4, {1, false, 0}, "4 threads, tasks handing their work back"},
};

// What the telling was until it ended early: the events of one thread, in
// its order, up to some box, then only boxes accepted unexamined, which
// with those decided before cover the whole box.
void ExpectOneThreadsPavingCutShort(const Listener& heard, const std::string& one, const char* what) {
    EXPECT_GT(heard.events, told_before) << what;
    const std::string told = heard.text.substr(0, heard.prefix);
    EXPECT_TRUE(one.compare(0, told.size(), told) == 0) << what << ": not one thread's events, in its order";
    EXPECT_LT(told.size(), one.size()) << what;
    EXPECT_EQ(heard.examined_later, 0u) << what << ": a box examined after one accepted unexamined";
    EXPECT_EQ(heard.covered, 1.0) << what << ": the boxes decided do not cover the box once";
}

// Its time up while the threads have recorded far beyond what is told, the
// paving ends at the block being told: the boxes one thread would still
// hold there are accepted unexamined, and nothing recorded beyond is told.
TEST(DepthFirst, ItsTimeUpThePavingEndsAtTheBlockBeingToldWithTheBoxesWaitingAccepted) {
    const std::string one = Paved(1);
    ASSERT_GT(std::count(one.begin(), one.end(), '\n'), static_cast<long>(told_before + 4 * depth_first::block_events));
    for (const Buffered& c : cases) {
        Budget budget;
        budget.seconds = 0.3;
        budget.Start();
        SharedBudget shared(&budget);
        // The time runs out while the events are told.
        Listener heard(told_before, [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
        depth_first::Pave(Item{0, 1, 1}, Spending{shared}, heard, c.threads, &shared, c.buffers);
        EXPECT_EQ(budget.Reason(), StopReason::timeout) << c.what;
        EXPECT_LT(heard.examined_after, depth_first::block_events) << c.what << ": told beyond the block being told";
        EXPECT_GT(heard.unexamined, 0u) << c.what;
        ExpectOneThreadsPavingCutShort(heard, one, c.what);
    }
}

// Through the overtime after its time, what the threads had done is still
// told, each box whole or accepted unexamined: a paving whose threads were
// done in time tells one thread's events and is not stopped.
TEST(DepthFirst, ThroughItsOvertimeWhatTheThreadsHadDoneIsStillTold) {
    const std::string one = Paved(1);
    for (const Buffered& c : cases) {
        Budget budget;
        budget.seconds = 0.3;
        budget.overtime = 60;
        budget.Start();
        SharedBudget shared(&budget);
        Listener heard(told_before, [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
        depth_first::Pave(Item{0, 1, 1}, Spending{shared}, heard, c.threads, &shared, c.buffers);
        EXPECT_EQ(heard.covered, 1.0) << c.what;
        const std::string told = heard.text.substr(0, heard.prefix);
        EXPECT_TRUE(one.compare(0, told.size(), told) == 0) << c.what;
        if (heard.unexamined == 0) {
            EXPECT_TRUE(heard.text == one) << c.what;
            EXPECT_EQ(budget.Reason(), StopReason::none) << c.what;
        }
    }
}

// Interrupted, the paving ends within the block being told and tells
// nothing more: its outputs are thrown away.
TEST(DepthFirst, InterruptedThePavingEndsWithinTheBlockBeingTold) {
    const std::string one = Paved(1);
    for (const Buffered& c : cases) {
        std::atomic<bool> stop{false};
        Budget budget;
        budget.interrupt = &stop;
        budget.Start();
        SharedBudget shared(&budget);
        Listener heard(told_before, [&] { stop = true; });
        depth_first::Pave(Item{0, 1, 1}, Spending{shared}, heard, c.threads, &shared, c.buffers);
        EXPECT_EQ(budget.Reason(), StopReason::interrupted) << c.what;
        EXPECT_LT(heard.events, told_before + depth_first::block_events) << c.what << ": told beyond the block being told";
        EXPECT_EQ(heard.unexamined, 0u) << c.what;
        EXPECT_TRUE(one.compare(0, heard.text.size(), heard.text) == 0) << c.what;
    }
}

// A budget of time that does not run out changes nothing.
TEST(DepthFirst, ABudgetThatLastsTellsTheEventsOfOneThread) {
    const std::string one = Paved(1);
    for (const Buffered& c : cases) {
        std::atomic<bool> stop{false};
        Budget budget;
        budget.seconds = 3600;
        budget.interrupt = &stop;
        budget.Start();
        SharedBudget shared(&budget);
        EventText out;
        depth_first::Pave(Item{0, 1, 1}, Spending{shared}, out, c.threads, &shared, c.buffers);
        EXPECT_TRUE(out.text == one) << c.what;
        EXPECT_EQ(budget.Reason(), StopReason::none) << c.what;
    }
}

}  // namespace
