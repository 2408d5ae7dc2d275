#pragma once

#include "app/unit1.h"
#include "platform/canvas.h"

// One press of Go on a form that is never shown, drawn on `canvas` over the
// form's face (as the client area stands before a press) and, when `also` is
// given, passed on call by call to it as well (a trace). The paving is told
// to `run` as well.
void PressGoOn(TForm1& form, TCanvas& canvas, TCanvas* also, const PavingRun& run = {});
