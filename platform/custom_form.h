#pragma once

#include "platform/canvas.h"

// What a plot frame needs of a form: its canvas and the size of its client
// area in pixels, read afresh by every drawing operation.
class TCustomForm {
public:
    virtual ~TCustomForm() = default;
    virtual TCanvas* GetCanvas() = 0;
    virtual int GetClientWidth() const = 0;
    virtual int GetClientHeight() const = 0;
};

// A form over a canvas of the caller's, with a client size it is told:
// for drawing without a window.
class CanvasForm : public TCustomForm {
public:
    CanvasForm(TCanvas& canvas, int client_width, int client_height)
        : canvas_(canvas), width_(client_width), height_(client_height) {}

    TCanvas* GetCanvas() override { return &canvas_; }
    int GetClientWidth() const override { return width_; }
    int GetClientHeight() const override { return height_; }
    void SetClientSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    TCanvas& canvas_;
    int width_;
    int height_;
};
