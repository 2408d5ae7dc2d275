#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "explorer/scenes.h"

class QPainter;

namespace explorer {

struct LegendItem {
    TColor fill, pen;
    bool filled;
    QString text;
};

// One plane: a scene in a world window, with a frame, ticks at round
// values, the axis names and a legend. The wheel zooms about the cursor, a
// drag pans, a click asks about the point under it.
class PlaneView : public QWidget {
    Q_OBJECT
public:
    explicit PlaneView(QWidget* parent = nullptr);

    void SetScene(Scene scene);
    const Scene& CurrentScene() const { return scene_; }
    void SetView(const View& view);
    const View& CurrentView() const { return view_; }
    void SetNames(const QString& x, const QString& y);
    void SetLegend(std::vector<LegendItem> legend);
    const std::vector<LegendItem>& Legend() const { return legend_; }
    // Narrower margins, for one of small multiples.
    void SetCompact(bool compact);

    // The plot area within the widget, and the world point under a pixel.
    QRectF PlotArea() const;
    QPointF WorldAt(const QPointF& pixel) const;
    QPointF PixelAt(double x, double y) const;

    // Zooms by `factor` (above 1 shows more) about the world point under
    // `pixel`, which stays where it is; pans by a pixel offset.
    void ZoomAbout(const QPointF& pixel, double factor);
    void PanBy(const QPointF& pixels);

    // Draws the plane, axes and legend into `area` of any painter: the
    // widget, an image, an SVG or a PDF.
    void Render(QPainter& painter, const QRectF& area) const;

signals:
    void PointAsked(double x, double y);
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Scene scene_;
    View view_{-1, 1, -1, 1};
    QString x_name_, y_name_;
    std::vector<LegendItem> legend_;
    QPointF pressed_, last_;
    bool dragging_ = false;
    bool compact_ = false;
};

}  // namespace explorer
