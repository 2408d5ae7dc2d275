#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interval/box.h"
#include "io/json_value.h"
#include "paving/budget.h"
#include "paving/counts.h"
#include "rigorous/ranges.h"

// The JSON document of a run of presses, the same whichever program
// writes it: sivia-cli --json, or a result of `import sivia`.

// Where a press's lists go: their elements' indentation in the document.
constexpr int json_box_indent = 16;

// What one press tells the document.
struct PressSummary {
    int press = 1;
    int mode = 0;                           // 0: the parameter plane paved, 1: the data plane drawn
    std::string report;                     // the window's report of the press
    double seconds = 0;
    box parameters{2, true};                // P, the hull of the boxes kept
    PavingCounts counts;
    std::optional<std::string> picture;     // where the press was drawn, if it was
    std::optional<std::string> trace;       // its drawing calls, if written
    StopReason stopped = StopReason::none;  // the budget that stopped the paving, if one did
    std::optional<rigorous::Ranges> ranges; // the certified ranges of a proven paving
    std::vector<std::string> names;         // the parameters', in order
    std::string ranges_short;               // the refined brackets left wider than asked, one line each
};

// A box as "P" gives it: each component's bounds in hex floats and in
// decimals that read back, its `wide` and `empty` marks.
JsonValue BoxValue(const box& b);

// The brackets by parameter: "min" and "max" in hex floats, "min_decimal"
// and "max_decimal" in decimals that read back; null where no inside box
// says more.
JsonValue RangesValue(const rigorous::Ranges& ranges, const std::vector<std::string>& names);

// One press's entry; its "boxes" (and a part's "events") are the caller's
// to splice in.
JsonValue PressValue(const PressSummary& press);

// What the whole run asked for.
struct DocumentHead {
    double epsilon = 0;
    bool rigorous = false;               // "rigorous": true
    std::optional<std::string> model;    // a model's text, and its "parameters" in order
    std::vector<std::string> names;
    std::optional<std::pair<int, int>> size;  // the pictures' size, when drawn
    std::vector<std::string> constraints;     // the model's, as written: "constraints" when any
    // A model over named quantities: its "inputs" and "outputs", in order.
    std::vector<std::string> inputs, outputs;
};

JsonValue PavingDocument(const DocumentHead& head, std::vector<JsonValue> presses);
