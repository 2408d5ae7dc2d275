#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/paving_request.h"

// The JSON document sivia-cli --json writes for a request, but for what
// drawing adds ("size", "picture"): its two presses, the paving and the
// data plane, with the times of this run. Nothing when the boxes could not
// be kept. `notes`, when given, gets what sivia-cli's standard error says
// of the paving (run/press_notes.h).
std::optional<std::string> DocumentText(const PavingRequest& request, const std::optional<std::string>& model_text,
                                        std::vector<std::string>* notes = nullptr);
