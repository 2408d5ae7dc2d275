#include "explorer/explorer_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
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
              QMetaObject::invokeMethod(this, [this, result] { Show(result); }, Qt::QueuedConnection);
          },
          Threads()) {
    setWindowTitle("sivia-explorer");
    BuildControls();
    BuildMenus();
    filling_ = true;
    SetEpsilon(start.epsilon);
    arithmetic_->setCurrentIndex(start.proven ? 1 : 0);
    parameters_->setText(start.parameters);
    model_->setText(start.model);
    const MeasurementRows rows = BuiltInMeasurements();
    FillTable(std::vector<MeasurementRow>(rows.begin(), rows.end()));
    filling_ = false;
    if (!start.data.isEmpty()) {
        QString error;
        if (!LoadData(start.data, error)) error_ = error;
    }
    const KeptSettings kept = ReadSettings(start.epsilon, start.proven);
    if (!kept.geometry.isEmpty()) restoreGeometry(kept.geometry);
    else resize(1280, 720);
    Repave();
}

ExplorerWindow::~ExplorerWindow() {
    WriteSettings({saveGeometry(), Epsilon(), arithmetic_->currentIndex() == 1});
}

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
    result_.reset();
    answer_.reset();
    replayed_ = 0;
    counts_so_far_ = {};
    parameter_->SetScene({});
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
    replayed_ = EventCount(*result_);
    answer_.reset();
    const bool one = result_->request.names.size() == 1;
    parameter_->SetNames(QString::fromStdString(result_->request.names[0]),
                         one ? QString() : QString::fromStdString(result_->request.names[1]));
    Redraw();
    if (first) Fit();
    emit ResultShown();
}

void ExplorerWindow::Redraw() {
    if (!result_) return;
    const PavingRequest& request = result_->request;
    const int vertical = request.names.size() >= 2 ? 2 : 0;
    Scene parameters = ParameterScene(*result_, replayed_, 1, vertical);
    if (answer_) AddAskedPoint(parameters, *answer_, parameter_->CurrentView());
    parameter_->SetScene(std::move(parameters));
    const bool finished = replayed_ >= EventCount(*result_);
    const ReplayPoint point = ReplayedTo(*result_, replayed_);
    counts_so_far_ = point.counts;
    Scene data = DataScene(request, finished ? result_.get() : nullptr, point.current);
    if (answer_) AddAnswer(data, request, *answer_, data_->CurrentView().x1, data_->CurrentView().x2);
    data_->SetScene(std::move(data));
    SetStatus(Status());
}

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

void ExplorerWindow::Fit() {
    if (!result_) return;
    Scene accepted = ParameterScene(*result_, EventCount(*result_), 1, result_->request.names.size() >= 2 ? 2 : 0);
    parameter_->SetView(Fitted(accepted, parameter_plane));
    data_->SetView(Fitted(DataScene(result_->request, nullptr, std::nullopt), data_plane));
    Redraw();
}

void ExplorerWindow::AskAt(double x, double y) {
    if (!result_) return;
    std::vector<double> p = {x};
    if (result_->request.names.size() >= 2) p.push_back(y);
    // Parameters beyond the plane's two: the middle of the hull.
    for (std::size_t i = p.size(); i < result_->request.names.size(); ++i)
        p.push_back(IsEmpty(result_->hull[i]) ? result_->request.initial[i].lo
                                              : (result_->hull[i].lo + result_->hull[i].hi) / 2);
    answer_ = AskPoint(result_->request, p);
    Redraw();
}

}  // namespace explorer
