#pragma once

#include <optional>
#include <string>

#include "run/paving_request.h"

// The JSON document sivia-cli --json writes for a request, but for what
// drawing adds ("size", "picture"): its two presses, the paving and the
// data plane, with the times of this run. Nothing when the boxes could not
// be kept.
std::optional<std::string> DocumentText(const PavingRequest& request, const std::optional<std::string>& model_text);
