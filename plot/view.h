#pragma once

#include <optional>

#include "interval/box.h"
#include "paving/measurements.h"

// World windows: what a plane shows, x from x1 to x2, y from y1 to y2.
struct View {
    double x1, x2, y1, y2;
};

// The window's two planes: the parameter plane and the data plane.
inline constexpr View parameter_plane{-2, 2, -2, 2};
inline constexpr View data_plane{-1, 30, -15, 15};

// The view of a hull with a margin of a twentieth of each side; a side of
// no width gets one of its own (a millionth of its place, at least 1e-6).
View WithMargin(const View& hull);

// The one way a view is fitted to what a plane shows: the hull of the
// rectangles added, with the margin of WithMargin; nothing when none was
// added or the hull is not finite.
class ViewFitter {
public:
    void Add(const View& r);
    std::optional<View> Fitted() const;

private:
    std::optional<View> hull_;
};

// The hull of the accepted boxes on the plotted components `horizontal` and
// `vertical` (numbered from 1; a vertical 0 plots one component against the
// whole height, left at the parameter plane's); nothing when none is
// accepted.
std::optional<View> FittedToBoxes(const box& hull, int horizontal = 1, int vertical = 2);

// The measurement boxes.
View FittedToMeasurements(MeasurementRows measurements);
