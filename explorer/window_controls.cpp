/*
 * Lays out the two planes beside a form of inputs and turns edits there into pavings. An edit
 * calls Repave; when repave_timer_ fires, the controls are read together into one request for the
 * worker, or the reason there is none is shown. The replay and the plot choice work on the result
 * already held and ask for no new paving. The handlers share filling_, which is set while code
 * rather than the user changes a control, so that those that check it leave the change alone. The
 * Build methods create the controls, so BuildControls has to run before the other methods here.
 */
#include "explorer/explorer_window.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "explorer/control_request.h"
#include "explorer/window_parts.h"
#include "explorer/window_settings.h"

// The window's controls, menus and keys, and what each of them changes.
namespace explorer {
namespace {

// One line for each key, with a tab before what it does. Nothing ties this text to the bindings:
// Ctrl+S, Ctrl+O and F1 come from BuildMenus and the other keys from BindKeys, so a change there
// needs one here.
const char* help_text =
    "Space\tplay or pause the replay of the paving\n"
    "Right\tone event further\n"
    "Left\tone event back\n"
    "F\tfit both planes to what they show\n"
    "PageDown\thalve the precision\n"
    "PageUp\tdouble the precision\n"
    "R\tswitch between the estimated and the proven arithmetic (a model of one's own is always proven)\n"
    "Ctrl+S\texport the view (PNG, SVG or PDF)\n"
    "Ctrl+O\topen measurements (CSV)\n"
    "F1\tthis help\n"
    "\n"
    "Mouse: the wheel zooms about the cursor, a drag pans, a click in the parameter\n"
    "plane draws the model at that vector in the data plane: green when it is proven\n"
    "to explain every measurement, red with the measurements it misses outlined.";

}  // namespace

// The status bar and the keys come last, once the controls they work on exist. Ranges and items
// are set before the handlers are connected, so the values a control takes while it is built do
// not set off a paving.
void ExplorerWindow::BuildControls() {
    QWidget* planes = BuildPlanes();
    auto* controls = new QWidget;
    // The layout belongs to the controls widget, which ends up inside the window's central widget.
    // BuildProblem keeps its address in form_, so it must not be replaced while the window lives.
    auto* form = new QFormLayout(controls);
    BuildPrecision(*form);
    BuildProblem(*form);
    BuildData(*form);
    BuildReplay(*form);
    auto* right = new QWidget;
    auto* right_layout = new QVBoxLayout(right);
    right_layout->addWidget(controls);
    right->setMaximumWidth(420);

    auto* central = new QSplitter(Qt::Horizontal);
    central->addWidget(planes);
    central->addWidget(right);
    // Extra width goes to the planes: the controls get no stretch and stop at 420 pixels.
    central->setStretchFactor(0, 1);
    setCentralWidget(central);

    BuildStatusBar();
    BindKeys();
}

// The two planes side by side, with their legends and world windows.
QWidget* ExplorerWindow::BuildPlanes() {
    parameter_ = new PlaneView;
    data_ = new PlaneView;
    parameter_->SetLegend({{clYellow, clBlack, true, "undetermined"},
                           {clGreen, clBlack, true, "proven inside"},
                           {clWhite, clCurrent, false, "current box"}});
    data_->SetLegend({{clWhite, clBlue, false, "measurement"},
                      {clSilver, clPurple, true, "explained"},
                      {clOrange, clOrange, true, "current box predicts"}});
    data_->SetNames("t", "y");
    data_->SetView(data_plane);
    parameter_->SetView(parameter_plane);
    connect(parameter_, &PlaneView::PointAsked, this, [this](double x, double y) { AskAt(x, y); });
    // Every pair of parameters, small multiples in a grid, in its place.
    pairs_ = new QWidget;
    pairs_grid_ = new QGridLayout(pairs_);
    pairs_grid_->setContentsMargins(0, 0, 0, 0);
    pairs_grid_->setSpacing(0);
    // Page 0 is the single plane and page 1 the grid of pairs; both take the same place in the
    // splitter, and Export measures this stack whichever page is up.
    parameter_side_ = new QStackedWidget;
    parameter_side_->addWidget(parameter_);
    parameter_side_->addWidget(pairs_);

    auto* planes = new QSplitter(Qt::Horizontal);
    planes->addWidget(parameter_side_);
    planes->addWidget(data_);
    // Half the width each, whatever the stack of the parameter side hints.
    planes->setStretchFactor(0, 1);
    planes->setStretchFactor(1, 1);
    // Only the proportion counts: the splitter scales the two sizes to the width it has.
    planes->setSizes({1000, 1000});
    return planes;

}

// The precision: a slider on a logarithmic scale and a field, each following
// the other.
void ExplorerWindow::BuildPrecision(QFormLayout& form) {
    precision_slider_ = new QSlider(Qt::Horizontal);
    // Step 0 is the coarsest precision, 0.5, and step 1000 the finest, 0.00001, so moving right
    // refines.
    precision_slider_->setRange(0, slider_steps);
    precision_ = new QDoubleSpinBox;
    // Six decimals are enough to hold the finest precision; the default two would round it to
    // zero.
    precision_->setDecimals(6);
    precision_->setRange(finest, coarsest);
    precision_->setSingleStep(0.001);
    auto* precision_row = new QHBoxLayout;
    precision_row->addWidget(precision_slider_, 1);
    precision_row->addWidget(precision_);
    form.addRow("Precision", precision_row);
    connect(precision_slider_, &QSlider::valueChanged, this, [this](int v) {
        if (filling_) return;
        // Setting the field emits its valueChanged at once, and that handler returns because
        // filling_ is set: one move of the slider calls Repave once. Step 500, for example, puts
        // 0.002236 in the field.
        filling_ = true;
        precision_->setValue(EpsilonOf(v));
        filling_ = false;
        Repave();
    });
    connect(precision_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (filling_) return;
        filling_ = true;
        // The slider only goes to the nearest step and does not write back: 0.003 typed here moves
        // it to step 473, which stands for about 0.002995, while the field keeps 0.003.
        precision_slider_->setValue(SliderOf(v));
        filling_ = false;
        Repave();
    });

}

