// The explorer without a display: the planes' mapping under zoom and pan,
// newer changes stopping older pavings, the replay's last frame, and the
// answer about a point.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "explorer/explorer_window.h"
#include "explorer/paving_job.h"
#include "explorer/paving_worker.h"
#include "explorer/plane_view.h"
#include "explorer/scenes.h"
#include "io/measurement_csv.h"
#include "model/envelope.h"
#include "rigorous/inside.h"

namespace {

using namespace explorer;

namespace cli_like {
QByteArray Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}
}  // namespace cli_like

TEST(PlaneView, ZoomKeepsThePointUnderTheCursorAndPanMovesTheWorld) {
    PlaneView view;
    view.resize(500, 400);
    view.SetView({0, 10, -5, 5});
    const QPointF cursor(180, 150);
    const QPointF before = view.WorldAt(cursor);
    view.ZoomAbout(cursor, 0.5);
    const QPointF after = view.WorldAt(cursor);
    EXPECT_NEAR(after.x(), before.x(), 1e-9);
    EXPECT_NEAR(after.y(), before.y(), 1e-9);
    EXPECT_NEAR(view.CurrentView().x2 - view.CurrentView().x1, 5, 1e-9);
    EXPECT_NEAR(view.CurrentView().y2 - view.CurrentView().y1, 5, 1e-9);
    // A pixel and its world point map back and forth.
    const QPointF pixel = view.PixelAt(after.x(), after.y());
    EXPECT_NEAR(pixel.x(), cursor.x(), 1e-9);
    EXPECT_NEAR(pixel.y(), cursor.y(), 1e-9);

    // Dragging right by a tenth of the plot's width moves the world left by
    // a tenth of the window; dragging down moves it up.
    const View v = view.CurrentView();
    const QRectF area = view.PlotArea();
    view.PanBy(QPointF(area.width() / 10, area.height() / 5));
    EXPECT_NEAR(view.CurrentView().x1, v.x1 - (v.x2 - v.x1) / 10, 1e-9);
    EXPECT_NEAR(view.CurrentView().y1, v.y1 + (v.y2 - v.y1) / 5, 1e-9);
}

TEST(PavingWorker, ANewerRequestStopsTheOlderWhoseResultIsNeverTold) {
    std::mutex mutex;
    std::vector<std::uint64_t> told;
    std::vector<double> epsilons;
    {
        PavingWorker worker([&](std::shared_ptr<PavingResult> r) {
            std::lock_guard lock(mutex);
            told.push_back(r->generation);
            epsilons.push_back(r->request.epsilon);
        });
        PavingRequest slow = BuiltInRequest();
        slow.arithmetic = Arithmetic::proven;
        slow.epsilon = 1e-5;  // minutes
        PavingRequest fast = BuiltInRequest();
        fast.epsilon = 0.2;
        worker.Submit(slow);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::uint64_t second = worker.Submit(fast);
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex);
                if (!told.empty()) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard lock(mutex);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], second);
        EXPECT_EQ(epsilons[0], 0.2);
    }
}

// A proven paving is told at once, then again with its certified ranges
// refined: the same boxes, brackets as narrow or narrower.
TEST(PavingWorker, AProvenPavingIsToldAgainWithItsRangesRefined) {
    std::mutex mutex;
    std::vector<std::shared_ptr<PavingResult>> told;
    {
        PavingWorker worker([&](std::shared_ptr<PavingResult> r) {
            std::lock_guard lock(mutex);
            told.push_back(std::move(r));
        });
        PavingRequest request = BuiltInRequest();
        request.arithmetic = Arithmetic::proven;
        request.epsilon = 0.05;
        worker.Submit(request);
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard lock(mutex);
                if (told.size() >= 2) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[0]->ranges_refined);
    EXPECT_TRUE(told[1]->ranges_refined);
    EXPECT_EQ(told[0]->generation, told[1]->generation);
    EXPECT_EQ(told[0]->boxes.size(), told[1]->boxes.size());
    for (std::size_t i = 0; i < 2; ++i) {
        const rigorous::ParameterRange &before = told[0]->ranges[i], &after = told[1]->ranges[i];
        EXPECT_GE(after.min.lo, before.min.lo);
        EXPECT_LE(after.min.hi, before.min.hi);
        EXPECT_GE(after.max.lo, before.max.lo);
        EXPECT_LE(after.max.hi, before.max.hi);
    }
}

