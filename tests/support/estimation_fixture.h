#pragma once

#include <gtest/gtest.h>

#include "estimation/algo.h"
#include "tests/support/interval_fields.h"
#include "tests/support/recording_form.h"

// The estimation state is global: each test starts from the state a press
// of Go sets up (P the initial box, the data written) and a recording form
// of the window's headless size, framed on [-2, 2] × [-2, 2].
class EstimationTest : public ::testing::Test {
protected:
    RecordingForm form{696, 480};
    repere frame{&form.form, -2, 2, -2, 2};

    void SetUp() override {
        Epsilon = 0.2;
        RunCount = 0;
        Counts = PavingCounts{};
        ResetInitialBox(P);
        ResetData();
    }

    static void ResetInitialBox(box& b) {
        b = box(2, true);
        b[1] = interval(-1000, 1000);
        b[2] = interval(-1000, 1000);
    }

    // Number of outlines drawn in black: one per contraction pass.
    int BlackOutlines() const {
        int pen_calls = 0;
        for (const CanvasCall& call : form.canvas.calls)
            if (call.kind == CanvasCall::pen_color && call.args[0] == clBlack) ++pen_calls;
        return pen_calls / 4;  // four edges each
    }

    // Rectangles filled yellow: the accepted boxes.
    std::vector<CanvasCall> YellowRectangles() const {
        std::vector<CanvasCall> rects;
        TColor brush = clWhite;
        for (const CanvasCall& call : form.canvas.calls) {
            if (call.kind == CanvasCall::brush_color) brush = static_cast<TColor>(call.args[0]);
            if (call.kind == CanvasCall::rect && brush == clYellow) rects.push_back(call);
        }
        return rects;
    }
};
