/*
 * Draws a scene of rectangles and curves in a movable world window and turns mouse input into
 * changes of that window. Mapping takes world to pixels and WorldAt goes back; both rest on
 * PlotAreaOf, so drawing and clicks agree on where the frame is. Wheel and drag go through
 * ZoomAbout and PanBy to SetView, which alone checks the window, replaces it and emits
 * ViewChanged. Render takes its layout from the rectangle it is given, not from the widget's size.
 */
#include "explorer/plane_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "plot/ticks.h"

namespace explorer {
namespace {

// The room around the plot area: for numbers and names, and less of it
// for one of small multiples.
struct Margins {
    double left, right, top, bottom;
};
constexpr Margins full{64, 12, 12, 44}, compact{48, 8, 6, 34};
constexpr double legend_height = 18;

QColor Color(TColor c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

// Linear maps from world to pixels, with Y flipped because pixels count downwards. With the area's
// left edge at 64, a width of 500 and a view from 0 to 10, x = 5 lands on 314.
struct Mapping {
    QRectF area;
    View view;
    double X(double x) const { return area.left() + (x - view.x1) / (view.x2 - view.x1) * area.width(); }
    double Y(double y) const { return area.bottom() - (y - view.y1) / (view.y2 - view.y1) * area.height(); }
};

// A tick's number as print sets it: a minus sign, not a hyphen.
QString Printed(const std::string& number) { return QString::fromStdString(number).replace('-', QChar(0x2212)); }

// At 240 by 200 with full margins and no legend this leaves 164 by 144. The floor of 10 pixels
// keeps both sizes positive, as WorldAt and PanBy divide by them.
QRectF PlotAreaOf(const QRectF& whole, bool with_legend, const Margins& m) {
    return QRectF(whole.left() + m.left, whole.top() + m.top + (with_legend ? legend_height : 0),
                  std::max(10.0, whole.width() - m.left - m.right),
                  std::max(10.0, whole.height() - m.top - m.bottom - (with_legend ? legend_height : 0)));
}

}  // namespace

PlaneView::PlaneView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(240, 200);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
}

void PlaneView::SetScene(Scene scene) {
    scene_ = std::move(scene);
    update();
}

// The comparisons are negated so that NaN fails them too, and the differences catch infinite edges
// and spans that overflow. A refused view leaves the old one in place and emits nothing.
void PlaneView::SetView(const View& view) {
    if (!(view.x2 > view.x1) || !(view.y2 > view.y1) || !std::isfinite(view.x2 - view.x1) ||
        !std::isfinite(view.y2 - view.y1))
        return;
    view_ = view;
    update();
    emit ViewChanged();
}

void PlaneView::SetNames(const QString& x, const QString& y) {
    x_name_ = x;
    y_name_ = y;
    update();
}

void PlaneView::SetLegend(std::vector<LegendItem> legend) {
    legend_ = std::move(legend);
    update();
}

void PlaneView::SetCompact(bool compact) {
    compact_ = compact;
    setMinimumSize(compact ? QSize(120, 100) : QSize(240, 200));
    update();
}

// An empty legend takes no room, so SetLegend can move the plot area and with it every pixel
// position.
QRectF PlaneView::PlotArea() const { return PlotAreaOf(QRectF(rect()), !legend_.empty(), compact_ ? compact : full); }

QPointF PlaneView::WorldAt(const QPointF& pixel) const {
    const QRectF a = PlotArea();
    return {view_.x1 + (pixel.x() - a.left()) / a.width() * (view_.x2 - view_.x1),
            view_.y1 + (a.bottom() - pixel.y()) / a.height() * (view_.y2 - view_.y1)};
}

QPointF PlaneView::PixelAt(double x, double y) const {
    const Mapping m{PlotArea(), view_};
    return {m.X(x), m.Y(y)};
}

// Scales the distance from the fixed point to each edge. In a view from 0 to 10, zooming about 2
// by 0.5 gives 1 to 6, and 2 is still a fifth of the way across. A factor of zero or less gives an
// empty or reversed view, which SetView refuses.
void PlaneView::ZoomAbout(const QPointF& pixel, double factor) {
    const QPointF w = WorldAt(pixel);
    SetView({w.x() - (w.x() - view_.x1) * factor, w.x() + (view_.x2 - w.x()) * factor,
             w.y() - (w.y() - view_.y1) * factor, w.y() + (view_.y2 - w.y()) * factor});
}

// The window moves against the drag so that the content follows it: 50 pixels right on a 500 pixel
// area showing 0 to 10 gives -1 to 9. The sign of dy is opposite because pixel y grows downwards.
void PlaneView::PanBy(const QPointF& pixels) {
    const QRectF a = PlotArea();
    const double dx = pixels.x() / a.width() * (view_.x2 - view_.x1);
    const double dy = pixels.y() / a.height() * (view_.y2 - view_.y1);
    SetView({view_.x1 - dx, view_.x2 - dx, view_.y1 + dy, view_.y2 + dy});
}

void PlaneView::Render(QPainter& painter, const QRectF& whole) const {
    painter.save();
    painter.fillRect(whole, Qt::white);
    const Margins& margins = compact_ ? compact : full;
    const double top_margin = margins.top;
    const QRectF area = PlotAreaOf(whole, !legend_.empty(), margins);
    const Mapping m{area, view_};
    // Holds for rectangles and curves only; it is lifted before the axes, whose ticks and labels
    // lie outside the area.
    painter.setClipRect(area);
    for (const SceneRect& r : scene_.rects) {
        // Held to a little beyond the area: infinite or huge bounds stay drawable.
        const double x1 = std::clamp(m.X(r.x1), area.left() - 4, area.right() + 4);
        const double x2 = std::clamp(m.X(r.x2), area.left() - 4, area.right() + 4);
        // The upper world bound gives the smaller pixel y, hence r.y2 here and r.y1 below.
        const double y1 = std::clamp(m.Y(r.y2), area.top() - 4, area.bottom() + 4);
        const double y2 = std::clamp(m.Y(r.y1), area.top() - 4, area.bottom() + 4);
        // At least one pixel each way, so that very thin boxes still show.
        const QRectF box(QPointF(x1, y1), QPointF(std::max(x2, x1 + 1), std::max(y2, y1 + 1)));
        if (r.filled) painter.fillRect(box, Color(r.fill));
        // A filled box a few pixels across would be all outline: its fill
        // alone says more.
        if (r.filled && (box.width() < 6 || box.height() < 6)) continue;
        painter.setPen(QPen(Color(r.pen), r.pen_width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const SceneCurve& c : scene_.curves) {
        QPainterPath path;
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            // Steep curves may run far out of the area; the limit keeps coordinates moderate while
            // leaving room for the line to cross the edge steeply.
            const QPointF p(m.X(c.x[i]), std::clamp(m.Y(c.y[i]), area.top() - 1e4, area.bottom() + 1e4));
            if (i == 0) path.moveTo(p);
            else path.lineTo(p);
        }
        painter.setPen(QPen(Color(c.color), c.pen_width));
        painter.drawPath(path);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipping(false);

    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(area);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    double step = 1;
    // Asks for about one tick per 90 pixels but no fewer than two: 500 pixels give 5, and 100 give
    // 2. The labels use the same step as the ticks.
    for (double x : Ticks(view_.x1, view_.x2, step, std::max(2, static_cast<int>(area.width() / 90)))) {
        const double px = m.X(x);
        painter.drawLine(QPointF(px, area.bottom()), QPointF(px, area.bottom() + 5));
        const QString label = Printed(TickLabel(x, step));
        painter.drawText(QPointF(px - metrics.horizontalAdvance(label) / 2, area.bottom() + (compact_ ? 16 : 18)), label);
    }
    for (double y : Ticks(view_.y1, view_.y2, step, std::max(2, static_cast<int>(area.height() / 60)))) {
        const double py = m.Y(y);
        painter.drawLine(QPointF(area.left() - 5, py), QPointF(area.left(), py));
        const QString label = Printed(TickLabel(y, step));
        painter.drawText(QPointF(area.left() - 8 - metrics.horizontalAdvance(label), py + 4), label);
    }
    painter.drawText(QPointF(area.center().x() - metrics.horizontalAdvance(x_name_) / 2, area.bottom() + (compact_ ? 30 : 36)),
                     x_name_);
    painter.save();
    // After the quarter turn text runs upwards from the origin, so the origin sits half the name's
    // length below the middle of the area.
    painter.translate(whole.left() + (compact_ ? 11 : 14), area.center().y() + metrics.horizontalAdvance(y_name_) / 2);
    painter.rotate(-90);
    painter.drawText(QPointF(0, 0), y_name_);
    painter.restore();

    double x = area.left();
    for (const LegendItem& item : legend_) {
        // Entries with nothing in view are left out and take no width. The legend's height stays
        // reserved all the same, so the plot does not jump while panning.
        if (!Shows(scene_, view_, item.fill, item.pen, item.filled)) continue;
        const QRectF swatch(x, whole.top() + top_margin, 14, 10);
        if (item.filled) painter.fillRect(swatch, Color(item.fill));
        painter.setPen(QPen(Color(item.pen), 1));
        painter.drawRect(swatch);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x + 18, whole.top() + top_margin + 10), item.text);
        // 14 for the swatch, 4 to the text and 8 before the next entry.
        x += 26 + metrics.horizontalAdvance(item.text);
    }
    painter.restore();
}

void PlaneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Render(painter, QRectF(rect()));
}

void PlaneView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    // Qt reports 120 units for a usual wheel notch. One notch forward scales the view by 0.8, two
    // by 0.64, and one back by 1.25, which undoes the first.
    if (notches != 0) ZoomAbout(event->position(), std::pow(0.8, notches));
    event->accept();
}

void PlaneView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = last_ = event->position();
    dragging_ = false;
}

// Up to 4 pixels of movement still count as a click. last_ follows the cursor even then, so the
// view does not leap when the drag begins, and once begun it stays a drag even if the cursor
// returns.
void PlaneView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    if ((event->position() - pressed_).manhattanLength() > 4) dragging_ = true;
    if (dragging_) PanBy(event->position() - last_);
    last_ = event->position();
}

void PlaneView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only a press that never became a drag asks about a point, and only inside the frame, not
    // over labels or legend.
    if (!dragging_ && PlotArea().contains(event->position())) {
        const QPointF w = WorldAt(event->position());
        emit PointAsked(w.x(), w.y());
    }
    dragging_ = false;
}

}  // namespace explorer
