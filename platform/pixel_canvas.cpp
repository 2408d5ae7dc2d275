#include "platform/pixel_canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

bool PixelCanvas::Ready() {
    int width = 0, height = 0;
    if (!Begin(width, height)) return false;
    // A margin keeps clipped edges off the visible area.
    left_ = -2;
    top_ = -2;
    right_ = width + 1;
    bottom_ = height + 1;
    return true;
}

void PixelCanvas::Fill(PixelRect area, TColor color) {
    if (!Ready()) return;
    const std::int64_t x1 = std::max<std::int64_t>(area.x, left_);
    const std::int64_t y1 = std::max<std::int64_t>(area.y, top_);
    const std::int64_t x2 = std::min<std::int64_t>(static_cast<std::int64_t>(area.x) + area.width - 1, right_);
    const std::int64_t y2 = std::min<std::int64_t>(static_cast<std::int64_t>(area.y) + area.height - 1, bottom_);
    if (area.width <= 0 || area.height <= 0 || x1 > x2 || y1 > y2) return;
    FillPixels({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2 - x1 + 1), static_cast<int>(y2 - y1 + 1)},
               color);
    ++fill_count_;
}

void PixelCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return;
    Ready();
    // Held within the visible area before any width is formed: the far
    // corners of a box can be two billion apart.
    auto clampX = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -8, right_ + 8)); };
    auto clampY = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -8, bottom_ + 8)); };
    const int l = clampX(left), r = clampX(right), t = clampY(top), b = clampY(bottom);
    const PixelRect area{l, t, r - l, b - t};

    if (Brush.GetStyle() == bsSolid) Fill(area, Brush.GetColor());
    if (Pen.GetStyle() == psClear || Pen.GetWidth() <= 0) return;
    const int w = Pen.GetWidth();
    // The frame lies inside the area along its edges; where the frame
    // does not fit, it is the whole area. Edges clamped away stay unseen.
    if (2 * static_cast<std::int64_t>(w) >= right - left || 2 * static_cast<std::int64_t>(w) >= bottom - top) {
        Fill(area, Pen.GetColor());
        return;
    }
    const TColor pen = Pen.GetColor();
    if (left == l) Fill({l, t, w, b - t}, pen);
    if (right == r) Fill({r - w, t, w, b - t}, pen);
    if (top == t) Fill({l, t, r - l, w}, pen);
    if (bottom == b) Fill({l, b - w, r - l, w}, pen);
}

void PixelCanvas::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

namespace {

struct Span {
    int first;
    int last;
};

// The coordinates from `from` toward `to`, `to` left out, held to [lo, hi].
Span VisibleRun(std::int64_t from, std::int64_t to, std::int64_t lo, std::int64_t hi) {
    const std::int64_t a = std::max(to > from ? from : to + 1, lo);
    const std::int64_t b = std::min(to > from ? to - 1 : from, hi);
    return {static_cast<int>(a), static_cast<int>(b)};
}

}  // namespace

// count_x by count_y pixels from (x, y), each stamped as a width-wide square.
void PixelCanvas::StampRun(int x, int y, int count_x, int count_y, int width) {
    const int offset = (width - 1) / 2;
    Fill({x - offset, y - offset, count_x + width - 1, count_y + width - 1}, Pen.GetColor());
}

void PixelCanvas::LineTo(int x, int y) {
    const int x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    if (Pen.GetStyle() == psClear) return;
    const int w = std::max(1, Pen.GetWidth());
    Ready();

    const std::int64_t dx = static_cast<std::int64_t>(x) - x0, dy = static_cast<std::int64_t>(y) - y0;
    if (dx == 0 && dy == 0) return;  // only the end pixel, which is left out
    // Ranges held to the visible area: a horizontal or vertical run is one
    // fill, whatever its length.
    const std::int64_t lo_x = left_ - w, hi_x = right_ + w;
    const std::int64_t lo_y = top_ - w, hi_y = bottom_ + w;
    if (dy == 0) {
        if (y0 < lo_y || y0 > hi_y) return;
        const Span run = VisibleRun(x0, x, lo_x, hi_x);
        if (run.first <= run.last) StampRun(run.first, y0, run.last - run.first + 1, 1, w);
        return;
    }
    if (dx == 0) {
        if (x0 < lo_x || x0 > hi_x) return;
        const Span run = VisibleRun(y0, y, lo_y, hi_y);
        if (run.first <= run.last) StampRun(x0, run.first, 1, run.last - run.first + 1, w);
        return;
    }

    // Any other slope: step along the major axis; the minor coordinate of
    // step i is i·minor/major rounded half up. Only the steps whose major
    // coordinate is visible are taken.
    const bool x_major = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = x_major ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = x_major ? std::llabs(dy) : std::llabs(dx);
    const int major_step = (x_major ? dx : dy) > 0 ? 1 : -1;
    const int minor_step = (x_major ? dy : dx) > 0 ? 1 : -1;
    const std::int64_t start = x_major ? x0 : y0;
    const std::int64_t lo = x_major ? lo_x : lo_y, hi = x_major ? hi_x : hi_y;
    std::int64_t first = major_step > 0 ? lo - start : start - hi;
    std::int64_t last = major_step > 0 ? hi - start : start - lo;
    first = std::max<std::int64_t>(first, 0);
    last = std::min<std::int64_t>(last, major - 1);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t along = start + major_step * i;
        const std::int64_t across = (x_major ? y0 : x0) + minor_step * ((2 * i * minor + major) / (2 * major));
        const std::int64_t px = x_major ? along : across, py = x_major ? across : along;
        if (px < lo_x || px > hi_x || py < lo_y || py > hi_y) continue;
        StampRun(static_cast<int>(px), static_cast<int>(py), 1, 1, w);
    }
}
