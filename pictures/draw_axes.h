#pragma once

#include <QPainter>

#include <string>

#include "pictures/axes.h"

// The axes' decoration drawn by Qt (images and PDF, where text stays text)
// and as SVG elements.
void PaintDecoration(QPainter& painter, const Decoration& d);
std::string SvgDecoration(const Decoration& d);
