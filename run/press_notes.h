#pragma once

#include <string>
#include <vector>

#include "run/paving_document.h"
#include "run/paving_request.h"

// What standard error says of a finished press beyond its document and
// report, the same in every program (each line after "sivia-cli: "): a
// budget that stopped the paving; a paving that accepted nothing, which is
// a result ("no parameter explains the data") with the measurements no
// vector of the box meets alone; each certified bracket left wider than
// asked, with why.
std::vector<std::string> PressNotes(const PavingRequest& request, const PressSummary& press);

// The lines of certified brackets left wider than asked
// (rigorous::ShortOfWidth's), as standard error says them.
std::vector<std::string> ShortBracketNotes(const std::string& short_of_width);