// A paving that finishes after a newer request came is out of date: it is
// never told, though nothing stopped it.
TEST(PavingWorker, AFinishedButOutOfDateResultIsNeverTold) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, released = false;
    std::vector<double> told;
    {
        // The first request's paving waits until the test lets it finish,
        // whatever the cancellation says.
        const auto paver = [&](const PavingRequest& request, const std::atomic<bool>* cancel, int threads) {
            if (request.epsilon == 0.1) {
                std::unique_lock lock(mutex);
                started = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
                return Pave(request, nullptr, threads);
            }
            return Pave(request, cancel, threads);
        };
        PavingWorker worker(
            [&](std::shared_ptr<PavingResult> r) {
                std::lock_guard lock(mutex);
                told.push_back(r->request.epsilon);
                changed.notify_all();
            },
            1, paver);
        PavingRequest first = BuiltInRequest(), second = BuiltInRequest();
        first.epsilon = 0.1;
        second.epsilon = 0.2;
        worker.Submit(first);
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return started; });
        }
        worker.Submit(second);
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return !told.empty(); });
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], 0.2);
}

// Cancelled, the paving under way is never told, though it finishes.
TEST(PavingWorker, ACancelledPavingIsNeverTold) {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false, released = false, finished = false;
    std::vector<double> told;
    {
        const auto paver = [&](const PavingRequest& request, const std::atomic<bool>*, int threads) {
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            lock.unlock();
            auto result = Pave(request, nullptr, threads);
            lock.lock();
            finished = true;
            changed.notify_all();
            return result;
        };
        PavingWorker worker(
            [&](std::shared_ptr<PavingResult> r) {
                std::lock_guard lock(mutex);
                told.push_back(r->request.epsilon);
            },
            1, paver);
        worker.Submit(BuiltInRequest());
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return started; });
        }
        worker.Cancel();
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return finished; });
    }
    EXPECT_TRUE(told.empty());
}

TEST(Scenes, TheLastFrameOfAFullReplayIsTheFinishedPaving) {
    for (Arithmetic a : {Arithmetic::estimated, Arithmetic::proven}) {
        PavingRequest request = BuiltInRequest();
        request.arithmetic = a;
        request.epsilon = 0.05;
        const std::shared_ptr<PavingResult> result = Pave(request, nullptr);
        ASSERT_TRUE(result && result->events);
        const std::size_t all = EventCount(*result);
        const Scene replayed = ParameterScene(*result, all, 1, 2);
        // The finished paving drawn from its boxes alone, without the events.
        PavingResult boxes_only = *result;
        boxes_only.events.reset();
        EXPECT_TRUE(replayed == ParameterScene(boxes_only, 0, 1, 2));
        EXPECT_EQ(replayed.rects.size(), result->boxes.size());
        // One event short of the end, the box being decided is outlined.
        const Scene before = ParameterScene(*result, all - 1, 1, 2);
        ASSERT_FALSE(before.rects.empty());
        EXPECT_EQ(before.rects.back().pen, clCurrent);
        EXPECT_TRUE(CurrentBox(*result, all - 1).has_value());
        EXPECT_FALSE(CurrentBox(*result, all).has_value());
        // Halfway, fewer boxes are accepted than at the end.
        EXPECT_LT(ParameterScene(*result, all / 2, 1, 2).rects.size(), replayed.rects.size() + 1);
    }
}

// While a box is being decided, the data plane shows what one proven
// contraction of it predicts for each measurement; the finished paving,
// what its accepted boxes explain.
TEST(Scenes, TheDataPlaneFollowsTheBoxBeingDecided) {
    PavingRequest request = BuiltInRequest();
    request.epsilon = 0.05;
    const std::shared_ptr<PavingResult> result = Pave(request, nullptr);
    ASSERT_TRUE(result && result->events);
    const std::size_t all = EventCount(*result);
    const auto count = [](const Scene& s, TColor fill) {
        return std::count_if(s.rects.begin(), s.rects.end(), [&](const SceneRect& r) { return r.filled && r.fill == fill; });
    };
    const Scene finished = DataScene(request, result.get(), std::nullopt);
    EXPECT_EQ(count(finished, clSilver), 10);
    EXPECT_EQ(count(finished, clOrange), 0);
    // A box that is accepted at last predicts something of every measurement
    // at each of its passes; one being rejected, of none at the end.
    int predicting = 0;
    for (std::size_t k = 1; k < all; ++k) {
        const Scene deciding = DataScene(request, nullptr, CurrentBox(*result, k));
        EXPECT_EQ(count(deciding, clSilver), 0);
        const auto orange = count(deciding, clOrange);
        EXPECT_TRUE(orange == 0 || orange == 10) << k;
        if (orange == 10) ++predicting;
    }
    EXPECT_GT(predicting, static_cast<int>(result->boxes.size()));
}