// The arithmetic, the outliers, the initial box and the model.
void ExplorerWindow::BuildProblem(QFormLayout& form) {
    arithmetic_ = new QComboBox;
    // The order matters: the model's handler and the R key take index 1 for the proven arithmetic.
    arithmetic_->addItems({"estimated (the window's arithmetic)", "proven (outward rounding)"});
    form.addRow("Arithmetic", arithmetic_);
    connect(arithmetic_, &QComboBox::currentIndexChanged, this, [this] { Repave(); });
    outliers_ = new QSpinBox;
    outliers_->setRange(0, 9);
    form.addRow("Outliers", outliers_);
    connect(outliers_, &QSpinBox::valueChanged, this, [this] { Repave(); });
    parameters_ = new QLineEdit;
    parameters_->setToolTip("NAME=LO,HI for each parameter, separated by spaces");
    form.addRow("Initial box", parameters_);
    // editingFinished comes on Enter or when the field loses focus, so a half-typed box is not
    // paved.
    connect(parameters_, &QLineEdit::editingFinished, this, [this] { Repave(); });
    model_ = new QLineEdit;
    model_->setPlaceholderText("20*exp(-p1*t) - 8*exp(-p2*t)");
    model_->setToolTip("y(t) in the parameters of the initial box; empty: the built-in model");
    form.addRow("Model", model_);
    connect(model_, &QLineEdit::editingFinished, this, [this] { Repave(); });
    // Of three parameters or more: which two the plane shows, or every pair.
    form_ = &form;
    plot_ = new QComboBox;
    plot_->setToolTip("The two parameters the parameter plane shows, the horizontal one first, or every pair");
    form.addRow("Plot", plot_);
    form.setRowVisible(plot_, false);
    connect(plot_, &QComboBox::currentIndexChanged, this, [this] {
        // Another pair is another projection of the same paving, so the planes are rearranged and
        // fitted without a new request. Filling the list from code must not do this, nor is there
        // anything to arrange before the first result.
        if (filling_ || !result_) return;
        ArrangePlot();
        Fit();
    });
    // A model of one's own is always proven: the arithmetic says so.
    connect(model_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // This follows each keystroke, while the paving waits for editingFinished: the arithmetic
        // already reads proven by the time the model is paved.
        const bool own = ModelOfOnesOwn(text.toStdString());
        if (own && arithmetic_->currentIndex() != 1) {
            const bool was = filling_;
            // The earlier value is put back rather than false, because the text may itself be set
            // while the controls are being filled.
            filling_ = true;
            arithmetic_->setCurrentIndex(1);
            filling_ = was;
        }
        // Disabling the box also stops the R key, which checks for it. Clearing the model enables
        // the box again but leaves it on proven.
        arithmetic_->setEnabled(!own);
        arithmetic_->setToolTip(own ? "A model of one's own is always paved with the proven arithmetic" : QString());
    });

}

