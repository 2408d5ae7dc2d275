#pragma once

#include <emscripten/val.h>

#include "explorer/paving_job.h"
#include "explorer/scenes.h"

// What the engine hands the page, as JavaScript values.

// The counts, the time, the hull, the certified ranges and how many
// events can be replayed.
emscripten::val SummaryValue(const explorer::PavingResult& result);
// By parameter [min lo, min hi, max lo, max hi]; null when not proven.
emscripten::val RangesValue(const explorer::PavingResult& result);
// A Float64Array: the number of rects, each as x1, x2, y1, y2, fill, pen,
// filled, pen width; then the number of curves, each as colour, pen
// width, n, its n x and its n y.
emscripten::val SceneValue(const explorer::Scene& scene);
emscripten::val ReplayValue(const explorer::ReplayPoint& point);
emscripten::val AnswerValue(const explorer::PointAnswer& answer);
