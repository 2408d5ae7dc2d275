/*
 * Turns pixel fills into SVG rectangles, each written to the file at once. The constructor writes
 * the head, FillPixels adds rectangles and Finish closes the document, in that order. They share
 * `ok_`: after the first failed write nothing more is written, and Finish returns false. A small
 * ring of written fills lets FillPixels drop repeats that would not change the picture.
 */
#include "pictures/svg_canvas.h"

#include <charconv>
#include <string>

namespace {

void Append(std::string& text, int value) {
    // Room for any 32-bit value, at most 11 characters with its sign, so the conversion's error
    // code is not needed.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// The comparisons are strict, so rectangles that only touch do not overlap: x 0 width 5 beside x 5
// width 5 fails at 5 < 5.
bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Same(const PixelRect& a, const PixelRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

SvgCanvas::SvgCanvas(SafeFile& file, int width, int height, const Margins* margins)
    : file_(file), width_(width), height_(height), framed_(margins != nullptr) {
    const int total_width = framed_ ? margins->left + width + margins->right : width;
    const int total_height = framed_ ? margins->top + height + margins->bottom : height;
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    Append(head, total_width);
    head += "\" height=\"";
    Append(head, total_height);
    head += "\" viewBox=\"0 0 ";
    Append(head, total_width);
    head += ' ';
    Append(head, total_height);
    head += "\" shape-rendering=\"crispEdges\">\n<title>sivia</title>\n";
    if (framed_) {
        // The client area's fills keep its own coordinates, moved into place
        // and held to it.
        head += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n<clipPath id=\"client\"><rect x=\"";
        Append(head, margins->left);
        head += "\" y=\"";
        Append(head, margins->top);
        head += "\" width=\"";
        Append(head, width);
        head += "\" height=\"";
        Append(head, height);
        // The clip sits on the outer group, outside the translation, so its rectangle is read in
        // picture coordinates; on the inner group it would be moved by the margins a second time.
        head += "\"/></clipPath>\n<g clip-path=\"url(#client)\"><g transform=\"translate(";
        Append(head, margins->left);
        head += ' ';
        Append(head, margins->top);
        head += ")\">\n";
    }
    ok_ = file_.Write(head);
}

bool SvgCanvas::Finish(const std::string& after) {
    // Closes the clip and the translation first, so that `after` is placed in picture coordinates
    // and may reach into the margins.
    if (ok_ && framed_) ok_ = file_.Write("</g></g>\n");
    if (ok_) ok_ = file_.Write(after);
    if (ok_) ok_ = file_.Write("</svg>\n");
    return ok_;
}

bool SvgCanvas::Begin(int& width, int& height) {
    width = width_;
    height = height_;
    return true;
}

// Walks back from the newest fill: an identical one ends the search with
// success; one of another colour overlapping the fill ends it without.
bool SvgCanvas::Redundant(const Fill& fill) const {
    for (int k = 1; k <= recent_count_; ++k) {
        // Adding the capacity keeps the index from going negative: with `recent_next_` 0 and k 1,
        // (0 - 1 + 16) % 16 is 15, the newest fill.
        const Fill& earlier = recent_[(recent_next_ - k + recent_capacity) % recent_capacity];
        if (earlier.color == fill.color && Same(earlier.area, fill.area)) return true;
        if (earlier.color != fill.color && Overlap(earlier.area, fill.area)) return false;
    }
    return false;
}

void SvgCanvas::FillPixels(const PixelRect& area, TColor color) {
    const Fill fill{area, color};
    if (!ok_ || Redundant(fill)) return;
    recent_[recent_next_] = fill;
    recent_next_ = (recent_next_ + 1) % recent_capacity;
    if (recent_count_ < recent_capacity) ++recent_count_;

    static constexpr char hex[] = "0123456789abcdef";
    std::string rect = "<rect x=\"";
    Append(rect, area.x);
    rect += "\" y=\"";
    Append(rect, area.y);
    rect += "\" width=\"";
    Append(rect, area.width);
    rect += "\" height=\"";
    Append(rect, area.height);
    rect += "\" fill=\"#";
    for (int channel : {RedOf(color), GreenOf(color), BlueOf(color)}) {
        rect += hex[channel >> 4];
        rect += hex[channel & 15];
    }
    rect += "\"/>\n";
    ok_ = file_.Write(rect);
}
