/*
 * Keeps one paving result and draws it, whole or up to a chosen event. Changed controls restart a
 * timer through Repave; the worker's results come back queued to Show, which drops any that is not
 * of the latest generation, while PaveNow paves in place and calls Show directly. Show fills the
 * plot choices, arranges the planes and redraws, in that order, since each step reads what the one
 * before it set. The replay methods move replayed_, and Redraw builds the scenes from it. After
 * ShowError there is no result, so replaying and asking do nothing until the next Show.
 */
#include "explorer/explorer_window.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QPushButton>
#include <QTimer>

#include "explorer/window_parts.h"
#include "explorer/window_settings.h"

// The window itself: what a paving's result shows, and the replay of its
// events. Its controls, its request, its status line, its files and its
// settings each have a file of their own.
namespace explorer {

ExplorerWindow::ExplorerWindow(const StartUp& start, QWidget* parent)
    : QMainWindow(parent),
      worker_(
          [this](std::shared_ptr<PavingResult> result) {
              // The queued call runs Show in the event loop of the window's thread, because
              // widgets may be touched only there. The captured shared pointer keeps the result
              // alive until then.
              QMetaObject::invokeMethod(this, [this, result] { Show(result); }, Qt::QueuedConnection);
          },
          Threads()) {
    setWindowTitle("sivia-explorer");
    BuildControls();
    BuildMenus();
    // Repave returns at once while this is set, so filling the controls one by one starts no
    // paving of a half-filled request.
    filling_ = true;
    SetEpsilon(start.epsilon);
    arithmetic_->setCurrentIndex(start.proven ? 1 : 0);
    parameters_->setText(start.parameters);
    model_->setText(start.model);
    wanted_plot_ = start.plot;
    const MeasurementRows rows = BuiltInMeasurements();
    FillTable(std::vector<MeasurementRow>(rows.begin(), rows.end()));
    filling_ = false;
    if (!start.data.isEmpty()) {
        QString error;
        if (!LoadData(start.data, error)) error_ = error;
    }
    // Only the geometry is used here: the precision and arithmetic were already settled in
    // `start`, which may carry command-line choices.
    const KeptSettings kept = ReadSettings(start.epsilon, start.proven);
    if (!kept.geometry.isEmpty()) restoreGeometry(kept.geometry);
    else resize(1280, 720);
    Repave();
}

// Runs before the child widgets are destroyed, so the controls can still be read.
ExplorerWindow::~ExplorerWindow() {
    WriteSettings({saveGeometry(), Epsilon(), arithmetic_->currentIndex() == 1});
}

// Starting a running timer restarts it, so changes that follow each other within its interval end
// in one timeout.
void ExplorerWindow::Repave() {
    if (filling_) return;
    repave_timer_->start();
}

bool ExplorerWindow::PaveNow() {
    QString error;
    const std::optional<PavingRequest> request = Request(error);
    if (!request) {
        ShowError(error);
        return false;
    }
    // A generation of its own: any paving under way is out of date, and a
    // second paving here is not taken for the first with its ranges refined.
    worker_.Cancel();
    std::shared_ptr<PavingResult> result = Pave(*request, nullptr, Threads());
    // Stamped with the latest generation after the cancel, or Show would drop it as out of date.
    result->generation = worker_.Latest();
    RefineRanges(*result, nullptr);
    Show(result);
    return true;
}

void ExplorerWindow::ShowError(const QString& error) {
    // What was paved before is no answer to what the controls ask now, nor
    // is a paving of theirs still under way.
    worker_.Cancel();
    busy_timer_->stop();
    progress_->hide();
    play_timer_->stop();
    play_->setText("Play");
    // With no result left, the next Show counts as the first and fits the view again.
    result_.reset();
    answer_.reset();
    replayed_ = 0;
    counts_so_far_ = {};
    parameter_->SetScene({});
    for (PlaneView* cell : cells_) cell->SetScene({});
    data_->SetScene({});
    error_ = error;
    SetStatus(error);
}

void ExplorerWindow::Show(std::shared_ptr<PavingResult> result) {
    // Out of date: a newer request is on its way.
    if (!result || result->generation != worker_.Latest()) return;
    busy_timer_->stop();
    progress_->hide();
    // The same paving again, with its ranges refined: only the status changes.
    if (result_ && result->generation == result_->generation && result->ranges_refined) {
        result_->ranges = result->ranges;
        result_->ranges_refined = true;
        SetStatus(Status());
        emit ResultShown();
        return;
    }
    const bool first = result_ == nullptr;
    result_ = std::move(result);
    // A new result is shown complete; stepping on from here wraps round to its first event.
    replayed_ = EventCount(*result_);
    answer_.reset();
    // Copied before ArrangePlot overwrites plot_shown_, for the comparison that decides whether to
    // fit.
    const std::vector<PlotPair> before = plot_shown_.pairs;
    FillPlotChoices();
    ArrangePlot();
    Redraw();
    // A plane of other parameters than before shows nothing it showed.
    if (first || plot_shown_.pairs != before) Fit();
    emit ResultShown();
}

void ExplorerWindow::FillPlotChoices() {
    const std::vector<std::string>& names = result_->request.names;
    const QString chosen = plot_->count() > 0 ? plot_->currentData().toString() : wanted_plot_;
    // The old value is put back at the end rather than false, so a caller that was already filling
    // stays so.
    const bool was = filling_;
    filling_ = true;
    plot_->clear();
    std::vector<std::string> choices = PlotChoices(names);
    // A pair the other way round, as asked.
    if (!chosen.isEmpty() && PlotWrong(chosen.toStdString(), names).empty() &&
        std::find(choices.begin(), choices.end(), chosen.toStdString()) == choices.end())
        choices.push_back(chosen.toStdString());
    for (const std::string& choice : choices) {
        QString text = QString::fromStdString(choice);
        plot_->addItem(choice == "pairs" ? QString("every pair") : text.replace(',', ", "), QString::fromStdString(choice));
    }
    // When the earlier choice is no longer offered, findData gives -1 and the combo box stays on
    // the first item added.
    const int kept = plot_->findData(chosen);
    if (kept >= 0) plot_->setCurrentIndex(kept);
    filling_ = was;
    form_->setRowVisible(plot_, names.size() >= 3);
}

void ExplorerWindow::SetPlot(const QString& text) {
    const int at = plot_->findData(text);
    if (at >= 0) plot_->setCurrentIndex(at);
}

// One plane of the pair chosen, or a plane for every pair.
void ExplorerWindow::ArrangePlot() {
    const std::vector<std::string>& names = result_->request.names;
    const Plot plot = PlotOf(plot_->currentData().toString().toStdString(), names);
    // Pairs number the parameters from 1: with names a and b, 2 gives names[1], \"b\", and 0 gives
    // an empty name.
    const auto name = [&](int k) { return k >= 1 ? QString::fromStdString(names[static_cast<std::size_t>(k) - 1]) : QString(); };
    if (!plot.every_pair) {
        const PlotPair& pair = plot.pairs[0];
        parameter_->SetNames(name(pair.horizontal), name(pair.vertical));
        parameter_side_->setCurrentWidget(parameter_);
    } else if (plot.pairs != plot_shown_.pairs || cells_.empty()) {
        for (PlaneView* cell : cells_) delete cell;
        cells_.clear();
        for (const PlotPair& pair : plot.pairs) {
            auto* cell = new PlaneView;
            cell->SetCompact(true);
            // The legend once, on the first plane.
            if (cells_.empty()) cell->SetLegend(parameter_->Legend());
            cell->SetNames(name(pair.horizontal), name(pair.vertical));
            // The pair is captured by copy, since the reference points into the local plot, which
            // is gone when a click arrives.
            connect(cell, &PlaneView::PointAsked, this, [this, pair](double x, double y) { AskAt(x, y, pair); });
            pairs_grid_->addWidget(cell, pair.row, pair.column);
            cells_.push_back(cell);
        }
        parameter_side_->setCurrentWidget(pairs_);
    }
    if (plot.every_pair) parameter_side_->setCurrentWidget(pairs_);
    plot_shown_ = plot;
}

void ExplorerWindow::Redraw() {
    if (!result_) return;
    const PavingRequest& request = result_->request;
    const auto draw = [&](PlaneView& plane, const PlotPair& pair) {
        Scene parameters = ParameterScene(*result_, replayed_, pair.horizontal, pair.vertical);
        if (answer_) AddAskedPoint(parameters, *answer_, plane.CurrentView(), pair);
        plane.SetScene(std::move(parameters));
    };
    if (plot_shown_.every_pair)
        for (std::size_t i = 0; i < cells_.size(); ++i) draw(*cells_[i], plot_shown_.pairs[i]);
    else
        draw(*parameter_, plot_shown_.pairs[0]);
    const bool finished = replayed_ >= EventCount(*result_);
    const ReplayPoint point = ReplayedTo(*result_, replayed_);
    counts_so_far_ = point.counts;
    // The data plane gets the result only once every event is replayed; before that it gets just
    // the current box of the replay.
    Scene data = DataScene(request, finished ? result_.get() : nullptr, point.current);
    if (answer_) AddAnswer(data, request, *answer_, data_->CurrentView().x1, data_->CurrentView().x2);
    data_->SetScene(std::move(data));
    SetStatus(Status());
}

// At the end it starts over: with 10 events, a step from 10 shows the view after event 1. Back
// does not wrap; it stops at 0.
void ExplorerWindow::Step() {
    if (!result_ || !result_->events) return;
    if (replayed_ >= EventCount(*result_)) replayed_ = 0;
    ++replayed_;
    Redraw();
}

void ExplorerWindow::ReplayTo(std::size_t events) {
    if (!result_ || !result_->events) return;
    replayed_ = std::min(events, EventCount(*result_));
    Redraw();
}

void ExplorerWindow::Back() {
    if (!result_ || !result_->events || replayed_ == 0) return;
    --replayed_;
    Redraw();
}

// Pausing keeps the position, so playing resumes there; only a finished replay restarts from 0.
void ExplorerWindow::TogglePlay() {
    if (play_timer_->isActive()) {
        play_timer_->stop();
        play_->setText("Play");
        return;
    }
    if (!result_ || !result_->events) return;
    if (replayed_ >= EventCount(*result_)) replayed_ = 0;
    play_timer_->start();
    play_->setText("Pause");
}

// Fits to the scene of all events, not just those replayed, so the view does not depend on how far
// the replay is. The redraw follows because the asked point and its answer are drawn from the
// current views.
void ExplorerWindow::Fit() {
    if (!result_) return;
    const auto fit = [&](PlaneView& plane, const PlotPair& pair) {
        plane.SetView(Fitted(ParameterScene(*result_, EventCount(*result_), pair.horizontal, pair.vertical), parameter_plane));
    };
    if (plot_shown_.every_pair)
        for (std::size_t i = 0; i < cells_.size(); ++i) fit(*cells_[i], plot_shown_.pairs[i]);
    else
        fit(*parameter_, plot_shown_.pairs[0]);
    data_->SetView(Fitted(DataScene(result_->request, nullptr, std::nullopt), data_plane));
    Redraw();
}

void ExplorerWindow::AskAt(double x, double y) {
    if (result_) AskAt(x, y, plot_shown_.pairs[0]);
}

// The answer stays through replay steps, as Redraw adds it each time, until another point is asked
// or a new result or an error clears it.
void ExplorerWindow::AskAt(double x, double y, const PlotPair& pair) {
    if (!result_) return;
    answer_ = AskPoint(result_->request, VectorAt(*result_, pair, x, y));
    Redraw();
}

}  // namespace explorer
