#pragma once

#include <string>
#include <vector>

#include "plot/repere.h"
#include "plot/view.h"
#include "platform/colors.h"
#include "plot/ticks.h"

// What --axes adds around the client area: a frame, ticks at round values
// with their numbers, the axis names, a legend of the colours and a caption.
// Laid out once in picture pixels, then drawn by whichever picture format.

// The room around the client area; the client area's top-left corner sits
// at (left, top) of the picture.
struct Margins {
    int left = 72;
    int top = 28;
    int right = 230;
    int bottom = 62;
};

struct Stroke {
    double x1, y1, x2, y2;  // picture pixels, through pixel centres
    TColor color;
};

struct Swatch {
    int x, y, width, height;
    TColor fill;
    TColor border;
    bool filled;  // otherwise the border alone
};

enum class Anchor { start, middle, end };

struct Label {
    double x, y;  // y is the baseline
    std::string text;
    Anchor anchor;
};

struct LegendEntry {
    TColor fill;
    TColor border;
    bool filled;
    std::string text;
};

struct AxesRequest {
    View view;  // the world window the client area shows
    int plot_width, plot_height;
    std::string x_name, y_name;
    std::vector<LegendEntry> legend;
    std::string caption;
};

struct Decoration {
    int width, height;  // of the whole picture
    Margins margins;
    std::vector<Stroke> strokes;
    std::vector<Swatch> swatches;
    std::vector<Label> labels;
};

constexpr int label_pixels = 12;  // the text's height

Decoration LayOutAxes(const AxesRequest& request, const Margins& margins = {});
