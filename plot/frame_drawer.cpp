#include "plot/frame_drawer.h"

void FrameDrawer::Pass(const box& X, int) { OutlineProjection(frame_, X, clBlack, psSolid, 1, 2); }

void FrameDrawer::Inside(const box& X, const Explained&, int) { PaintBox(frame_, X, clGreen, clGreen, bsSolid); }

void FrameDrawer::Accepted(const box& X, const Explained&, Acceptance, int) {
    PaintBox(frame_, X, clYellow, clYellow, bsSolid);
}
