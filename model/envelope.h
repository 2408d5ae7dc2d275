#pragma once

#include <vector>

#include "estimation/events.h"
#include "estimation/measurements.h"
#include "model/program.h"
#include "model/proven_ops.h"

// The model's envelope over the accepted boxes of a paving, measurement by
// measurement: each time window cut into slices, and for each slice the
// hull of the model's proven enclosure over every accepted and inside box
// and the slice's times. It shows, beside each measurement box, the band
// of outputs the boxes kept can predict there.
namespace model {

class EnvelopeKeeper : public PavingObserver {
public:
    static constexpr int slices = 8;  // a window with width; a point time is one slice

    EnvelopeKeeper(const Program& program, MeasurementRows measurements);

    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    // Empties the envelope, for a new paving.
    void Reset();

    struct Slice {
        Interval t, y;  // y empty while no box has been accepted
    };
    // The slices of measurement i (from 0), in time order.
    const std::vector<Slice>& Of(int i) const { return slices_[static_cast<std::size_t>(i)]; }
    int Count() const { return static_cast<int>(slices_.size()); }

private:
    void Widen(const box& X);

    const Program& program_;
    std::vector<std::vector<Slice>> slices_;
    std::vector<Interval> values_;
};

}  // namespace model
