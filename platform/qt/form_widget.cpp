#include "platform/qt/form_widget.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

FormWidget::FormWidget() : canvas_(&image_), face_(ToQColor(clBtnFace)) {
    // The image covers every pixel: no background fill under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    canvas_.on_begin = [this] { update(); };
}

PainterCanvas& FormWidget::Canvas() {
    FitImage();
    return canvas_;
}

QImage FormWidget::Image() {
    FitImage();
    canvas_.End();
    const QSize visible = size() * image_.devicePixelRatio();
    if (image_.size() == visible) return image_;
    return image_.copy(QRect(QPoint(0, 0), visible));
}

void FormWidget::SetFace(const QColor& face) {
    face_ = face;
    QPalette p = palette();
    p.setColor(QPalette::Window, face);
    setPalette(p);
}

// The image only grows: a window shrunk and enlarged again shows what it
// showed before, and only area it never had takes the face colour. Drawing
// is clipped to the client area, so the part of the image out of sight
// keeps what it held.
void FormWidget::FitImage() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    canvas_.SetClientSize(size());
    const bool same_ratio = image_.devicePixelRatio() == ratio;
    if (!image_.isNull() && same_ratio && image_.width() >= pixels.width() && image_.height() >= pixels.height())
        return;
    canvas_.End();
    QImage next(same_ratio ? pixels.expandedTo(image_.size()) : pixels, QImage::Format_RGB32);
    next.setDevicePixelRatio(ratio);
    next.fill(face_);
    if (!image_.isNull()) {
        QPainter keep(&next);
        keep.drawImage(QPoint(0, 0), image_);
    }
    image_ = std::move(next);
    canvas_.SetDevice(&image_);
}

void FormWidget::SetOuterSize(QSize outer) {
    outer_ = outer;
    resize(outer);
    FitOuterSize();
}

// Once the window system has framed the window (it says so only after the
// window is mapped, and the window then moves into its frame), the client
// area shrinks to what the frame leaves of the stored outer size. Once only:
// later the size is the user's.
void FormWidget::FitOuterSize() {
    if (!outer_.isValid() || !isWindow()) return;
    // Offscreen there is no frame to draw, whatever margins it reports.
    if (QGuiApplication::platformName() == "offscreen") return;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty()) return;
    const QSize outer = outer_;
    outer_ = QSize();
    resize(outer - frame);
}

void FormWidget::paintEvent(QPaintEvent* event) {
    FitImage();
    canvas_.End();
    QPainter painter(this);
    painter.drawImage(event->rect(), image_, QRectF(QPointF(event->rect().topLeft()) * image_.devicePixelRatio(),
                                                    QSizeF(event->rect().size()) * image_.devicePixelRatio()));
}

void FormWidget::resizeEvent(QResizeEvent*) {
    FitImage();
    FitOuterSize();
}

void FormWidget::showEvent(QShowEvent*) { FitOuterSize(); }

void FormWidget::moveEvent(QMoveEvent*) { FitOuterSize(); }

void FormWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void FormWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && on_click) on_click();
}
