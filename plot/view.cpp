/*
 * Fits world windows to boxes or to measurements. Both fitting functions give rectangles to a
 * ViewFitter, which grows their hull and returns it with a margin, or nothing when there is no
 * finite hull. FittedToMeasurements then falls back on the data plane, while FittedToBoxes passes
 * the nothing on.
 */
#include "plot/view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double margin = 0.05;

void Widen(double& lo, double& hi) {
    double side = hi - lo;
    // Keeps the window from having no extent: at 3 the side counts as 3e-6, and each bound moves
    // out by 1.5e-7.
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

void ViewFitter::Add(const View& r) {
    if (!hull_) {
        hull_ = r;
        return;
    }
    hull_->x1 = std::min(hull_->x1, r.x1);
    hull_->x2 = std::max(hull_->x2, r.x2);
    hull_->y1 = std::min(hull_->y1, r.y1);
    hull_->y2 = std::max(hull_->y2, r.y2);
}

std::optional<View> ViewFitter::Fitted() const {
    // Testing the differences also refuses finite bounds whose distance overflows.
    if (!hull_ || !std::isfinite(hull_->x2 - hull_->x1) || !std::isfinite(hull_->y2 - hull_->y1)) return std::nullopt;
    return WithMargin(*hull_);
}

std::optional<View> FittedToBoxes(const box& hull, int horizontal, int vertical) {
    if (hull.empty || hull[horizontal].empty || (vertical > 0 && hull[vertical].empty)) return std::nullopt;
    const bool two = vertical > 0;
    ViewFitter fitter;
    // A single component gets a height of 0 to 0, finite so that Fitted accepts it, and replaced
    // below.
    fitter.Add({Inf(hull[horizontal]), Sup(hull[horizontal]), two ? Inf(hull[vertical]) : 0,
                two ? Sup(hull[vertical]) : 0});
    std::optional<View> v = fitter.Fitted();
    // One component against the whole height: the height stays the plane's.
    if (v && !two) v->y1 = parameter_plane.y1, v->y2 = parameter_plane.y2;
    return v;
}

View FittedToMeasurements(MeasurementRows measurements) {
    ViewFitter fitter;
    for (const MeasurementRow& m : measurements) fitter.Add({m.t1, m.t2, m.y1, m.y2});
    return fitter.Fitted().value_or(data_plane);
}
