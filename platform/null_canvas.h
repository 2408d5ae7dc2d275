#pragma once

#include "platform/canvas.h"

// A canvas that draws nothing: for measuring the estimation alone.
class NullCanvas : public TCanvas {
public:
    void Rectangle(int, int, int, int) override {}
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
};
