/*
 * Turns canvas calls into CanvasCall records, and records into lines of text. Each override sends
 * its arguments through Log, which fills the four slots and hands the record to the subclass's
 * Record. TraceLine uses a record's kind as an index into a table that gives its name, its
 * argument count and its number format.
 */
#include "platform/recording_canvas.h"

#include <cinttypes>
#include <cstdio>

namespace {

struct KindInfo {
    const char* name;
    int arg_count;
    bool is_color;
};

// One row for each CanvasCall::Kind, in the enum's order, since TraceLine indexes by kind; a new
// kind needs its row at the same place.
constexpr KindInfo kinds[] = {
    {"brush_style", 1, false}, {"brush_color", 1, true}, {"pen_color", 1, true},
    {"pen_style", 1, false},   {"pen_width", 1, false},  {"rect", 4, false},
    {"moveto", 2, false},      {"lineto", 2, false},
};

}  // namespace

std::string TraceLine(const CanvasCall& call) {
    const KindInfo& info = kinds[call.kind];
    std::string line = info.name;
    char field[32];
    // Stops at the kind's own argument count, so the zeros Log leaves in unused slots are not
    // printed.
    for (int i = 0; i < info.arg_count; ++i) {
        // Colours get at least six hex digits: 65535 prints as 0x00FFFF.
        if (info.is_color)
            std::snprintf(field, sizeof field, " 0x%06" PRIX64, static_cast<std::uint64_t>(call.args[i]));
        else
            std::snprintf(field, sizeof field, " %" PRId64, call.args[i]);
        line += field;
    }
    return line;
}

void CallCanvas::Log(CanvasCall::Kind kind, std::int64_t a, std::int64_t b, std::int64_t c,
                          std::int64_t d) {
    CanvasCall call{kind};
    call.args[0] = a;
    call.args[1] = b;
    call.args[2] = c;
    call.args[3] = d;
    Record(call);
}

void CallCanvas::Rectangle(int x1, int y1, int x2, int y2) { Log(CanvasCall::rect, x1, y1, x2, y2); }
void CallCanvas::MoveTo(int x, int y) { Log(CanvasCall::moveto, x, y); }
void CallCanvas::LineTo(int x, int y) { Log(CanvasCall::lineto, x, y); }
void CallCanvas::OnBrushStyle(TBrushStyle style) { Log(CanvasCall::brush_style, style); }
void CallCanvas::OnBrushColor(TColor color) { Log(CanvasCall::brush_color, color); }
void CallCanvas::OnPenColor(TColor color) { Log(CanvasCall::pen_color, color); }
void CallCanvas::OnPenStyle(TPenStyle style) { Log(CanvasCall::pen_style, style); }
void CallCanvas::OnPenWidth(int width) { Log(CanvasCall::pen_width, width); }
