#pragma once

#include "plot/repere.h"

// The world-to-pixel mapping of a frame for its current ranges and client
// size. Scales and offsets are rounded to single precision, and a pixel
// coordinate is truncated toward zero: the pictures depend on both.
struct PixelMapping {
    float sx, ox, sy, oy;
};

PixelMapping MappingOf(const repere& frame);

// trunc(v), held within the range of int (a coordinate out there is
// meaningless anyway, and the conversion would be undefined).
int TruncToPixel(double v);

inline int PixelX(const PixelMapping& m, double x) { return TruncToPixel(x * m.sx + m.ox); }
inline int PixelY(const PixelMapping& m, double y) { return TruncToPixel(y * m.sy + m.oy); }
