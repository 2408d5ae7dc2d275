#pragma once

#include <string>

#include "interval/box.h"

// The window's report of a press, as Go writes it into its text box.

// "\n[a , b] X [c , d]" for a box of dimension 2; "\nempty" for an empty box.
std::string BoxText(const box& b);

// "SIVIA without Reduction;     \n Epsilon = e   P0   = " and the box's
// text, then "--- \n Temps de calcul = s".
std::string ReportText(double epsilon, const box& P, double seconds);
