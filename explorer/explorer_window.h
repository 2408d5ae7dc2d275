#pragma once

#include <QMainWindow>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "explorer/paving_job.h"
#include "explorer/paving_worker.h"
#include "explorer/plane_view.h"
#include "explorer/scenes.h"

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGridLayout;
class QStackedWidget;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTimer;

namespace explorer {

// What the window starts from.
struct StartUp {
    double epsilon = 0.2;
    bool proven = false;
    QString data;   // a CSV file of the measurements; empty: the built-in ones
    QString model;  // empty: the built-in model
    QString parameters = "p1=-1000,1000 p2=-1000,1000";
    QString plot;   // as PlotOf reads it; empty: the first two parameters
};

// The explorer: the parameter plane and the data plane side by side, the
// controls beside them. Every change repaves at once on a worker thread;
// a newer change stops the older paving, whose result is never shown.
class ExplorerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ExplorerWindow(const StartUp& start, QWidget* parent = nullptr);
    ~ExplorerWindow() override;

    // Paves the controls' request on this thread and shows it: for
    // --export, and for tests that want a result at once.
    bool PaveNow();

    // Renders both planes, side by side, to a PNG, SVG or PDF file.
    bool Export(const QString& path, QString& error) const;

    // The state the tests look at. The parameter plane: the one pair it
    // shows, or the small multiples of every pair.
    PlaneView& ParameterPlane() { return *parameter_; }
    const std::vector<PlaneView*>& PairPlanes() const { return cells_; }
    const Plot& PlotShown() const { return plot_shown_; }
    PlaneView& DataPlane() { return *data_; }
    const PavingResult* Result() const { return result_.get(); }
    std::size_t Replayed() const { return replayed_; }
    QString Status() const;
    // The export's caption: the precision, the arithmetic, the data and
    // model, then the status.
    QString Caption() const;
    void SetEpsilon(double epsilon);
    double Epsilon() const;
    std::uint64_t LatestGeneration() const { return worker_.Latest(); }

    // Step mode.
    void Step();
    void Back();
    void ReplayTo(std::size_t events);  // at most all of them
    void TogglePlay();
    void Fit();
    // A point of the plane of the pair shown (of the first one).
    void AskAt(double x, double y);
    // What the parameter plane shows, as PlotOf reads it: "a,c" or "pairs".
    void SetPlot(const QString& text);

    bool LoadData(const QString& path, QString& error);
    bool SaveData(const QString& path, QString& error) const;

signals:
    void ResultShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetStatus(const QString& text);
    void ShowError(const QString& error);
    void FitStatus();
    void BuildControls();
    QWidget* BuildPlanes();
    void BuildPrecision(QFormLayout& form);
    void BuildProblem(QFormLayout& form);
    void BuildData(QFormLayout& form);
    void BuildReplay(QFormLayout& form);
    void BuildStatusBar();
    void BindKeys();
    void BuildMenus();
    void Repave();
    std::optional<PavingRequest> Request(QString& error) const;
    void Show(std::shared_ptr<PavingResult> result);
    void Redraw();
    void ArrangePlot();
    void FillPlotChoices();
    void AskAt(double x, double y, const PlotPair& pair);
    void FillTable(const std::vector<MeasurementRow>& rows);
    void ShowHelp();
    void ExportDialog();
    void OpenDialog();
    void SaveDialog();

    PlaneView* parameter_;
    QStackedWidget* parameter_side_;
    QWidget* pairs_;
    QGridLayout* pairs_grid_;
    std::vector<PlaneView*> cells_;  // of every pair, when shown
    Plot plot_shown_;
    PlaneView* data_;
    QSlider* precision_slider_;
    QDoubleSpinBox* precision_;
    QComboBox* arithmetic_;
    QSpinBox* outliers_;
    QLineEdit* parameters_;
    QLineEdit* model_;
    QFormLayout* form_;
    QComboBox* plot_;
    QTableWidget* table_;
    QPushButton* play_;
    QSlider* speed_;
    QLabel* status_;
    QProgressBar* progress_;
    QTimer* play_timer_;
    QTimer* busy_timer_;
    QTimer* repave_timer_;

    PavingWorker worker_;
    std::shared_ptr<PavingResult> result_;
    std::size_t replayed_ = 0;
    PavingCounts counts_so_far_;  // of the first replayed_ events, found with the current box
    std::optional<PointAnswer> answer_;
    QString error_;
    bool filling_ = false;
    QString wanted_plot_;  // the start's, until the first paving offers it
};

}  // namespace explorer