// For a model of one's own, the finished data plane shows the model's
// envelope over the accepted boxes, slice by slice of each window.
TEST(Scenes, AModelsDataPlaneShowsItsEnvelope) {
    PavingRequest request = BuiltInRequest();
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    ASSERT_TRUE(model::Compile("20*exp(-p1*t) - 8*exp(-p2*t)", {"p1", "p2"}, *program, error));
    request.program = program;
    request.arithmetic = Arithmetic::proven;
    request.initial = {rigorous::Interval(0, 1), rigorous::Interval(0, 1)};
    request.epsilon = 0.05;
    const std::shared_ptr<PavingResult> result = Pave(request, nullptr);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->envelope.size(), request.rows.size());
    const Scene scene = DataScene(request, result.get(), std::nullopt);
    const auto under = std::count_if(scene.rects.begin(), scene.rects.end(),
                                     [](const SceneRect& r) { return r.fill == clSilver && r.pen == clPurple; });
    EXPECT_EQ(under, static_cast<long>(10 * model::EnvelopeKeeper::slices));
    // The band: over every time of the measurements and beyond, slices that
    // meet end to end.
    std::vector<SceneRect> band;
    std::copy_if(scene.rects.begin(), scene.rects.end(), std::back_inserter(band),
                 [](const SceneRect& r) { return r.fill == clSilver && r.pen == clSilver; });
    ASSERT_EQ(band.size(), static_cast<std::size_t>(model::EnvelopeKeeper::band_slices));
    for (std::size_t i = 1; i < band.size(); ++i) EXPECT_EQ(band[i].x1, band[i - 1].x2);
    for (const MeasurementRow& m : request.rows) {
        EXPECT_LT(band.front().x1, m.t1);
        EXPECT_GT(band.back().x2, m.t2);
    }
}

// The model of three parameters of docs/windowed.csv's kind, paved.
std::shared_ptr<PavingResult> ThreeParameters(double epsilon = 0.1) {
    PavingRequest request = BuiltInRequest();
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    EXPECT_TRUE(model::Compile("a*exp(-k*t) + c", {"a", "k", "c"}, *program, error));
    request.program = program;
    request.arithmetic = Arithmetic::proven;
    request.names = {"a", "k", "c"};
    request.initial = {rigorous::Interval(0, 30), rigorous::Interval(0.01, 2), rigorous::Interval(-5, 5)};
    std::string why;
    request.rows.clear();
    EXPECT_TRUE(ReadMeasurements(SIVIA_SOURCE_DIR "/docs/windowed.csv", request.rows, why)) << why;
    request.epsilon = epsilon;
    return Pave(request, nullptr);
}

// Projected, boxes overlap: every pass's outline buried the paving, and the
// undetermined boxes drawn after the inside ones hid them all.
TEST(Scenes, AProjectionOfThreeParametersIsNotBuriedUnderOutlines) {
    const std::shared_ptr<PavingResult> result = ThreeParameters();
    ASSERT_TRUE(result && result->events);
    ASSERT_GT(result->counts.inside, 0);
    for (const auto& [h, v] : std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {3, 2}}) {
        const Scene scene = ParameterScene(*result, EventCount(*result), h, v);
        bool green = false;
        for (const SceneRect& r : scene.rects) {
            EXPECT_EQ(r.pen, r.fill) << "no outline: " << h << ", " << v;
            if (r.fill == clGreen) green = true;
            else EXPECT_FALSE(green) << "an undetermined box over an inside one";
        }
        EXPECT_TRUE(green);
    }
    // Of two parameters, nothing overlaps: the outlines stay.
    PavingRequest two = BuiltInRequest();
    two.arithmetic = Arithmetic::proven;
    two.epsilon = 0.05;
    const std::shared_ptr<PavingResult> plane = Pave(two, nullptr);
    for (const SceneRect& r : ParameterScene(*plane, EventCount(*plane), 1, 2).rects) EXPECT_EQ(r.pen, clBlack);
}

