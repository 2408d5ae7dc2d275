#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>

#include "interval/box.h"
#include "interval/interval.h"

// The paving as a stream of events. Every engine (the estimation's own and
// the proven one) reports what it does through this one vocabulary, and
// draws nothing: whoever wants a picture, a count, a hull, a progress line
// or a list of boxes listens.

// Why a box was accepted without being decided either way.
enum class Acceptance : std::uint8_t {
    narrow,        // narrower than the precision before its contraction
    unsplittable,  // its widest side holds no double strictly inside: machine resolution
    unexamined,    // left waiting when a budget stopped the paving; never contracted
};

// What an accepted box can explain, per measurement (index 0 for the first):
// the times and predicted outputs its contraction left. For an unexamined
// box, the measured times and outputs themselves, which enclose them.
struct Explained {
    const interval* times;
    const interval* outputs;
    int count;
};

// `depth` counts the box among the nested ones: 1 for the initial box, one
// more for each bisection above it.
class PavingObserver {
public:
    virtual ~PavingObserver() = default;

    // A contraction pass begins on X as it stands; `pass` is 1 for the first
    // pass of a contraction.
    virtual void Pass(const box& /*X*/, int /*pass*/) {}

    // `entered` (the box as it came) holds no consistent vector.
    virtual void Rejected(const box& /*entered*/, int /*depth*/) {}

    // X, as its contraction left it, is split into the two halves, which are
    // paved next, lower half first.
    virtual void Bisected(const box& /*X*/, const box& /*lower*/, const box& /*upper*/, int /*depth*/) {}

    // X is accepted as undetermined.
    virtual void Accepted(const box& /*X*/, const Explained& /*explained*/, Acceptance /*why*/, int /*depth*/) {}

    // Every vector of X is proven to explain the measurements: X is accepted
    // at once, whatever its width. Only the proven engine says so.
    virtual void Inside(const box& /*X*/, const Explained& /*explained*/, int /*depth*/) {}
};

// Events from elsewhere, told again: a recording, or the parts of a paving
// merged.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void ReplayTo(PavingObserver& observer) const = 0;
};

// Tells every observer added, in the order added.
class ObserverList : public PavingObserver {
public:
    ObserverList() = default;
    ObserverList(std::initializer_list<PavingObserver*> observers) {
        for (PavingObserver* o : observers) Add(o);
    }

    // nullptr is ignored; more than `capacity` observers is a programming
    // error, stopped here rather than one listener left silently deaf.
    void Add(PavingObserver* observer) {
        if (observer == nullptr) return;
        assert(size_ < capacity);
        if (size_ < capacity) observers_[size_++] = observer;
    }

    void Pass(const box& X, int pass) override {
        for (int i = 0; i < size_; ++i) observers_[i]->Pass(X, pass);
    }
    void Rejected(const box& entered, int depth) override {
        for (int i = 0; i < size_; ++i) observers_[i]->Rejected(entered, depth);
    }
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override {
        for (int i = 0; i < size_; ++i) observers_[i]->Bisected(X, lower, upper, depth);
    }
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override {
        for (int i = 0; i < size_; ++i) observers_[i]->Accepted(X, explained, why, depth);
    }
    void Inside(const box& X, const Explained& explained, int depth) override {
        for (int i = 0; i < size_; ++i) observers_[i]->Inside(X, explained, depth);
    }

private:
    static constexpr int capacity = 8;
    PavingObserver* observers_[capacity] = {};
    int size_ = 0;
};
