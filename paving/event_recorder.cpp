/*
 * Flattens each event into one fixed-size record and a run of intervals appended to a shared
 * array. The record keeps the index where its run starts, so replay rebuilds the boxes and
 * explained measurements by offset alone. Writing and replay must therefore agree on the order
 * within a run: X first, then the halves or the times and outputs.
 */
#include "paving/event_recorder.h"

#include "paving/across.h"

// Must come before the event's Add() calls: it notes the current end of intervals_ as the start of
// the run, and Add() flags empty boxes on the last record.
void EventRecorder::Begin(Kind kind, int number, int dim, int explained, Acceptance why) {
    records_.push_back({kind, why, 0, number, dim, explained, intervals_.size()});
}

void EventRecorder::Add(const box& b, int k) {
    if (b.empty) records_.back().empty_boxes |= static_cast<std::uint8_t>(1u << k);
    intervals_.insert(intervals_.end(), b.components, b.components + b.dim);
}

// All times, then all outputs: with dim 2 and count 3, the times sit at offsets 2 to 4 and the
// outputs at 5 to 7.
void EventRecorder::Add(const Explained& e) {
    intervals_.insert(intervals_.end(), e.times, e.times + e.count);
    intervals_.insert(intervals_.end(), e.outputs, e.outputs + e.count);
}

void EventRecorder::Pass(const box& X, int pass) {
    Begin(Kind::pass, pass, X.dim, 0);
    Add(X, 0);
}

void EventRecorder::Rejected(const box& entered, int depth) {
    Begin(Kind::rejected, depth, entered.dim, 0);
    Add(entered, 0);
}

void EventRecorder::Bisected(const box& X, const box& lower, const box& upper, int depth) {
    Begin(Kind::bisected, depth, X.dim, 0);
    Add(X, 0);
    Add(lower, 1);
    Add(upper, 2);
}

void EventRecorder::Accepted(const box& X, const Explained& explained, Acceptance why, int depth) {
    Begin(Kind::accepted, depth, X.dim, explained.count, why);
    Add(X, 0);
    Add(explained);
}

void EventRecorder::Inside(const box& X, const Explained& explained, int depth) {
    Begin(Kind::inside, depth, X.dim, explained.count);
    Add(X, 0);
    Add(explained);
}

namespace {

// Components are assigned, not constructed, so that all four fields come
// back as they were stored.
void Fill(box& b, const interval* from, bool empty) {
    for (int i = 0; i < b.dim; ++i) b.components[i] = from[i];
    b.empty = empty;
}

}  // namespace

// The three boxes are reused from event to event, so an observer must copy what it wants to keep.
void EventRecorder::ReplayTo(PavingObserver& observer) const {
    box X(1, true), lower(1, true), upper(1, true);
    for (const Record& r : records_) {
        // The three change size together, so testing X is enough.
        if (X.dim != r.dim) X = lower = upper = box(r.dim, true);
        const interval* at = intervals_.data() + r.first;
        Fill(X, at, (r.empty_boxes & 1u) != 0);
        const Explained explained{at + r.dim, at + r.dim + r.explained, r.explained};
        switch (r.kind) {
            case Kind::pass: observer.Pass(X, r.number); break;
            case Kind::rejected: observer.Rejected(X, r.number); break;
            case Kind::bisected:
                Fill(lower, at + r.dim, (r.empty_boxes & 2u) != 0);
                Fill(upper, at + 2 * r.dim, (r.empty_boxes & 4u) != 0);
                observer.Bisected(X, lower, upper, r.number);
                break;
            case Kind::accepted: observer.Accepted(X, explained, r.why, r.number); break;
            case Kind::inside: observer.Inside(X, explained, r.number); break;
        }
    }
}

std::string EventRecorder::Packed() const {
    std::string bytes;
    depth_first::Pack(bytes, records_);
    depth_first::Pack(bytes, intervals_);
    return bytes;
}

// Reads in the order Packed() wrote: records, then intervals.
EventRecorder EventRecorder::Unpacked(std::string_view bytes) {
    EventRecorder r;
    depth_first::Unpack(bytes, r.records_);
    depth_first::Unpack(bytes, r.intervals_);
    return r;
}
