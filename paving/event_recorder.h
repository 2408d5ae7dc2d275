#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paving/events.h"

// Events kept as they came, to be told later to another observer exactly
// as they were told here: every interval with its four fields as stored,
// every box with its empty flag. A paving run on many threads records each
// part's events and replays them in the order one thread would have told
// them.
class EventRecorder : public PavingObserver {
public:
    void Pass(const box& X, int pass) override;
    void Rejected(const box& entered, int depth) override;
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override;
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    // Tells `observer` every event recorded, in order.
    void ReplayTo(PavingObserver& observer) const;

    // The recording as bytes, for another process of the same program, and
    // back: told from there, the events are exactly those recorded here.
    std::string Packed() const;
    static EventRecorder Unpacked(std::string_view bytes);

    std::size_t Events() const { return records_.size(); }
    // What the recording holds, roughly, in bytes.
    std::size_t Bytes() const { return records_.size() * sizeof(Record) + intervals_.size() * sizeof(interval); }

private:
    enum class Kind : std::uint8_t { pass, rejected, bisected, accepted, inside };
    struct Record {
        Kind kind;
        Acceptance why;
        std::uint8_t empty_boxes;  // bit k: the k-th box of the event is empty
        int number;                // the pass, or the depth
        int dim;
        int explained;             // measurements explained
        std::size_t first;         // its first interval
    };

    void Begin(Kind kind, int number, int dim, int explained, Acceptance why = Acceptance::narrow);
    void Add(const box& b, int k);
    void Add(const Explained& e);

    std::vector<Record> records_;
    std::vector<interval> intervals_;
};
