#pragma once

#include "run/frame_run.h"
#include "pictures/axes.h"
#include "cli/options.h"
#include "paving/budget.h"

// What --axes writes around a press's picture: the world window it shows,
// the names of its axes, what its colours mean (those it shows: `inside`
// says whether any box was proven inside) and what it computed.
AxesRequest AxesOfPress(const CliOptions& o, const PavingRequest& request, const PressDrawing& drawing, bool paving,
                        StopReason stopped, bool inside);
