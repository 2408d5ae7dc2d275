#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "paving/measurements.h"
#include "run/paving_request.h"

// A paving as the web page and the Node entry ask for it: sivia-cli's
// options that shape a paving, already read from their text.
struct WebRequest {
    double epsilon = 0.2;
    bool rigorous = false;
    std::optional<std::string> model;             // a model's text: always proven
    std::vector<std::string> params;              // the initial box, "NAME=LO,HI" each
    std::optional<std::vector<MeasurementRow>> rows;  // the built-in measurements when none
    int outliers = 0;
    std::optional<int> time_pieces;
    long max_boxes = 0;
};

// The request to pave, or what is wrong with it in sivia-cli's words.
std::variant<PavingRequest, std::string> PavingRequestOf(const WebRequest& web);
