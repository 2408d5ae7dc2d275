#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/model_paver.h"
#include "run/paving_request.h"

// The request an explorer's controls ask for, from their text as typed:
// the desktop window's and the web page's, checked the same way and
// wrong in the same words.
namespace explorer {

struct ControlTexts {
    double epsilon = 0.2;
    bool proven = false;
    int outliers = 0;
    std::vector<std::array<std::string, 4>> table;  // t_lo, t_hi, y_lo, y_hi as typed
    std::string box;                                // NAME=LO,HI for each parameter, separated by spaces
    std::string model;                              // empty: the built-in one
    int time_pieces = model::default_time_pieces;
};

// Whether the model field holds a model of one's own, which is always
// paved with the proven arithmetic: the arithmetic control then says
// proven and cannot be changed.
bool ModelOfOnesOwn(const std::string& model);

// Nothing, with `error` set to the status line's words, when the controls
// ask for what cannot be paved.
std::optional<PavingRequest> RequestOf(const ControlTexts& controls, std::string& error);

}  // namespace explorer
