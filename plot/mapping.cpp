/*
 * Computes a frame's scales and offsets and converts coordinates to int without overflow.
 */
#include "plot/mapping.h"

#include <climits>
#include <cmath>

PixelMapping MappingOf(const repere& frame) {
    const double w = frame.form->GetClientWidth();
    const double h = frame.form->GetClientHeight();
    PixelMapping m;
    m.sx = static_cast<float>(w / Width(frame.xrange));
    m.ox = static_cast<float>(Inf(frame.xrange) * -static_cast<double>(m.sx));
    // Negative because pixel rows grow downward: y from -2 to 2 on 400 pixels gives sy -100 and oy
    // 200, so 2 lands on row 0.
    m.sy = static_cast<float>(h / -Width(frame.yrange));
    m.oy = static_cast<float>(Sup(frame.yrange) * -static_cast<double>(m.sy));
    return m;
}

int TruncToPixel(double v) {
    // NaN would fail both comparisons below and reach the cast.
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}