// The table of measurements and the buttons that open, save and extend it.
void ExplorerWindow::BuildData(QFormLayout& form) {
    table_ = new QTableWidget(0, 4);
    table_->setHorizontalHeaderLabels({"t_lo", "t_hi", "y_lo", "y_hi"});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    form.addRow(table_);
    connect(table_, &QTableWidget::cellChanged, this, [this] {
        if (!filling_) Repave();
    });
    auto* data_buttons = new QHBoxLayout;
    auto* open = new QPushButton("Open…");
    auto* save = new QPushButton("Save…");
    auto* add = new QPushButton("Add row");
    data_buttons->addWidget(open);
    data_buttons->addWidget(save);
    data_buttons->addWidget(add);
    form.addRow("Data", data_buttons);
    connect(open, &QPushButton::clicked, this, [this] { OpenDialog(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveDialog(); });
    connect(add, &QPushButton::clicked, this, [this] {
        // Each setItem emits cellChanged; without the flag the new row of zeros would be paved
        // before anyone has typed a measurement.
        filling_ = true;
        const int r = table_->rowCount();
        table_->insertRow(r);
        for (int c = 0; c < 4; ++c) table_->setItem(r, c, new QTableWidgetItem("0"));
        // r is the count before the insertion, so one less than the rows there are now: going from
        // 4 rows to 5 allows 4 outliers and leaves at least one measurement to explain.
        outliers_->setMaximum(r);
        filling_ = false;
    });

}

// Step mode: back, play or pause, step, and the speed of play.
void ExplorerWindow::BuildReplay(QFormLayout& form) {
    auto* steps = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    play_ = new QPushButton("Play");
    auto* step = new QPushButton("Step");
    steps->addWidget(back);
    steps->addWidget(play_);
    steps->addWidget(step);
    form.addRow("Replay", steps);
    speed_ = new QSlider(Qt::Horizontal);
    speed_->setRange(0, 100);
    speed_->setValue(40);
    form.addRow("Speed", speed_);
    connect(back, &QPushButton::clicked, this, [this] { Back(); });
    connect(step, &QPushButton::clicked, this, [this] { Step(); });
    connect(play_, &QPushButton::clicked, this, [this] { TogglePlay(); });

    play_timer_ = new QTimer(this);
    connect(play_timer_, &QTimer::timeout, this, [this] {
        // From 2 to 2000 events a second, on a logarithmic scale.
        const double per_second = 2 * std::pow(1000.0, speed_->value() / 100.0);
        // The share of one tick is taken from the timer's own interval, so changing the interval
        // keeps the speed. At the slider's right end, 2000 events a second over 30 ms make 60
        // events.
        const int events = std::max(1, static_cast<int>(per_second * play_timer_->interval() / 1000));
        // The whole batch is drawn once, after the loop, and the count stops at the last event
        // even in the middle of a batch.
        for (int i = 0; i < events && result_ && replayed_ < EventCount(*result_); ++i) ++replayed_;
        if (!result_ || replayed_ >= EventCount(*result_)) TogglePlay();
        Redraw();
    });
    play_timer_->setInterval(30);

}

// The status line, the progress shown when a paving takes a while, and
// the timer that sends the controls' request to the worker.
void ExplorerWindow::BuildStatusBar() {
    status_ = new QLabel;
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long statuses (many parameters, certified ranges) wrap onto more
    // lines rather than run past the window's edge.
    status_->setWordWrap(true);
    status_->setMinimumWidth(100);
    // eventFilter sees the label's resizes through this and finds its height again when the width
    // changes.
    status_->installEventFilter(this);
    progress_ = new QProgressBar;
    // An empty range makes the bar a busy indicator, as the share of the work done is not known.
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(160);
    progress_->hide();
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    busy_timer_ = new QTimer(this);
    busy_timer_->setSingleShot(true);
    // The bar appears only if this timer runs out, a quarter of a second after a submission, so
    // that quick pavings do not make it flicker.
    busy_timer_->setInterval(250);
    connect(busy_timer_, &QTimer::timeout, progress_, &QWidget::show);
    repave_timer_ = new QTimer(this);
    repave_timer_->setSingleShot(true);
    // Zero means as soon as the event loop is free again. Starting a waiting timer only restarts
    // it, so several changes made in one go end in one request, read from the controls as they
    // then stand.
    repave_timer_->setInterval(0);
    connect(repave_timer_, &QTimer::timeout, this, [this] {
        QString error;
        const std::optional<PavingRequest> request = Request(error);
        if (!request) {
            ShowError(error);
            return;
        }
        // Status returns error_ before anything else, so an old error left here would hide the new
        // result.
        error_.clear();
        worker_.Submit(*request);
        busy_timer_->start();
    });

}

void ExplorerWindow::BindKeys() {
    // The window owns each shortcut, and the window context makes it work whichever control of the
    // window has the focus.
    const auto key = [this](const QKeySequence& k, auto f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    key(Qt::Key_Space, [this] { TogglePlay(); });
    key(Qt::Key_Right, [this] { Step(); });
    key(Qt::Key_Left, [this] { Back(); });
    key(Qt::Key_F, [this] { Fit(); });
    // SetEpsilon clamps, so at the finest precision a further halving stays there.
    key(Qt::Key_PageDown, [this] { SetEpsilon(Epsilon() / 2); });
    key(Qt::Key_PageUp, [this] { SetEpsilon(Epsilon() * 2); });
    key(Qt::Key_R, [this] {
        if (arithmetic_->isEnabled()) arithmetic_->setCurrentIndex(1 - arithmetic_->currentIndex());
    });
}

void ExplorerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open measurements…", QKeySequence::Open, this, [this] { OpenDialog(); });
    QMenu* recent = file->addMenu("Open &recent");
    // The list is rebuilt each time it opens, so files remembered since then appear. The actions
    // capture the path by value, as they run long after the loop has ended.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        for (const QString& path : RecentFiles())
            recent->addAction(path, this, [this, path] {
                QString error;
                if (!LoadData(path, error)) QMessageBox::warning(this, "Open measurements", error);
            });
        if (recent->isEmpty()) recent->addAction("(none yet)")->setEnabled(false);
    });
    file->addAction("&Save measurements…", this, [this] { SaveDialog(); });
    // The standard save key exports the picture; saving the measurements has no key.
    file->addAction("&Export view…", QKeySequence::Save, this, [this] { ExportDialog(); });
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, [this] { close(); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Keys and mouse", QKeySequence::HelpContents, this, [this] { ShowHelp(); });
}

// Sets the field and the slider together with a single Repave at the end. When the caller is
// already filling the controls there is none, and asking for one is left to the caller. A value
// out of range is brought to the nearest end: doubling 0.3 gives 0.5.
void ExplorerWindow::SetEpsilon(double epsilon) {
    epsilon = std::clamp(epsilon, finest, coarsest);
    const bool was = filling_;
    filling_ = true;
    precision_->setValue(epsilon);
    precision_slider_->setValue(SliderOf(epsilon));
    filling_ = was;
    if (!was) Repave();
}

// The field is what counts; the slider holds only the nearest step.
double ExplorerWindow::Epsilon() const { return precision_->value(); }

void ExplorerWindow::ShowHelp() { QMessageBox::information(this, "sivia-explorer: keys and mouse", help_text); }

}  // namespace explorer
