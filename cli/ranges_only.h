#pragma once

#include "cli/options.h"
#include "run/paving_request.h"

// --ranges-only: the certified ranges of the request's parameters by a
// search toward each extreme, without the paving, written as --ranges
// writes them (or as JSON). Returns the exit status: 3 when the budget
// ended a search before its bracket was narrow enough.
int RunRangesOnly(const CliOptions& o, const PavingRequest& request);