TEST(Scenes, APlotNamesAPairOrEveryPair) {
    const std::vector<std::string> three = {"a", "k", "c"};
    const auto pairs = [](const Plot& p) {
        std::vector<std::pair<int, int>> out;
        for (const PlotPair& q : p.pairs) out.emplace_back(q.horizontal, q.vertical);
        return out;
    };
    using Pairs = std::vector<std::pair<int, int>>;
    const struct {
        std::string text;
        std::vector<std::string> names;
        Pairs shown;
        bool every;
    } cases[] = {
        {"", three, {{1, 2}}, false},
        {"a,c", three, {{1, 3}}, false},
        {"c,a", three, {{3, 1}}, false},
        {"pairs", three, {{1, 2}, {1, 3}, {2, 3}}, true},
        {"x,c", three, {{1, 2}}, false},   // a name the box no longer has
        {"a,a", three, {{1, 2}}, false},
        {"a", three, {{1, 2}}, false},
        {"pairs", {"p1", "p2"}, {{1, 2}}, false},  // of two, the pair is the plane
        {"pairs", {"a", "b", "c", "d", "e", "f", "g"}, {{1, 2}}, false},  // seven: too many
        {"", {"a"}, {{1, 0}}, false},
    };
    for (const auto& c : cases) {
        const Plot plot = PlotOf(c.text, c.names);
        EXPECT_EQ(pairs(plot), c.shown) << c.text;
        EXPECT_EQ(plot.every_pair, c.every) << c.text;
    }
    // Every pair of four: a triangle of three rows and columns, a×b at the
    // top left and c×d at the bottom right.
    const Plot four = PlotOf("pairs", {"a", "b", "c", "d"});
    ASSERT_EQ(four.pairs.size(), 6u);
    EXPECT_EQ(four.rows, 3);
    EXPECT_EQ(four.columns, 3);
    EXPECT_EQ(four.pairs.front(), (PlotPair{1, 2, 0, 0}));
    EXPECT_EQ(four.pairs.back(), (PlotPair{3, 4, 2, 2}));
    EXPECT_EQ(PlotOf("pairs", {"a", "b", "c", "d", "e", "f"}).pairs.size(), 15u);

    EXPECT_EQ(PlotChoices(three), (std::vector<std::string>{"a,k", "a,c", "k,c", "pairs"}));
    EXPECT_TRUE(PlotChoices({"a"}).empty());
    EXPECT_EQ(PlotWrong("c,a", three), "");
    EXPECT_EQ(PlotWrong("pairs", three), "");
    EXPECT_EQ(PlotWrong("a,x", three), "--plot 'a,x': two of the parameters (a, k, c), or pairs, are accepted");
    EXPECT_EQ(PlotWrong("pairs", {"p1", "p2"}), "--plot 'pairs': two of the parameters (p1, p2) are accepted");
}

// A legend lists what the picture shows: a box of its colour zoomed out of
// the window is not shown.
TEST(Scenes, ALegendItemNeedsABoxInTheWindow) {
    Scene scene;
    scene.rects.push_back({0, 1, 0, 1, clGreen, clBlack, true, 1});
    scene.rects.push_back({5, 6, 5, 6, clWhite, clCurrent, false, 2});
    EXPECT_TRUE(Shows(scene, {-1, 2, -1, 2}, clGreen, clBlack, true));
    EXPECT_TRUE(Shows(scene, {0.5, 3, 0.5, 3}, clGreen, clBlack, true)) << "in part";
    EXPECT_FALSE(Shows(scene, {2, 4, 2, 4}, clGreen, clBlack, true)) << "zoomed away";
    EXPECT_FALSE(Shows(scene, {-1, 2, -1, 2}, clYellow, clBlack, true)) << "no yellow box";
    EXPECT_TRUE(Shows(scene, {4, 7, 4, 7}, clWhite, clCurrent, false));
    EXPECT_FALSE(Shows(scene, {4, 7, 4, 7}, clCurrent, clCurrent, true)) << "an outline is no fill";
}

// The vector a click asks: the pair from the click, the others at the
// middle of the hull.
TEST(Scenes, AClickAsksThePairItIsOn) {
    const std::shared_ptr<PavingResult> result = ThreeParameters();
    ASSERT_TRUE(result);
    const std::vector<double> p = VectorAt(*result, {3, 1}, 1.5, 11);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[2], 1.5);
    EXPECT_EQ(p[0], 11);
    EXPECT_EQ(p[1], (result->hull[1].lo + result->hull[1].hi) / 2);
    Scene scene;
    const PointAnswer answer = AskPoint(result->request, p);
    AddAskedPoint(scene, answer, {0, 3, 0, 20}, {3, 1});
    ASSERT_EQ(scene.curves.size(), 3u);
    EXPECT_EQ(scene.curves[1].y[0], 11) << "the cross at c = 1.5, a = 11";
    EXPECT_EQ(scene.curves[2].x[0], 1.5);
}

