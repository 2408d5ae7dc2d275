#include "plot/view.h"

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

View WithMargin(const View& hull) {
    View v = hull;
    Widen(v.x1, v.x2);
    Widen(v.y1, v.y2);
    return v;
}
