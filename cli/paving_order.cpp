/*
 * Checks that the events told by the segments of a paving fit together into one depth-first paving
 * that leaves no box out. SegmentCheck follows a single segment: Next numbers an event, Pass opens
 * a box or goes on with it, and a decision (rejected, accepted, inside or bisected) closes it,
 * while a stack holds the halves still due. A box that this stack cannot account for is noted as a
 * need. PavingOrder takes the segments from first to last and matches their needs with the boxes
 * left by those before.
 */
#include "cli/paving_order.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// More boxes waiting than any paving leaves (a tree deeper than doubles
// can halve): a segment that claims so many is refused, not kept.
constexpr std::size_t max_waiting = std::size_t{1} << 20;

bool Same(const interval& a, const interval& b) { return Inf(a) == Inf(b) && Sup(a) == Sup(b); }

bool Within(const box& inner, const box& outer) {
    if (inner.dim != outer.dim) return false;
    for (int i = 0; i < inner.dim; ++i)
        if (!(Inf(outer.components[i]) <= Inf(inner.components[i]) && Sup(inner.components[i]) <= Sup(outer.components[i])))
            return false;
    return true;
}

// The digest of a box's bounds: equal for equal boxes (a zero of either
// sign is one zero).
QByteArray Key(const box& b) {
    // Only the dimension and the bounds are hashed, not the empty flag, so the methods below call
    // Bounded before they take a key.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&](double v) {
        if (v == 0) v = 0;
        char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        hash.addData(QByteArrayView(bytes, sizeof bytes));
    };
    add(b.dim);
    for (int i = 0; i < b.dim; ++i) add(Inf(b.components[i])), add(Sup(b.components[i]));
    return hash.result();
}

// The two halves of `X` split at one point of one side, the lower first.
bool Halves(const box& X, const box& lower, const box& upper) {
    // The split point need not be the middle: [0,4]x[0,2] may become [0,1]x[0,2] and [1,4]x[0,2].
    // A second side that differs is refused, as are two halves that both equal the box.
    if (lower.dim != X.dim || upper.dim != X.dim) return false;
    int split = -1;
    for (int i = 0; i < X.dim; ++i) {
        const interval &x = X.components[i], &l = lower.components[i], &u = upper.components[i];
        if (Same(l, x) && Same(u, x)) continue;
        if (split >= 0) return false;
        split = i;
        if (!(Inf(l) == Inf(x) && Sup(l) == Inf(u) && Sup(u) == Sup(x) && Inf(x) < Sup(l) && Sup(l) < Sup(x)))
            return false;
    }
    return split >= 0;
}

std::string Event(long n) { return "event " + std::to_string(n); }
// Where a segment ends.
std::string After(long n) { return n == 0 ? "with no event" : "after " + Event(n); }

}  // namespace

// Has to come before the call for the event itself, since Fail names the event by this number and
// text. Events count from 1.
void SegmentCheck::Next(std::string_view line) {
    ++events_;
    line_.assign(line.substr(0, 40));
    if (line.size() > 40) line_ += "...";
}

// Keeps the first fault only, as later ones may just follow from it. Returns false so that a check
// can return it directly.
bool SegmentCheck::Fail(const std::string& what) {
    if (fault_.empty()) fault_ = Event(events_) + " ('" + line_ + "'): " + what;
    return false;
}

bool SegmentCheck::Bounded(const box& b) {
    if (b.empty) return Fail("an empty box, which no paving tells");
    for (int i = 0; i < b.dim; ++i) {
        const interval& x = b.components[i];
        if (!std::isfinite(x.inf) || !std::isfinite(x.sup)) return Fail("a bound that is not a finite number");
        if (x.empty || !(Inf(x) <= Sup(x))) return Fail("a side whose lower bound is above its upper one");
    }
    return true;
}

void SegmentCheck::Pass(const box& X, int pass) {
    if (!fault_.empty() || !Bounded(X)) return;
    if (open_) {
        if (pass != passes_ + 1)
            Fail("pass " + std::to_string(pass) + " after pass " + std::to_string(passes_) + " of the same box");
        else if (!Within(X, last_)) Fail("a pass on a box outside the one of the pass before");
        last_ = X;
        passes_ = pass;
        return;
    }
    // A box begins: the one its parent's bisection left next, or, with
    // nothing left in this segment, one a segment before left.
    if (pass != 1) {
        Fail("pass " + std::to_string(pass) + " where a box's first pass is due");
        return;
    }
    // The box has to be the top of the stack. With an empty stack it becomes a need, whose depth
    // of 0 means unknown until the decision tells it; real depths start at 1.
    const QByteArray key = Key(X);
    if (stack_.empty()) {
        if (needs_.size() >= max_waiting) {
            Fail("more boxes taken from the segments before than a paving leaves");
            return;
        }
        needs_.push_back({0, key, events_});
        need_ = needs_.size() - 1;
        depth_ = 0;
    } else {
        if (stack_.back().key != key) {
            Fail("not the box the paving has next (the half that " + Event(stack_.back().event) + " left)");
            return;
        }
        depth_ = stack_.back().depth;
        stack_.pop_back();
    }
    // Remembers the stack's size without this box and the deepest level decided so far. When the
    // stack is back to that size after a decision, everything below this box is paved.
    subtrees_.push_back({stack_.size(), deepest_, 0});
    entered_ = X;
    last_ = X;
    passes_ = 1;
    open_ = true;
}