TEST(Scenes, APointsAnswerAgreesWithTheProvenCheck) {
    const PavingRequest request = BuiltInRequest();
    for (const std::vector<double>& p : std::vector<std::vector<double>>{{0.35, 0.07}, {0.32, 0.06}, {1, 1}, {0.4, 0.02}}) {
        const PointAnswer answer = AskPoint(request, p);
        const rigorous::ParameterBox point{rigorous::Interval(p[0]), rigorous::Interval(p[1])};
        EXPECT_EQ(answer.explains_all, rigorous::ProvenInside(point, BuiltInMeasurements(), 0, nullptr))
            << p[0] << ", " << p[1];
        EXPECT_EQ(answer.explains_all, answer.missed.empty());
        Scene scene;
        AddAnswer(scene, request, answer, 0, 26);
        ASSERT_EQ(scene.curves.size(), 1u);
        EXPECT_EQ(scene.curves[0].color, answer.explains_all ? clGreen : clRed);
        EXPECT_EQ(scene.rects.size(), answer.missed.size()) << "each missed measurement outlined";
    }
    EXPECT_FALSE(AskPoint(request, {1, 1}).explains_all);
}

TEST(ExplorerWindow, AChangeRepavesAndOnlyTheNewestResultIsShown) {
    StartUp start;
    ExplorerWindow window(start);
    window.resize(1200, 600);
    window.show();
    QSignalSpy shown(&window, &ExplorerWindow::ResultShown);
    ASSERT_TRUE(shown.wait(20000));
    window.SetEpsilon(0.00001);  // a paving of minutes, stopped by the next change
    window.SetEpsilon(0.05);
    QElapsedTimer clock;
    clock.start();
    while (!(window.Result() && window.Result()->request.epsilon == 0.05) && clock.elapsed() < 120000)
        shown.wait(200);
    ASSERT_TRUE(window.Result());
    EXPECT_EQ(window.Result()->request.epsilon, 0.05);
    EXPECT_EQ(window.Result()->generation, window.LatestGeneration());
    EXPECT_TRUE(window.Status().contains("accepted")) << window.Status().toStdString();

    // Stepping back from the end shows the box being decided, and both
    // planes follow.
    window.Back();
    EXPECT_EQ(window.Replayed(), EventCount(*window.Result()) - 1);
    EXPECT_EQ(window.ParameterPlane().CurrentScene().rects.back().pen, clCurrent);
    window.Step();
    EXPECT_EQ(window.Replayed(), EventCount(*window.Result()));
}

// A window shown at `size` with its first paving made on this thread.
std::unique_ptr<ExplorerWindow> PavedWindow(double epsilon, bool proven, QSize size = QSize(1200, 600)) {
    StartUp start;
    start.epsilon = epsilon;
    start.proven = proven;
    auto window = std::make_unique<ExplorerWindow>(start);
    window->resize(size);
    window->show();
    EXPECT_TRUE(window->PaveNow());
    return window;
}

// The status says which event of how many is shown and the counts so far;
// an asked point is marked and answered; a long status wraps rather than
// run past the window's edge.
TEST(ExplorerWindow, TheStatusTellsTheReplayTheAskedPointAndAllTheRanges) {
    const std::unique_ptr<ExplorerWindow> shown = PavedWindow(0.02, true, QSize(700, 500));
    ExplorerWindow& window = *shown;
    ASSERT_TRUE(window.Result());
    const PavingResult& result = *window.Result();
    const QString finished = window.Status();
    EXPECT_TRUE(finished.contains(QString("%1 contractions").arg(result.counts.contractions))) << finished.toStdString();
    EXPECT_TRUE(finished.contains("p2 min in")) << finished.toStdString();
    QCoreApplication::processEvents();
    QLabel* status = window.statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    const QRect needed = status->fontMetrics().boundingRect(QRect(0, 0, status->width(), 100000),
                                                            Qt::TextWordWrap, status->text());
    EXPECT_LE(needed.width(), status->width());
    EXPECT_LE(needed.height(), status->height()) << "the status is cut: " << status->text().toStdString();

    window.ReplayTo(20);
    const QString stepping = window.Status();
    EXPECT_TRUE(stepping.startsWith(QString("event 20 of %1: ").arg(EventCount(result)))) << stepping.toStdString();
    const PavingCounts so_far = ReplayedTo(result, 20).counts;
    EXPECT_LT(so_far.contractions, result.counts.contractions);
    EXPECT_TRUE(stepping.contains(QString("%1 contractions").arg(so_far.contractions))) << stepping.toStdString();

    window.ReplayTo(EventCount(result));
    const std::size_t curves = window.ParameterPlane().CurrentScene().curves.size();
    window.AskAt(0.35, 0.07);
    EXPECT_TRUE(window.Status().contains("asked p1 = 0.35, p2 = 0.07: explains every measurement"))
        << window.Status().toStdString();
    const Scene& marked = window.ParameterPlane().CurrentScene();
    ASSERT_EQ(marked.curves.size(), curves + 3) << "a square and a cross";
    for (std::size_t i = curves; i < marked.curves.size(); ++i) EXPECT_EQ(marked.curves[i].color, clGreen);
    window.AskAt(1, 1);
    EXPECT_TRUE(window.Status().contains("asked p1 = 1, p2 = 1: misses measurement")) << window.Status().toStdString();
    EXPECT_EQ(window.ParameterPlane().CurrentScene().curves.back().color, clRed);
}

