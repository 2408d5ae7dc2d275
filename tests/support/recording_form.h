#pragma once

#include <string>
#include <vector>

#include "platform/custom_form.h"
#include "platform/recording_canvas.h"

// A form of a given client size whose canvas records every call.
struct RecordingForm {
    RecordingCanvas canvas;
    CanvasForm form;

    RecordingForm(int width, int height) : form(canvas, width, height) {}

    std::vector<std::string> Trace() const {
        std::vector<std::string> lines;
        for (const CanvasCall& call : canvas.calls) lines.push_back(TraceLine(call));
        return lines;
    }
};
