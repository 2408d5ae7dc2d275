#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas.h"

// One call made on a canvas, with its arguments.
struct CanvasCall {
    enum Kind : std::uint8_t {
        brush_style,
        brush_color,
        pen_color,
        pen_style,
        pen_width,
        rect,
        moveto,
        lineto,
    };
    Kind kind;
    std::int64_t args[4] = {0, 0, 0, 0};

    friend bool operator==(const CanvasCall&, const CanvasCall&) = default;
};

// The call as one line of a drawing trace, without a line feed: for example
// "brush_color 0x00FFFF", "pen_width 2", "rect 200 150 301 74".
std::string TraceLine(const CanvasCall& call);

// Hands every call made on it, in order, to Record, and draws nothing.
class CallCanvas : public TCanvas {
public:
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

protected:
    void OnBrushStyle(TBrushStyle style) override;
    void OnBrushColor(TColor color) override;
    void OnPenColor(TColor color) override;
    void OnPenStyle(TPenStyle style) override;
    void OnPenWidth(int width) override;

    virtual void Record(const CanvasCall& call) = 0;

private:
    void Log(CanvasCall::Kind kind, std::int64_t a, std::int64_t b = 0, std::int64_t c = 0,
             std::int64_t d = 0);
};

// Keeps every call made on it, in order.
class RecordingCanvas : public CallCanvas {
public:
    std::vector<CanvasCall> calls;

protected:
    void Record(const CanvasCall& call) override { calls.push_back(call); }
};