// A status that wraps takes the lines it needs and no more: its label was
// held at its tallest height, the minimum set for a narrower width, and a
// band opened above the text while the planes shrank.
TEST(ExplorerWindow, AWrappedStatusTakesOnlyTheLinesItNeeds) {
    const std::unique_ptr<ExplorerWindow> shown = PavedWindow(0.02, true, QSize(1280, 720));
    ExplorerWindow& window = *shown;
    QLabel* status = window.statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    const auto needed = [&] {
        QCoreApplication::processEvents();
        const QMargins m = status->contentsMargins();
        return status->fontMetrics()
                   .boundingRect(QRect(0, 0, status->contentsRect().width(), 100000), Qt::TextWordWrap, status->text())
                   .height() +
               m.top() + m.bottom();
    };
    const auto fits = [&](const char* when) {
        const int lines = needed();
        EXPECT_GE(status->height(), lines) << when << ": the status is cut";
        EXPECT_LE(status->height(), lines + status->fontMetrics().height() / 2)
            << when << ": " << status->height() << " px for text of " << lines;
        EXPECT_GE(window.ParameterPlane().height(), window.height() / 2) << when;
    };
    fits("wrapped at 1280");
    ASSERT_GE(needed(), 2 * status->fontMetrics().height()) << "the status wraps";
    window.resize(700, 720);
    QCoreApplication::processEvents();
    fits("narrowed to 700");
    window.resize(1600, 720);
    QCoreApplication::processEvents();
    fits("widened to 1600");
    // A short status again: one line.
    window.SetEpsilon(0.2);
    window.PaveNow();
    QCoreApplication::processEvents();
    fits("short");
}

// The controls' model in the window's field for it.
QLineEdit& ModelField(ExplorerWindow& window) {
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
        if (field->placeholderText().contains("exp")) return *field;
    ADD_FAILURE() << "no model field";
    return *window.findChild<QLineEdit*>();
}

// A model that does not compile leaves nothing of the paving before it on
// the planes: it showed the old paving as if it were the new model's.
TEST(ExplorerWindow, AModelErrorNoLongerShowsTheOldPaving) {
    const std::unique_ptr<ExplorerWindow> shown = PavedWindow(0.05, false);
    ExplorerWindow& window = *shown;
    ASSERT_TRUE(window.Result());
    ASSERT_FALSE(window.ParameterPlane().CurrentScene().rects.empty());
    QLineEdit& model = ModelField(window);
    // Through the field, as one types: the request is asked on the next turn.
    model.setText("20*exp(-p1*t) - 8*exp(-p3*t)");
    emit model.editingFinished();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.Status().startsWith("model: ")) << window.Status().toStdString();
    EXPECT_EQ(window.Result(), nullptr);
    EXPECT_TRUE(window.ParameterPlane().CurrentScene().rects.empty());
    EXPECT_TRUE(window.DataPlane().CurrentScene().rects.empty());
    // Mended, the new model's paving is shown, fitted.
    model.setText("20*exp(-p1*t) - 8*exp(-p2*t)");
    ASSERT_TRUE(window.PaveNow());
    ASSERT_TRUE(window.Result());
    EXPECT_TRUE(HasOwnModel(window.Result()->request));
    EXPECT_EQ(window.Result()->request.arithmetic, Arithmetic::proven);
    EXPECT_FALSE(window.ParameterPlane().CurrentScene().rects.empty());
}

