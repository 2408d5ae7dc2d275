#include "app/unit1.h"

#include <chrono>

#include "run/frame_run.h"
#include "plot/repere.h"
#include "run/report_text.h"

TForm1* Form1 = nullptr;

void TForm1::Publish(Publisher& published) {
    published.Field("Button1", Button1);
    published.Field("Memo1", Memo1);
    published.Handler("Button1Click", [this](TObject* Sender) { Button1Click(Sender); });
    published.Handler("FormClick", [this](TObject* Sender) { FormClick(Sender); });
}

void TForm1::FormClick(TObject*) {
    Button1->SetVisible(true);
    Memo1->SetVisible(true);
}

// The Go command: paves the parameter plane or draws the data plane, in
// turn, and reports the precision, the parameter box and the time taken.
void TForm1::Button1Click(TObject*) { Press(PavingRun{}); }

void TForm1::Press(const PavingRun& run) {
    Memo1->SetVisible(false);
    Button1->SetVisible(false);
    P[1] = interval(-initial_bound, initial_bound);
    P[2] = interval(-initial_bound, initial_bound);
    // A run that accepted nothing marks P empty; this press starts afresh.
    P.empty = false;

    // A monotonic clock in whole microseconds: a press takes well under a
    // millisecond, and process time would also count other threads.
    const auto t0 = std::chrono::steady_clock::now();
    repere frame(this, parameter_plane.x1, parameter_plane.x2, parameter_plane.y1, parameter_plane.y2);
    PaintBox(frame, P, clWhite, clWhite, bsSolid);
    request.epsilon = Epsilon;
    Run(frame, P, RunCount, request, drawing, run);
    RunCount = RunCount + 1;
    const auto t1 = std::chrono::steady_clock::now();
    if (RunCount == 2) RunCount = 0;

    const long long ticks = std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count();
    seconds = static_cast<double>(ticks) * 0.000001;
    Memo1->SetText("SIVIA without Reduction;     \n Epsilon = " + FloatToStr(Epsilon));
    Memo1->SetText(Memo1->GetText() + "   P0   = " + BoxToText(P));
    Memo1->SetText(Memo1->GetText() + "--- \n Temps de calcul = " + FloatToStr(seconds));
}

std::string BoxToText(const box& b) { return BoxText(b); }
