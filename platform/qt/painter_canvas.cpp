#include "platform/qt/painter_canvas.h"

#include <QColor>
#include <QtMath>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

QColor ToQColor(TColor color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

void PainterCanvas::SetDevice(QPaintDevice* device) {
    End();
    device_ = device;
}

void PainterCanvas::End() {
    if (painter_.isActive()) painter_.end();
}

QPainter& PainterCanvas::Painter() {
    if (!painter_.isActive() && device_ != nullptr) {
        painter_.begin(device_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(Qt::NoPen);
        // Logical size; a margin keeps clipped edges off the visible area.
        const qreal ratio = device_->devicePixelRatioF();
        const QSize logical(qCeil(device_->width() / ratio), qCeil(device_->height() / ratio));
        bounds_ = QRect(QPoint(-2, -2), logical + QSize(4, 4));
        if (on_begin) on_begin();
    }
    return painter_;
}

void PainterCanvas::Fill(QRect area, TColor color) {
    QPainter& painter = Painter();
    if (!painter.isActive()) return;
    area = area.intersected(bounds_);
    if (area.isEmpty()) return;
    painter.fillRect(area, ToQColor(color));
    ++fill_count_;
}

void PainterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return;
    // Held within the visible area before QRect sees it: QRect's width is
    // an int, and the far corners of a box can be two billion apart.
    auto clampX = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -8, bounds_.right() + 8)); };
    auto clampY = [&](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -8, bounds_.bottom() + 8)); };
    Painter();
    const int l = clampX(left), r = clampX(right), t = clampY(top), b = clampY(bottom);
    const QRect area(QPoint(l, t), QPoint(r - 1, b - 1));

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
    if (left == l) Fill(QRect(l, t, w, b - t), pen);
    if (right == r) Fill(QRect(r - w, t, w, b - t), pen);
    if (top == t) Fill(QRect(l, t, r - l, w), pen);
    if (bottom == b) Fill(QRect(l, b - w, r - l, w), pen);
}

void PainterCanvas::MoveTo(int x, int y) {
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
void PainterCanvas::StampRun(int x, int y, int count_x, int count_y, int width) {
    const int offset = (width - 1) / 2;
    Fill(QRect(x - offset, y - offset, count_x + width - 1, count_y + width - 1), Pen.GetColor());
}

void PainterCanvas::LineTo(int x, int y) {
    const int x0 = x_, y0 = y_;
    x_ = x;
    y_ = y;
    if (Pen.GetStyle() == psClear) return;
    const int w = std::max(1, Pen.GetWidth());
    Painter();

    const std::int64_t dx = static_cast<std::int64_t>(x) - x0, dy = static_cast<std::int64_t>(y) - y0;
    if (dx == 0 && dy == 0) return;  // only the end pixel, which is left out
    // Ranges held to the visible area: a horizontal or vertical run is one
    // fill, whatever its length.
    const std::int64_t lo_x = bounds_.left() - w, hi_x = bounds_.right() + w;
    const std::int64_t lo_y = bounds_.top() - w, hi_y = bounds_.bottom() + w;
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
