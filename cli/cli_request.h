#pragma once

#include <memory>

#include "cli/options.h"
#include "estimation/workspace.h"
#include "model/program.h"
#include "run/option_rules.h"
#include "run/paving_request.h"

// The paving every press asks for: the engine, the precision, the initial
// box, the measurements (the built-in table without `data`) and what a
// press may spend, on `cores` threads unless --threads says; a model of
// one's own is then set by UseModel (run/option_rules.h).
PavingRequest RequestOf(const CliOptions& o, const DataSet* data, int cores);

