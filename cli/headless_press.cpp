/*
 * Paints the form's blank face on a canvas, then runs one press with the form's drawing redirected
 * to it.
 */
#include "cli/headless_press.h"

#include <optional>

#include "platform/tee_canvas.h"

void PressGoOn(TForm1& form, TCanvas& canvas, TCanvas* also, const PavingRun& run) {
    canvas.Brush.SetColor(TForm1::StoredLayout().color);
    canvas.Pen.SetStyle(psClear);
    canvas.Rectangle(0, 0, form.GetClientWidth(), form.GetClientHeight());
    canvas.Pen.SetStyle(psSolid);

    // Outlives the press, and the redirection ends before it is destroyed.
    std::optional<TeeCanvas> both;
    if (also != nullptr) both.emplace(canvas, *also);
    form.RedirectCanvas(both ? static_cast<TCanvas*>(&*both) : &canvas);
    form.Press(run);
    form.RedirectCanvas(nullptr);
}
