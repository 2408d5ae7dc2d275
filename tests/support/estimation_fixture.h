#pragma once

#include <gtest/gtest.h>

#include "run/frame_run.h"
#include "estimation/contractor.h"
#include "estimation/hull_keeper.h"
#include "estimation/paver.h"
#include "plot/frame_drawer.h"
#include "tests/support/event_log.h"
#include "tests/support/interval_fields.h"
#include "tests/support/recording_form.h"

// The estimation state is global: each test starts from the state a press
// of Go sets up (P the initial box, the data written) and a recording form
// of the window's headless size, framed on [-2, 2] × [-2, 2].
class EstimationTest : public ::testing::Test {
protected:
    RecordingForm form{696, 480};
    repere frame{&form.form, -2, 2, -2, 2};
    EventLog events;

    void SetUp() override {
        Epsilon = 0.2;
        RunCount = 0;
        ResetInitialBox(P);
        ResetData();
    }

    static void ResetInitialBox(box& b) {
        b = box(2, true);
        b[1] = interval(-1000, 1000);
        b[2] = interval(-1000, 1000);
    }

    // What Contract(frame, X) does, with its events logged as well.
    verdict ContractLogged(box& X) {
        FrameDrawer drawer(frame);
        ObserverList both{&drawer, &events};
        return Contract(X, both);
    }

    // What Sivia(frame, X) does, with its events logged as well.
    StopReason SiviaLogged(box& X, Budget* budget = nullptr) {
        FrameDrawer drawer(frame);
        HullKeeper hulls;
        ObserverList all{&drawer, &hulls, &events};
        return Pave(X, Epsilon, all, budget);
    }

    // A mode-0 or mode-1 run with its events logged as well.
    void RunLogged(repere& on, box& X, int mode) {
        ::Run(on, X, mode, WindowRequest(X), PressDrawing{}, PavingRun{&events});
    }

    // Rectangles filled yellow: the accepted boxes as drawn.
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
