#include "pictures/axes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/custom_form.h"
#include "platform/null_canvas.h"
#include "plot/mapping.h"

Decoration LayOutAxes(const AxesRequest& r, const Margins& m) {
    Decoration d;
    d.margins = m;
    d.width = m.left + r.plot_width + m.right;
    d.height = m.top + r.plot_height + m.bottom;

    // The frame's own mapping, so that a tick lands on the pixel where a box
    // bound of the same value does.
    NullCanvas nothing;
    CanvasForm plot(nothing, r.plot_width, r.plot_height);
    const repere frame(&plot, r.view.x1, r.view.x2, r.view.y1, r.view.y2);
    const PixelMapping map = MappingOf(frame);

    // The frame runs one pixel outside the client area on every side.
    const double left = m.left - 0.5, right = m.left + r.plot_width + 0.5;
    const double top = m.top - 0.5, bottom = m.top + r.plot_height + 0.5;
    d.strokes.push_back({left, top, right, top, clBlack});
    d.strokes.push_back({right, top, right, bottom, clBlack});
    d.strokes.push_back({right, bottom, left, bottom, clBlack});
    d.strokes.push_back({left, bottom, left, top, clBlack});

    double step = 1;
    for (double x : Ticks(r.view.x1, r.view.x2, step)) {
        // The right end of the window maps one pixel past the last.
        const double px = std::min(m.left + PixelX(map, x) + 0.5, right);
        d.strokes.push_back({px, bottom, px, bottom + 5, clBlack});
        d.labels.push_back({px, bottom + 6 + label_pixels, TickLabel(x, step), Anchor::middle});
    }
    for (double y : Ticks(r.view.y1, r.view.y2, step)) {
        const double py = std::min(m.top + PixelY(map, y) + 0.5, bottom);
        d.strokes.push_back({left - 5, py, left, py, clBlack});
        d.labels.push_back({left - 8, py + label_pixels / 3.0, TickLabel(y, step), Anchor::end});
    }
    d.labels.push_back({m.left + r.plot_width / 2.0, bottom + 10 + 2 * label_pixels, r.x_name, Anchor::middle});
    d.labels.push_back({left - 8, m.top - 10.0, r.y_name, Anchor::end});
    d.labels.push_back({left, d.height - 8.0, r.caption, Anchor::start});

    int y = m.top + 4;
    const int x = m.left + r.plot_width + 16;
    for (const LegendEntry& e : r.legend) {
        d.swatches.push_back({x, y, 18, 12, e.fill, e.border, e.filled});
        d.labels.push_back({x + 26.0, y + 10.0, e.text, Anchor::start});
        y += 22;
    }
    return d;
}
