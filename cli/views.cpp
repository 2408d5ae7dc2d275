#include "cli/views.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double margin = 0.05;

void Widen(double& lo, double& hi) {
    double side = hi - lo;
    if (!(side > 0)) side = std::max(1e-6, 1e-6 * std::fabs(lo));
    lo -= margin * side;
    hi += margin * side;
}

}  // namespace

std::optional<View> FittedToBoxes(const box& hull, int horizontal, int vertical) {
    if (hull.empty || hull[horizontal].empty || (vertical > 0 && hull[vertical].empty)) return std::nullopt;
    View v{Inf(hull[horizontal]), Sup(hull[horizontal]), -2, 2};
    Widen(v.x1, v.x2);
    if (vertical > 0) {
        v.y1 = Inf(hull[vertical]);
        v.y2 = Sup(hull[vertical]);
        Widen(v.y1, v.y2);
    }
    return v;
}

View FittedToMeasurements(MeasurementRows measurements) {
    View v{measurements[0].t1, measurements[0].t2, measurements[0].y1, measurements[0].y2};
    for (const MeasurementRow& m : measurements) {
        v.x1 = std::min(v.x1, m.t1);
        v.x2 = std::max(v.x2, m.t2);
        v.y1 = std::min(v.y1, m.y1);
        v.y2 = std::max(v.y2, m.y2);
    }
    Widen(v.x1, v.x2);
    Widen(v.y1, v.y2);
    return v;
}
