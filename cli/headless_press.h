#pragma once

#include "app/unit1.h"
#include "platform/qt/painter_canvas.h"
#include "platform/recording_canvas.h"

// One press of Go on a form that is never shown, drawn on `canvas` over the
// form's face (as the client area stands before a press) and, when
// `recording` is given, logged call by call into it as well.
void PressGoOn(TForm1& form, PainterCanvas& canvas, RecordingCanvas* recording);
