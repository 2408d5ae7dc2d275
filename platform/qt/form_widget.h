#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

#include "platform/qt/painter_canvas.h"

// A top-level window whose client area shows a backing image. Everything
// drawn through the canvas goes into the image, so it survives being
// covered, minimised or repainted; the image only grows, so a resize keeps
// what it holds and only new area takes the face colour. The image has the screen's device
// pixel ratio, so drawing stays crisp on a 2× screen.
class FormWidget : public QWidget {
public:
    FormWidget();

    PainterCanvas& Canvas();
    // What the client area shows.
    QImage Image();
    void SetFace(const QColor& face);

    // The size of the window with its frame; where the window system draws
    // none, the client area is the whole of it.
    void SetOuterSize(QSize outer);

    std::function<void()> on_click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FitImage();
    void FitOuterSize();

    QImage image_;
    PainterCanvas canvas_;  // after image_: it is painting on it until destroyed
    QColor face_;
    QSize outer_;  // the stored outer size, until the frame is known
    bool pressed_ = false;
};
