/*
 * Paints each paving event into the shared frame as it arrives, so later boxes cover earlier ones;
 * inside_ carries boxes from Inside() to Finish(), which has to run last.
 */
#include "plot/frame_drawer.h"

box FrameDrawer::Projection(const box& X) const {
    box b(2, true);
    b[1] = X[horizontal_];
    b[2] = vertical_ > 0 ? X[vertical_] : frame_.yrange;
    // Copied from X because a component left out of the projection may be the empty one.
    b.empty = X.empty;
    return b;
}

void FrameDrawer::Pass(const box& X, int) {
    if (X.dim > 2) return;
    // Also true for a two-component box with swapped axes, such as (2, 1).
    if (Projected()) {
        OutlineProjection(frame_, Projection(X), clBlack, psSolid, 1, 2);
        return;
    }
    OutlineProjection(frame_, X, clBlack, psSolid, 1, 2);
}

void FrameDrawer::Inside(const box& X, const Explained&, int) {
    PaintBox(frame_, Projected() ? Projection(X) : X, clGreen, clGreen, bsSolid);
    // Stored already projected, so Finish() paints them unchanged.
    if (X.dim > 2 && inside_.size() < max_kept_inside) inside_.push_back(Projection(X));
}

void FrameDrawer::Finish() {
    for (const box& b : inside_) PaintBox(frame_, b, clGreen, clGreen, bsSolid);
    // A second call then repaints nothing.
    inside_.clear();
}

void FrameDrawer::Accepted(const box& X, const Explained&, Acceptance, int) {
    PaintBox(frame_, Projected() ? Projection(X) : X, clYellow, clYellow, bsSolid);
}
