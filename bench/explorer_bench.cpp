// From a change of precision to the explorer's new picture: the paving on
// the worker's side, then the scenes of both planes and their drawing, at
// precision 0.01, beside the budget of one frame (16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "explorer/paving_job.h"
#include "explorer/plane_view.h"
#include "explorer/scenes.h"

namespace {

void BM_PrecisionChangeToPicture(benchmark::State& state) {
    PavingRequest request = explorer::BuiltInRequest();
    request.arithmetic = state.range(0) == 0 ? Arithmetic::estimated : Arithmetic::proven;
    request.epsilon = 0.01;
    explorer::PlaneView parameter, data;
    parameter.resize(640, 600);
    data.resize(640, 600);
    QImage image(1280, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        const auto result = explorer::Pave(request, nullptr);
        parameter.SetScene(explorer::ParameterScene(*result, explorer::EventCount(*result), 1, 2));
        data.SetScene(explorer::DataScene(request, result.get(), std::nullopt));
        QPainter painter(&image);
        parameter.Render(painter, QRectF(0, 0, 640, 600));
        data.Render(painter, QRectF(640, 0, 640, 600));
    }
}
BENCHMARK(BM_PrecisionChangeToPicture)->Arg(0)->Arg(1)->ArgName("proven")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
