// One whole press of Go on the offscreen window, for each view: the paving
// or the data plane drawn into the backing image, and the report. Beside
// it the paving alone on a canvas that draws nothing, so that the drawing's
// share is the difference; and the time from start to the window shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QWindow>

#include "app/unit1.h"
#include "run/frame_run.h"
#include "platform/null_canvas.h"
#include "platform/qt/peer.h"

namespace {

std::unique_ptr<TForm1> ShownForm() {
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    form->Show();
    QWidget* widget = WidgetOf(*form);
    while (widget->windowHandle() == nullptr || !widget->windowHandle()->isExposed())
        QApplication::processEvents();
    return form;
}

void BM_PressGo(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    std::unique_ptr<TForm1> form = ShownForm();
    RunCount = 0;
    form->Button1Click(form->Button1);  // a paving first: the data plane shows its hulls
    for (auto _ : state) {
        RunCount = mode;
        form->Button1Click(form->Button1);
        // What the event loop does next: the report reaches the text box.
        QApplication::processEvents();
    }
    state.SetLabel(mode == 0 ? "parameter plane" : "data plane");
}
BENCHMARK(BM_PressGo)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMicrosecond);

void BM_PavingWithoutDrawing(benchmark::State& state) {
    NullCanvas canvas;
    CanvasForm form(canvas, 696, 480);
    for (auto _ : state) {
        P[1] = interval(-1000, 1000);
        P[2] = interval(-1000, 1000);
        P.empty = false;
        repere frame(&form, -2, 2, -2, 2);
        PaintBox(frame, P, clWhite, clWhite, bsSolid);
        Run(frame, P, 0);
    }
}
BENCHMARK(BM_PavingWithoutDrawing)->Unit(benchmark::kMicrosecond);

void BM_StartToWindowShown(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TForm1> form = ShownForm();
        benchmark::DoNotOptimize(form.get());
    }
}
BENCHMARK(BM_StartToWindowShown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    benchmark::Initialize(&argc, argv);
    Application->Initialize();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->Shutdown();
    return 0;
}