bool SegmentCheck::Decide(const box& X, int depth, bool rejected) {
    if (!fault_.empty() || !Bounded(X)) return false;
    if (!open_) return Fail("a decision on a box that had no pass");
    // A rejected box is told as it entered, before any pass narrowed it, so it must equal the
    // first one; any other decision is about what the last pass left.
    if (rejected ? Key(X) != Key(entered_) : !Within(X, last_))
        return Fail(rejected ? "a rejected box that is not the box as it entered" : "a box decided outside its last pass");
    if (depth_ == 0) {
        if (depth < 1) return Fail("a box at depth 0");
        needs_[need_].depth = depth;
    } else if (depth != depth_) {
        return Fail("a box at depth " + std::to_string(depth) + ", where its parent left it at depth " +
                    std::to_string(depth_));
    }
    subtrees_.back().depth = depth;
    if (depth > deepest_) deepest_ = depth, deepest_event_ = events_;
    open_ = false;
    return true;
}

void SegmentCheck::Rejected(const box& entered, int depth) {
    if (Decide(entered, depth, true)) Close();
}

void SegmentCheck::Accepted(const box& X, const Explained& explained, Acceptance, int depth) {
    if (!Decide(X, depth, false)) return;
    for (int i = 0; i < explained.count; ++i) {
        const interval &t = explained.times[i], &y = explained.outputs[i];
        // Outputs may be infinite but not NaN; times have to be finite.
        if (!std::isfinite(t.inf) || !std::isfinite(t.sup) || std::isnan(y.inf) || std::isnan(y.sup)) {
            Fail("a bound of what it explains that is not a number (or an unbounded time)");
            return;
        }
        if (!(Inf(t) <= Sup(t) && Inf(y) <= Sup(y))) {
            Fail("a window of what it explains whose lower bound is above its upper one");
            return;
        }
    }
    Close();
}

void SegmentCheck::Inside(const box& X, const Explained& explained, int depth) {
    Accepted(X, explained, Acceptance::narrow, depth);
}

void SegmentCheck::Bisected(const box& X, const box& lower, const box& upper, int depth) {
    if (!Decide(X, depth, false) || !Bounded(lower) || !Bounded(upper)) return;
    if (!Halves(X, lower, upper)) {
        Fail("halves that are not the box split at one point of one side, the lower one first");
        return;
    }
    if (stack_.size() + 2 > max_waiting) {
        Fail("more boxes waiting than a paving leaves");
        return;
    }
    // The upper half goes in first, so the lower one is on top and is the next box due.
    stack_.push_back({depth + 1, Key(upper), events_});
    stack_.push_back({depth + 1, Key(lower), events_});
    Close();
}

// After a decision: the pavings it ends, its box's and those of the boxes
// whose last half it was.
void SegmentCheck::Close() {
    // Holds only what the latest decision ended, innermost first. If a box at depth 1 is bisected
    // and both halves are rejected, the first rejection ends depth 2 alone and the second ends
    // depth 2 and then depth 1.
    endings_.clear();
    while (!subtrees_.empty() && subtrees_.back().stack_size == stack_.size()) {
        endings_.push_back({subtrees_.back().depth, subtrees_.back().deepest_before});
        subtrees_.pop_back();
    }
}

void SegmentCheck::End() {
    if (fault_.empty() && open_)
        fault_ = "after " + Event(events_) + ": its events end before the box of pass " + std::to_string(passes_) +
                 " is decided";
}

// Returns an empty string when the segment fits. Segments have to come in order, because stack_
// carries the waiting boxes from one to the next; after a fault it may be partly popped.
std::string PavingOrder::Take(int segment, const SegmentCheck& check) {
    for (const SegmentCheck::Waiting& need : check.Needs()) {
        if (stack_.empty()) {
            // Where the paving begins, or begins again on the same box (one
            // way of leaving measurements out after another).
            if (need.depth != 1)
                return Event(need.event) + ": a box at depth " + std::to_string(need.depth) +
                       " where the paving has none left but its first box";
            if (root_.isEmpty()) root_ = need.key;
            if (need.key != root_) return Event(need.event) + ": not the paving's first box, where it has no other left";
            continue;
        }
        if (stack_.back().key != need.key || stack_.back().depth != need.depth)
            return Event(need.event) + ": not the box the paving has next";
        stack_.pop_back();
    }
    const long last = check.Events();
    if (segment < segments_ - 1) {
        // The top's events before the slot, then the slot's whole paving.
        const std::vector<SegmentCheck::Ending>& endings = check.Endings();
        // The last decision must end a box at the slot's depth, and nothing that deep may have
        // been decided before that box began. With slots at depth 3, endings at depths 5, 4 and 3
        // pass if the one at 3 has a deepest_before of 2 or less.
        const bool slot = std::any_of(endings.begin(), endings.end(), [&](const SegmentCheck::Ending& e) {
            return e.depth == slot_depth_ && e.deepest_before < slot_depth_;
        });
        if (!slot)
            return After(last) + ": it does not end with the whole paving of its slot (a box at depth " +
                   std::to_string(slot_depth_) + ")";
    } else if (check.Deepest() >= slot_depth_) {
        return Event(check.DeepestEvent()) + ": a box at depth " + std::to_string(check.Deepest()) +
               " in the last segment, which holds only boxes above the slots (depth " + std::to_string(slot_depth_) +
               ")";
    }
    if (stack_.size() + check.Leaves().size() > max_waiting)
        return After(last) + ": more boxes waiting than a paving leaves";
    // On top of what earlier segments left, in the same order, so the next segment starts with the
    // last of these.
    stack_.insert(stack_.end(), check.Leaves().begin(), check.Leaves().end());
    return {};
}

// To be called after the last segment was taken: a box still on the stack is one that no segment
// paved.
std::string PavingOrder::End(const SegmentCheck& last) {
    if (stack_.empty()) return {};
    return After(last.Events()) + ": " + std::to_string(stack_.size()) +
           (stack_.size() == 1 ? " box the paving left is" : " boxes the paving left are") + " never paved";
}
