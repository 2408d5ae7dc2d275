/*
 * Stores each new brush or pen value before calling the owner's hook, so an override that reads
 * the setting back sees the new one.
 */
#include "platform/canvas.h"

void TBrush::SetStyle(TBrushStyle style) {
    style_ = style;
    owner_.OnBrushStyle(style);
}

void TBrush::SetColor(TColor color) {
    color_ = color;
    owner_.OnBrushColor(color);
}

void TPen::SetColor(TColor color) {
    color_ = color;
    owner_.OnPenColor(color);
}

void TPen::SetStyle(TPenStyle style) {
    style_ = style;
    owner_.OnPenStyle(style);
}

void TPen::SetWidth(int width) {
    width_ = width;
    owner_.OnPenWidth(width);
}