// A model of one's own is always proven: the arithmetic said "estimated".
TEST(ExplorerWindow, WithAModelTheArithmeticSaysProven) {
    const std::unique_ptr<ExplorerWindow> shown = PavedWindow(0.05, false);
    ExplorerWindow& window = *shown;
    QComboBox* arithmetic = window.findChild<QComboBox*>();
    ASSERT_NE(arithmetic, nullptr);
    ASSERT_TRUE(arithmetic->currentText().startsWith("estimated"));
    QLineEdit& model = ModelField(window);
    model.setText("20*exp(-p1*t) - 8*exp(-p2*t)");
    ASSERT_TRUE(window.PaveNow());
    EXPECT_TRUE(arithmetic->currentText().startsWith("proven")) << arithmetic->currentText().toStdString();
    EXPECT_FALSE(arithmetic->isEnabled());
    EXPECT_TRUE(window.Caption().contains(", proven arithmetic")) << window.Caption().toStdString();
    // The built-in model again: the arithmetic can be chosen again.
    model.setText("  ");
    ASSERT_TRUE(window.PaveNow());
    EXPECT_TRUE(arithmetic->isEnabled());
    EXPECT_FALSE(HasOwnModel(window.Result()->request));
    EXPECT_EQ(window.Result()->request.arithmetic, Arithmetic::proven);
}

// Of three parameters or more the plane shows the pair one chooses, or
// every pair side by side, each fitted to its projection, a click on one
// asking its pair; the export draws them all.
TEST(ExplorerWindow, ThePlaneShowsTheChosenPairOrEveryPair) {
    StartUp start;
    start.epsilon = 0.1;
    start.data = QString(SIVIA_SOURCE_DIR) + "/docs/windowed.csv";
    start.model = "a*exp(-k*t) + c";
    start.parameters = "a=0,30 k=0.01,2 c=-5,5";
    start.plot = "c,a";
    ExplorerWindow window(start);
    window.resize(1400, 800);
    window.show();
    ASSERT_TRUE(window.PaveNow());
    QComboBox* plot = nullptr;
    for (QComboBox* box : window.findChildren<QComboBox*>())
        if (box->findData("pairs") >= 0) plot = box;
    ASSERT_NE(plot, nullptr);
    EXPECT_TRUE(plot->isVisible());
    ASSERT_EQ(window.PlotShown().pairs.size(), 1u);
    EXPECT_EQ(window.PlotShown().pairs[0], (PlotPair{3, 1, 0, 0}));
    const PavingResult& result = *window.Result();
    const View c_a = window.ParameterPlane().CurrentView();
    EXPECT_LE(c_a.x1, result.hull[2].lo);
    EXPECT_GE(c_a.x2, result.hull[2].hi);
    EXPECT_LE(c_a.y1, result.hull[0].lo);
    EXPECT_GE(c_a.y2, result.hull[0].hi);
    window.AskAt(1, 12);
    EXPECT_TRUE(window.Status().contains("asked a = 12, k = ")) << window.Status().toStdString();

    plot->setCurrentIndex(plot->findData("pairs"));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.PairPlanes().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const PlaneView& cell = *window.PairPlanes()[i];
        const PlotPair& pair = window.PlotShown().pairs[i];
        EXPECT_TRUE(cell.isVisible());
        EXPECT_FALSE(cell.CurrentScene().rects.empty());
        const rigorous::Interval &x = result.hull[static_cast<std::size_t>(pair.horizontal) - 1],
                                 &y = result.hull[static_cast<std::size_t>(pair.vertical) - 1];
        EXPECT_LE(cell.CurrentView().x1, x.lo);
        EXPECT_GE(cell.CurrentView().x2, x.hi);
        EXPECT_LE(cell.CurrentView().y1, y.lo);
        EXPECT_GE(cell.CurrentView().y2, y.hi);
        EXPECT_LT(cell.CurrentView().x2 - cell.CurrentView().x1, 2 * (x.hi - x.lo)) << "fitted";
    }
    // A click on the k×c plane asks k and c there.
    PlaneView& k_c = *window.PairPlanes()[2];
    ASSERT_EQ(window.PlotShown().pairs[2], (PlotPair{2, 3, 1, 1}));
    const QPointF at = k_c.PixelAt(0.3, 1);
    emit k_c.PointAsked(k_c.WorldAt(at).x(), k_c.WorldAt(at).y());
    EXPECT_TRUE(window.Status().contains(QRegularExpression("asked a = [0-9.]+, k = 0.3, c = 1(: |\\.0)")))
        << window.Status().toStdString();
    EXPECT_EQ(k_c.CurrentScene().curves.size(), 3u) << "marked where it was asked";

    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(window.Export(dir.filePath("pairs.svg"), error)) << error.toStdString();
    const QString svg = QString::fromUtf8(cli_like::Read(dir.filePath("pairs.svg")));
    EXPECT_EQ(svg.count(">undetermined<"), 1) << "one legend";
    EXPECT_TRUE(svg.contains(">proven inside<")) << "inside boxes drawn over the others";

    // Two parameters: no choice to make.
    ModelField(window).setText("a*exp(-k*t) + 2");
    for (QLineEdit* field : window.findChildren<QLineEdit*>())
        if (field->text().startsWith("a=")) field->setText("a=0,30 k=0.01,2");
    ASSERT_TRUE(window.PaveNow()) << window.Status().toStdString();
    EXPECT_FALSE(plot->isVisible());
    EXPECT_EQ(window.PlotShown().pairs[0], (PlotPair{1, 2, 0, 0}));
    EXPECT_TRUE(window.ParameterPlane().isVisible());
}

