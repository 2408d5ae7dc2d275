/*
 * Paints through one QPainter, which Begin opens on first need and sets up with the origin, the
 * clip and no pen. SetDevice, SetClientSize and SetOrigin close it before they change what it was
 * set up with, so the next Begin sets it up afresh. FillPixels draws on the painter as it stands,
 * so Begin must have returned true before it.
 */
#include "platform/qt/painter_canvas.h"

#include <QColor>
#include <QtMath>

QColor ToQColor(TColor color) { return QColor(RedOf(color), GreenOf(color), BlueOf(color)); }

void PainterCanvas::SetDevice(QPaintDevice* device) {
    End();
    device_ = device;
}

void PainterCanvas::End() {
    if (painter_.isActive()) painter_.end();
}

void PainterCanvas::SetClientSize(QSize size) {
    if (size == client_) return;
    End();
    client_ = size;
}

void PainterCanvas::SetOrigin(QPoint origin) {
    if (origin == origin_) return;
    End();
    origin_ = origin;
}

void PainterCanvas::PaintOver(const std::function<void(QPainter&)>& draw) {
    int width = 0, height = 0;
    if (!Begin(width, height)) return;
    painter_.save();
    // The origin and clip from Begin would shift and cut what goes around the client area; restore
    // brings both back for later fills.
    painter_.resetTransform();
    painter_.setClipping(false);
    draw(painter_);
    painter_.restore();
}

bool PainterCanvas::Begin(int& width, int& height) {
    if (device_ == nullptr) return false;
    if (!painter_.isActive()) {
        painter_.begin(device_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setPen(Qt::NoPen);
        painter_.translate(origin_);
        // Set after the translation, so the corner 0, 0 is the client area's own corner and not
        // the device's.
        if (client_.isValid()) painter_.setClipRect(QRect(QPoint(0, 0), client_));
        if (on_begin) on_begin();
    }
    if (!painter_.isActive()) return false;
    if (client_.isValid()) {
        width = client_.width();
        height = client_.height();
        return true;
    }
    // Logical size: on a 2× screen the device has twice the pixels.
    const qreal ratio = device_->devicePixelRatioF();
    // Rounded up so that a partly covered last pixel still counts: 301 device pixels at ratio 2
    // give 151.
    width = qCeil(device_->width() / ratio);
    height = qCeil(device_->height() / ratio);
    return true;
}

void PainterCanvas::FillPixels(const PixelRect& area, TColor color) {
    painter_.fillRect(QRect(area.x, area.y, area.width, area.height), ToQColor(color));
}
