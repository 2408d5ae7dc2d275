#pragma once

#include <QByteArray>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "interval/box.h"
#include "paving/events.h"

// What a merge replays is checked for being events one depth-first paving
// can give, whatever digest the parts carry: every bound finite (the
// outputs an accepted box explains may be unbounded, never NaN); each box
// paved as its parent's bisection left it, its passes numbered from 1, each
// on a box within the one before, then one decision (rejected as it
// entered; accepted, inside or bisected within its last pass); the two
// halves of a bisection adjacent, together the box, the lower one paved
// first; and each segment of a split paving the top's events before its
// slot followed by that slot's whole paving, the last segment the rest of
// the top, so that the segments in order pave every box the paving leaves.
//
// Each segment is checked alone as its part is read (SegmentCheck), leaving
// what it takes from the segments before it and what it leaves to those
// after it; PavingOrder then joins the segments in order. Boxes are
// compared by a digest of their bounds, so that what is kept per segment
// is small.

// One segment's events, told one by one: Next with the event's line, then
// the event itself.
class SegmentCheck : public PavingObserver {
public:
    // A box waiting for its turn: its depth, the digest of its bounds, and
    // the event that left (or, in `needs`, took) it.
    struct Waiting {
        int depth;
        QByteArray key;
        long event;
    };

    void Next(std::string_view line);
    // After the segment's last event.
    void End();

    void Pass(const box& X, int pass) override;
    void Rejected(const box& entered, int depth) override;
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override;
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    // The first fault, as "event N ('...'): what"; empty while none.
    const std::string& Fault() const { return fault_; }
    long Events() const { return events_; }

    // What the segments before it must have left, in the order taken.
    const std::vector<Waiting>& Needs() const { return needs_; }
    // What it leaves to the segments after it, the next box last.
    const std::vector<Waiting>& Leaves() const { return stack_; }

    // The boxes whose paving ends with the segment, the innermost first:
    // each one's depth, and the depth of the deepest box decided before it
    // began (0 for none).
    struct Ending {
        int depth;
        int deepest_before;
    };
    const std::vector<Ending>& Endings() const { return endings_; }
    // The deepest box decided, and the first event that decided one so deep.
    int Deepest() const { return deepest_; }
    long DeepestEvent() const { return deepest_event_; }

private:
    bool Fail(const std::string& what);
    bool Bounded(const box& b);
    bool Decide(const box& X, int depth, bool rejected);
    void Close();

    std::string fault_;
    long events_ = 0;
    std::string line_;  // the head of the event being told, for the messages

    std::vector<Waiting> stack_;
    std::vector<Waiting> needs_;
    struct Subtree {
        std::size_t stack_size;  // the stack when its box began: its paving ends when the stack is so again
        int deepest_before;
        int depth;
    };
    std::vector<Subtree> subtrees_;
    std::vector<Ending> endings_;
    int deepest_ = 0;
    long deepest_event_ = 0;

    // The box being paved, between its first pass and its decision.
    bool open_ = false;
    int passes_ = 0;
    int depth_ = 0;          // where it lies; 0 when a segment before gave it
    std::size_t need_ = 0;   // its place in needs_ when so
    box entered_{1, true};
    box last_{1, true};
};

// The segments of a paving joined in order. `slot_depth`: the depth of the
// slots of the split.
class PavingOrder {
public:
    PavingOrder(int slot_depth, int segments) : slot_depth_(slot_depth), segments_(segments) {}

    // Segment `segment`, the next in order: empty, or what is wrong, as
    // "event N: what" (or "after event N: what").
    std::string Take(int segment, const SegmentCheck& check);
    // Once the last segment is taken: empty, or what is wrong with it.
    std::string End(const SegmentCheck& last);

private:
    int slot_depth_;
    int segments_;
    std::vector<SegmentCheck::Waiting> stack_;
    QByteArray root_;
};
