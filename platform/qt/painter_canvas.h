#pragma once

#include <QPaintDevice>
#include <QPainter>

#include <functional>

#include "platform/pixel_canvas.h"

// The pixel canvas on any Qt paint device: a window's backing image or an
// image file.
//
// One painter stays open across calls; End() closes it so that the device
// can be read or replaced, and the next call opens it again.
class PainterCanvas : public PixelCanvas {
public:
    explicit PainterCanvas(QPaintDevice* device = nullptr) : device_(device) {}
    ~PainterCanvas() override { End(); }

    void SetDevice(QPaintDevice* device);
    void End();

    // Draws only within this many logical pixels from the top-left corner,
    // however large the device: a window's client area on a larger image.
    void SetClientSize(QSize size);

    // Where the client area's top-left corner lies on the device.
    void SetOrigin(QPoint origin);

    // Draws with the canvas's own painter in device coordinates, unclipped:
    // for what goes around the client area. A PDF takes one painter only.
    void PaintOver(const std::function<void(QPainter&)>& draw);

    // Called when painting begins after an End: the window asks for a
    // repaint there.
    std::function<void()> on_begin;

protected:
    bool Begin(int& width, int& height) override;
    void FillPixels(const PixelRect& area, TColor color) override;

private:
    QPaintDevice* device_;
    QPainter painter_;
    QSize client_;  // invalid: the whole device
    QPoint origin_;
};

QColor ToQColor(TColor color);
