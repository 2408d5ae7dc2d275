#pragma once

#include <vector>

#include "paving/events.h"
#include "paving/measurements.h"
#include "model/program.h"
#include "model/proven_ops.h"

// The model's envelope over the accepted boxes of a paving, measurement by
// measurement: each time window cut into slices, and for each slice the
// hull of the model's proven enclosure over every accepted and inside box
// and the slice's times. It shows, beside each measurement box, the band
// of outputs the boxes kept can predict there. Over a whole span of
// times too, in as many slices: the predicted band between and beyond the
// measurements, where point times leave the windows without width.
namespace model {

class EnvelopeKeeper : public PavingObserver {
public:
    static constexpr int slices = 8;         // a window with width; a point time is one slice
    static constexpr int band_slices = 160;  // the span, when there is one

    // `span`: the times of the band (empty: no band).
    EnvelopeKeeper(const Program& program, MeasurementRows measurements, Interval span = rigorous::Empty());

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
    // The band over the span, in time order; none without a span.
    const std::vector<Slice>& Band() const { return band_; }

private:
    void Widen(const box& X);

    const Program& program_;
    std::vector<std::vector<Slice>> slices_;
    std::vector<Slice> band_;
    std::vector<Interval> values_;
};

}  // namespace model
