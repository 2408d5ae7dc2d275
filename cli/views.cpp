/*
 * Finds the smallest window around the data, then widens it with WithMargin.
 */
#include "cli/views.h"

#include <algorithm>

std::optional<View> FittedToBoxes(const box& hull, int horizontal, int vertical) {
    // With `vertical` 0 the last test is skipped, as components count from 1.
    if (hull.empty || hull[horizontal].empty || (vertical > 0 && hull[vertical].empty)) return std::nullopt;
    const bool two = vertical > 0;
    View v = WithMargin({Inf(hull[horizontal]), Sup(hull[horizontal]), two ? Inf(hull[vertical]) : 0,
                         two ? Sup(hull[vertical]) : 0});
    // One component against the whole height: the height stays the plane's.
    if (!two) v.y1 = parameter_plane.y1, v.y2 = parameter_plane.y2;
    return v;
}

// Needs at least one row, since the first seeds all four bounds. Rows with t in [1, 2] and [3, 5]
// give x from 1 to 5 before the margin.
View FittedToMeasurements(MeasurementRows measurements) {
    View v{measurements[0].t1, measurements[0].t2, measurements[0].y1, measurements[0].y2};
    for (const MeasurementRow& m : measurements) {
        v.x1 = std::min(v.x1, m.t1);
        v.x2 = std::max(v.x2, m.t2);
        v.y1 = std::min(v.y1, m.y1);
        v.y2 = std::max(v.y2, m.y2);
    }
    return WithMargin(v);
}