// Zoomed away from every green box, the legend no longer lists them.
TEST(ExplorerWindow, ALegendListsOnlyWhatTheViewShows) {
    const std::unique_ptr<ExplorerWindow> proven = PavedWindow(0.01, true);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(proven->Export(dir.filePath("fitted.svg"), error));
    EXPECT_TRUE(QString::fromUtf8(cli_like::Read(dir.filePath("fitted.svg"))).contains("proven inside"));
    proven->ParameterPlane().SetView({100, 200, 100, 200});
    ASSERT_TRUE(proven->Export(dir.filePath("away.svg"), error));
    const QString away = QString::fromUtf8(cli_like::Read(dir.filePath("away.svg")));
    EXPECT_FALSE(away.contains("proven inside"));
    EXPECT_FALSE(away.contains("undetermined"));
    EXPECT_TRUE(away.contains("measurement"));
}

// The export: a caption with the precision and what came of it, tick
// numbers with a minus sign, and a legend of only what the figure shows.
TEST(ExplorerWindow, TheExportIsCaptionedAndItsLegendListsWhatItShows) {
    const std::unique_ptr<ExplorerWindow> estimate = PavedWindow(0.05, false);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(estimate->Export(dir.filePath("estimated.svg"), error)) << error.toStdString();
    const QString estimated = QString::fromUtf8(cli_like::Read(dir.filePath("estimated.svg")));
    EXPECT_TRUE(estimated.contains("precision 0.05, the window")) << "the caption";
    EXPECT_TRUE(estimated.contains(QChar(0x2212))) << "a minus sign";
    EXPECT_FALSE(estimated.contains(QRegularExpression(">\\s*-[0-9]"))) << "no hyphen before a number";
    EXPECT_TRUE(estimated.contains("undetermined"));
    EXPECT_FALSE(estimated.contains("proven inside")) << "the estimate proves nothing inside";
    EXPECT_FALSE(estimated.contains("current box")) << "no box is being decided";

    const std::unique_ptr<ExplorerWindow> proven = PavedWindow(0.05, true);
    ASSERT_TRUE(proven->Result());
    proven->ReplayTo(EventCount(*proven->Result()) - 1);
    ASSERT_TRUE(proven->Export(dir.filePath("proven.svg"), error)) << error.toStdString();
    const QString stepped = QString::fromUtf8(cli_like::Read(dir.filePath("proven.svg")));
    EXPECT_TRUE(stepped.contains("precision 0.05, proven arithmetic"));
    EXPECT_TRUE(stepped.contains("current box"));
    EXPECT_TRUE(stepped.contains("current box predicts"));
}

TEST(ExplorerWindow, TheViewIsExportedInEveryFormat) {
    const std::unique_ptr<ExplorerWindow> shown = PavedWindow(0.05, true);
    ExplorerWindow& window = *shown;
    QTemporaryDir dir;
    for (const char* name : {"view.png", "view.svg", "view.pdf"}) {
        QString error;
        EXPECT_TRUE(window.Export(dir.filePath(name), error)) << name << ": " << error.toStdString();
        EXPECT_GT(QFileInfo(dir.filePath(name)).size(), 1000) << name;
    }
    QImage png(dir.filePath("view.png"));
    EXPECT_GT(png.width(), 1000);
    QString error;
    EXPECT_FALSE(window.Export(dir.filePath("view.gif"), error));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("view.gif")));
}

}  // namespace
