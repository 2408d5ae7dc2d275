/*
 * Draws one laid-out decoration in two ways, with a QPainter and as SVG text. Both take strokes,
 * then swatches, then labels, so later items lie over earlier ones. Both also place swatch borders
 * and label anchors alike, so a change to one needs its match in the other.
 */
#include "pictures/draw_axes.h"

#include <QFont>

#include <string>

#include "floats/float_text.h"

#include "platform/qt/painter_canvas.h"

namespace {

QFont LabelFont() {
    QFont font("DejaVu Sans");
    font.setPixelSize(label_pixels);
    return font;
}

std::string Number(double v) {
    return floats::Shortest(v);
}

// Splits each channel into its high and low four bits, one hex digit each: 200 gives 12 and 8, so
// `c8`.
std::string Colour(TColor c) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = "#";
    for (int channel : {RedOf(c), GreenOf(c), BlueOf(c)}) {
        text += hex[channel >> 4];
        text += hex[channel & 15];
    }
    return text;
}

// Labels carry free text, and a bare ampersand or angle bracket would break the document. Going
// character by character, the ampersands added here are not escaped again.
std::string Escaped(const std::string& s) {
    std::string text;
    for (char c : s) {
        switch (c) {
            case '&': text += "&amp;"; break;
            case '<': text += "&lt;"; break;
            case '>': text += "&gt;"; break;
            case '"': text += "&quot;"; break;
            default: text += c;
        }
    }
    return text;
}

}  // namespace

void PaintDecoration(QPainter& painter, const Decoration& d) {
    // The pen, brush, font and hints set below are undone by the restore at the end, so the
    // caller's painter keeps its state.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const Stroke& s : d.strokes) {
        painter.setPen(QPen(ToQColor(s.color), 1));
        painter.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
    }
    for (const Swatch& s : d.swatches) {
        painter.setPen(Qt::NoPen);
        if (s.filled) painter.fillRect(QRect(s.x, s.y, s.width, s.height), ToQColor(s.fill));
        painter.setPen(QPen(ToQColor(s.border), 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen centred on x + 0.5 covers column x. With the size less one, a swatch 18
        // wide has its borders in columns x and x + 17, inside its own area.
        painter.drawRect(QRectF(s.x + 0.5, s.y + 0.5, s.width - 1, s.height - 1));
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(LabelFont());
    painter.setPen(ToQColor(clBlack));
    const QFontMetricsF metrics(painter.font());
    for (const Label& l : d.labels) {
        const QString text = QString::fromStdString(l.text);
        double x = l.x;
        const double width = metrics.horizontalAdvance(text);
        // drawText starts at the left end of the baseline, so the anchor becomes a shift: text 40
        // wide that must end at 100 starts at 60.
        if (l.anchor == Anchor::middle) x -= width / 2;
        if (l.anchor == Anchor::end) x -= width;
        painter.drawText(QPointF(x, l.y), text);
    }
    painter.restore();
}

std::string SvgDecoration(const Decoration& d) {
    std::string svg = "<g stroke-width=\"1\" shape-rendering=\"crispEdges\">\n";
    for (const Stroke& s : d.strokes)
        svg += "<line x1=\"" + Number(s.x1) + "\" y1=\"" + Number(s.y1) + "\" x2=\"" + Number(s.x2) + "\" y2=\"" +
               Number(s.y2) + "\" stroke=\"" + Colour(s.color) + "\"/>\n";
    for (const Swatch& s : d.swatches)
        svg += "<rect x=\"" + Number(s.x + 0.5) + "\" y=\"" + Number(s.y + 0.5) + "\" width=\"" +
               Number(s.width - 1) + "\" height=\"" + Number(s.height - 1) + "\" fill=\"" +
               (s.filled ? Colour(s.fill) : std::string("none")) + "\" stroke=\"" + Colour(s.border) + "\"/>\n";
    svg += "</g>\n<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + std::to_string(label_pixels) +
           "\" fill=\"#000000\">\n";
    for (const Label& l : d.labels) {
        const char* anchor = l.anchor == Anchor::start ? "start" : l.anchor == Anchor::middle ? "middle" : "end";
        svg += "<text x=\"" + Number(l.x) + "\" y=\"" + Number(l.y) + "\" text-anchor=\"" + anchor + "\">" +
               Escaped(l.text) + "</text>\n";
    }
    return svg + "</g>\n";
}
