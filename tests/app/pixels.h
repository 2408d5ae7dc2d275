#pragma once

#include <QImage>

#include "platform/colors.h"

// The colour of a pixel as the form layer writes colours.
inline TColor PixelAt(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}
