#include "explorer/explorer_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <thread>

#include "io/measurement_csv.h"
#include "io/number_text.h"
#include "io/parameter_range.h"
#include "io/safe_file.h"
#include "platform/qt/picture_writer.h"

namespace explorer {
namespace {

constexpr double coarsest = 0.5, finest = 1e-5;
constexpr int slider_steps = 1000;

int SliderOf(double epsilon) {
    return static_cast<int>(std::lround(std::log(coarsest / epsilon) / std::log(coarsest / finest) * slider_steps));
}

double EpsilonOf(int slider) { return coarsest * std::pow(finest / coarsest, static_cast<double>(slider) / slider_steps); }

QString Number(double v) { return QString::fromStdString(ShortestDecimal(v)); }

QString IntervalText(const rigorous::Interval& x) {
    if (IsEmpty(x)) return "empty";
    return "[" + QString::number(x.lo, 'g', 6) + ", " + QString::number(x.hi, 'g', 6) + "]";
}

// Every core but one, which the window keeps (one when the count is unknown).
int Threads() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1); }

const char* help_text =
    "Space\tplay or pause the replay of the paving\n"
    "Right\tone event further\n"
    "Left\tone event back\n"
    "F\tfit both planes to what they show\n"
    "PageDown\thalve the precision\n"
    "PageUp\tdouble the precision\n"
    "R\tswitch between the estimated and the proven arithmetic\n"
    "Ctrl+S\texport the view (PNG, SVG or PDF)\n"
    "Ctrl+O\topen measurements (CSV)\n"
    "F1\tthis help\n"
    "\n"
    "Mouse: the wheel zooms about the cursor, a drag pans, a click in the parameter\n"
    "plane draws the model at that vector in the data plane: green when it is proven\n"
    "to explain every measurement, red with the measurements it misses outlined.";

}  // namespace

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
    QSettings settings;
    if (settings.contains("geometry")) restoreGeometry(settings.value("geometry").toByteArray());
    else resize(1280, 720);
    Repave();
}

ExplorerWindow::~ExplorerWindow() {
    QSettings settings;
    settings.setValue("geometry", saveGeometry());
    settings.setValue("epsilon", Epsilon());
    settings.setValue("proven", arithmetic_->currentIndex() == 1);
}

void ExplorerWindow::BuildControls() {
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

    auto* planes = new QSplitter(Qt::Horizontal);
    planes->addWidget(parameter_);
    planes->addWidget(data_);

    auto* controls = new QWidget;
    auto* form = new QFormLayout(controls);
    precision_slider_ = new QSlider(Qt::Horizontal);
    precision_slider_->setRange(0, slider_steps);
    precision_ = new QDoubleSpinBox;
    precision_->setDecimals(6);
    precision_->setRange(finest, coarsest);
    precision_->setSingleStep(0.001);
    auto* precision_row = new QHBoxLayout;
    precision_row->addWidget(precision_slider_, 1);
    precision_row->addWidget(precision_);
    form->addRow("Precision", precision_row);
    connect(precision_slider_, &QSlider::valueChanged, this, [this](int v) {
        if (filling_) return;
        filling_ = true;
        precision_->setValue(EpsilonOf(v));
        filling_ = false;
        Repave();
    });
    connect(precision_, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (filling_) return;
        filling_ = true;
        precision_slider_->setValue(SliderOf(v));
        filling_ = false;
        Repave();
    });

    arithmetic_ = new QComboBox;
    arithmetic_->addItems({"estimated (the window's arithmetic)", "proven (outward rounding)"});
    form->addRow("Arithmetic", arithmetic_);
    connect(arithmetic_, &QComboBox::currentIndexChanged, this, [this] { Repave(); });
    outliers_ = new QSpinBox;
    outliers_->setRange(0, 9);
    form->addRow("Outliers", outliers_);
    connect(outliers_, &QSpinBox::valueChanged, this, [this] { Repave(); });
    parameters_ = new QLineEdit;
    parameters_->setToolTip("NAME=LO,HI for each parameter, separated by spaces");
    form->addRow("Initial box", parameters_);
    connect(parameters_, &QLineEdit::editingFinished, this, [this] { Repave(); });
    model_ = new QLineEdit;
    model_->setPlaceholderText("20*exp(-p1*t) - 8*exp(-p2*t)");
    model_->setToolTip("y(t) in the parameters of the initial box; empty: the built-in model");
    form->addRow("Model", model_);
    connect(model_, &QLineEdit::editingFinished, this, [this] { Repave(); });

    table_ = new QTableWidget(0, 4);
    table_->setHorizontalHeaderLabels({"t_lo", "t_hi", "y_lo", "y_hi"});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    form->addRow(table_);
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
    form->addRow("Data", data_buttons);
    connect(open, &QPushButton::clicked, this, [this] { OpenDialog(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveDialog(); });
    connect(add, &QPushButton::clicked, this, [this] {
        filling_ = true;
        const int r = table_->rowCount();
        table_->insertRow(r);
        for (int c = 0; c < 4; ++c) table_->setItem(r, c, new QTableWidgetItem("0"));
        outliers_->setMaximum(r);
        filling_ = false;
    });

    auto* steps = new QHBoxLayout;
    auto* back = new QPushButton("Back");
    play_ = new QPushButton("Play");
    auto* step = new QPushButton("Step");
    steps->addWidget(back);
    steps->addWidget(play_);
    steps->addWidget(step);
    form->addRow("Replay", steps);
    speed_ = new QSlider(Qt::Horizontal);
    speed_->setRange(0, 100);
    speed_->setValue(40);
    form->addRow("Speed", speed_);
    connect(back, &QPushButton::clicked, this, [this] { Back(); });
    connect(step, &QPushButton::clicked, this, [this] { Step(); });
    connect(play_, &QPushButton::clicked, this, [this] { TogglePlay(); });

    play_timer_ = new QTimer(this);
    connect(play_timer_, &QTimer::timeout, this, [this] {
        // From 2 to 2000 events a second, on a logarithmic scale.
        const double per_second = 2 * std::pow(1000.0, speed_->value() / 100.0);
        const int events = std::max(1, static_cast<int>(per_second * play_timer_->interval() / 1000));
        for (int i = 0; i < events && result_ && replayed_ < EventCount(*result_); ++i) ++replayed_;
        if (!result_ || replayed_ >= EventCount(*result_)) TogglePlay();
        Redraw();
    });
    play_timer_->setInterval(30);

    auto* right = new QWidget;
    auto* right_layout = new QVBoxLayout(right);
    right_layout->addWidget(controls);
    right->setMaximumWidth(420);

    auto* central = new QSplitter(Qt::Horizontal);
    central->addWidget(planes);
    central->addWidget(right);
    central->setStretchFactor(0, 1);
    setCentralWidget(central);

    status_ = new QLabel;
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Long statuses (many parameters, certified ranges) wrap onto more
    // lines rather than run past the window's edge.
    status_->setWordWrap(true);
    status_->setMinimumWidth(100);
    progress_ = new QProgressBar;
    progress_->setRange(0, 0);
    progress_->setMaximumWidth(160);
    progress_->hide();
    statusBar()->addWidget(status_, 1);
    statusBar()->addPermanentWidget(progress_);
    busy_timer_ = new QTimer(this);
    busy_timer_->setSingleShot(true);
    busy_timer_->setInterval(250);
    connect(busy_timer_, &QTimer::timeout, progress_, &QWidget::show);
    repave_timer_ = new QTimer(this);
    repave_timer_->setSingleShot(true);
    repave_timer_->setInterval(0);
    connect(repave_timer_, &QTimer::timeout, this, [this] {
        QString error;
        const std::optional<PavingRequest> request = Request(error);
        if (!request) {
            error_ = error;
            SetStatus(error);
            return;
        }
        error_.clear();
        worker_.Submit(*request);
        busy_timer_->start();
    });

    const auto key = [this](const QKeySequence& k, auto f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    key(Qt::Key_Space, [this] { TogglePlay(); });
    key(Qt::Key_Right, [this] { Step(); });
    key(Qt::Key_Left, [this] { Back(); });
    key(Qt::Key_F, [this] { Fit(); });
    key(Qt::Key_PageDown, [this] { SetEpsilon(Epsilon() / 2); });
    key(Qt::Key_PageUp, [this] { SetEpsilon(Epsilon() * 2); });
    key(Qt::Key_R, [this] { arithmetic_->setCurrentIndex(1 - arithmetic_->currentIndex()); });
}

void ExplorerWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open measurements…", QKeySequence::Open, this, [this] { OpenDialog(); });
    QMenu* recent = file->addMenu("Open &recent");
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        for (const QString& path : QSettings().value("recent").toStringList())
            recent->addAction(path, this, [this, path] {
                QString error;
                if (!LoadData(path, error)) QMessageBox::warning(this, "Open measurements", error);
            });
        if (recent->isEmpty()) recent->addAction("(none yet)")->setEnabled(false);
    });
    file->addAction("&Save measurements…", this, [this] { SaveDialog(); });
    file->addAction("&Export view…", QKeySequence::Save, this, [this] { ExportDialog(); });
    file->addSeparator();
    file->addAction("&Quit", QKeySequence::Quit, this, [this] { close(); });
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&Keys and mouse", QKeySequence::HelpContents, this, [this] { ShowHelp(); });
}

void ExplorerWindow::SetEpsilon(double epsilon) {
    epsilon = std::clamp(epsilon, finest, coarsest);
    const bool was = filling_;
    filling_ = true;
    precision_->setValue(epsilon);
    precision_slider_->setValue(SliderOf(epsilon));
    filling_ = was;
    if (!was) Repave();
}

double ExplorerWindow::Epsilon() const { return precision_->value(); }

void ExplorerWindow::FillTable(const std::vector<MeasurementRow>& rows) {
    const bool was = filling_;
    filling_ = true;
    table_->setRowCount(static_cast<int>(rows.size()));
    outliers_->setMaximum(std::max(0, static_cast<int>(rows.size()) - 1));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double v[4] = {rows[i].t1, rows[i].t2, rows[i].y1, rows[i].y2};
        for (int c = 0; c < 4; ++c) table_->setItem(static_cast<int>(i), c, new QTableWidgetItem(Number(v[c])));
    }
    filling_ = was;
}

std::optional<PavingRequest> ExplorerWindow::Request(QString& error) const {
    PavingRequest r;
    // Filled from the controls, not the built-in problem's.
    r.rows.clear();
    r.names.clear();
    r.initial.clear();
    r.engine = arithmetic_->currentIndex() == 1 ? Engine::proven : Engine::estimated;
    r.epsilon = Epsilon();
    for (int i = 0; i < table_->rowCount(); ++i) {
        double v[4];
        for (int c = 0; c < 4; ++c) {
            const QTableWidgetItem* item = table_->item(i, c);
            // The numbers of the data files: decimals with a point, or hex floats.
            const bool ok = item != nullptr && ParseNumber(item->text().trimmed().toStdString(), v[c]);
            if (!ok || !std::isfinite(v[c])) {
                error = QString("row %1, column %2: not a finite number").arg(i + 1).arg(c + 1);
                return std::nullopt;
            }
        }
        if (!(v[0] <= v[1]) || !(v[2] <= v[3])) {
            error = QString("row %1: each interval's low bound comes first").arg(i + 1);
            return std::nullopt;
        }
        r.rows.push_back({v[0], v[1], v[2], v[3]});
    }
    if (r.rows.empty()) {
        error = "no measurement";
        return std::nullopt;
    }
    for (const QString& text : parameters_->text().split(' ', Qt::SkipEmptyParts)) {
        ParameterRange p;
        if (!ParseParameterRange(text.toStdString(), p) || p.name == "t") {
            error = "initial box: '" + text + "' is not NAME=LO,HI with LO <= HI";
            return std::nullopt;
        }
        r.names.push_back(p.name);
        r.initial.emplace_back(p.lo, p.hi);
    }
    const QString model = model_->text().trimmed();
    if (model.isEmpty()) {
        if (r.names != std::vector<std::string>{"p1", "p2"}) {
            error = "initial box: the built-in model takes p1 and p2";
            return std::nullopt;
        }
    } else {
        if (r.names.empty() || r.names.size() > static_cast<std::size_t>(model::max_parameters)) {
            error = QString("initial box: name 1 to %1 parameters").arg(model::max_parameters);
            return std::nullopt;
        }
        auto program = std::make_shared<model::Program>();
        model::CompileError compile_error;
        if (!model::Compile(model.toStdString(), r.names, *program, compile_error)) {
            error = "model: " + QString::fromStdString(model::Describe(model.toStdString(), compile_error)).section('\n', 0, 0);
            return std::nullopt;
        }
        r.program = std::move(program);
        r.engine = Engine::model;
    }
    r.outliers = IsProven(r) ? std::min(outliers_->value(), static_cast<int>(r.rows.size()) - 1) : 0;
    // What the controls cannot rule out themselves, such as a name given twice.
    if (const std::optional<std::string> wrong = Validate(r)) {
        error = QString::fromStdString(*wrong);
        return std::nullopt;
    }
    return r;
}

void ExplorerWindow::Repave() {
    if (filling_) return;
    repave_timer_->start();
}

bool ExplorerWindow::PaveNow() {
    QString error;
    const std::optional<PavingRequest> request = Request(error);
    if (!request) {
        error_ = error;
        SetStatus(error);
        return false;
    }
    std::shared_ptr<PavingResult> result = Pave(*request, nullptr, Threads());
    result->generation = worker_.Latest();
    RefineRanges(*result, nullptr);
    Show(result);
    return true;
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

QString ExplorerWindow::Status() const {
    if (!error_.isEmpty()) return error_;
    if (!result_) return "paving…";
    const PavingResult& r = *result_;
    // Replaying: which event of how many, and the counts so far.
    const bool stepping = r.events && replayed_ < EventCount(r);
    const PavingCounts c = stepping ? counts_so_far_ : r.counts;
    QString text = stepping ? QString("event %1 of %2: ").arg(replayed_).arg(EventCount(r)) : QString();
    text += QString("%1 contractions: %2 accepted, %3 inside, %4 rejected")
                .arg(c.contractions)
                .arg(c.accepted)
                .arg(c.inside)
                .arg(c.rejected);
    text += stepping ? QString(" so far") : QString("; %1 s").arg(r.seconds, 0, 'f', 4);
    if (answer_) {
        QStringList at;
        for (std::size_t i = 0; i < answer_->parameters.size() && i < r.request.names.size(); ++i)
            at << QString("%1 = %2").arg(QString::fromStdString(r.request.names[i])).arg(answer_->parameters[i], 0, 'g', 6);
        QStringList missed;
        for (int m : answer_->missed) missed << QString::number(m + 1);
        text += "; asked " + at.join(", ") +
                (answer_->explains_all ? QString(": explains every measurement (proven)")
                                       : ": misses measurement" + QString(missed.size() > 1 ? "s " : " ") + missed.join(", "));
    }
    for (std::size_t i = 0; i < r.hull.size(); ++i)
        text += QString("; %1 in %2").arg(QString::fromStdString(r.request.names[i]), IntervalText(r.hull[i]));
    if (!r.ranges.empty()) text += r.ranges_refined ? "; certified ranges" : "; certified ranges (refining)";
    for (std::size_t i = 0; i < r.ranges.size() && i < r.request.names.size(); ++i)
        if (std::isfinite(r.ranges[i].min.hi))
            text += QString("; %1 min in [%2, %3], max in [%4, %5]")
                        .arg(QString::fromStdString(r.request.names[i]))
                        .arg(r.ranges[i].min.lo, 0, 'g', 6)
                        .arg(r.ranges[i].min.hi, 0, 'g', 6)
                        .arg(r.ranges[i].max.lo, 0, 'g', 6)
                        .arg(r.ranges[i].max.hi, 0, 'g', 6);
    if (!r.events) text += "; too many events to replay";
    return text;
}

void ExplorerWindow::SetStatus(const QString& text) {
    status_->setText(text);
    FitStatus();
}

void ExplorerWindow::FitStatus() {
    // The status bar does not ask a wrapping label how tall it wants to be.
    const int height = status_->heightForWidth(std::max(100, status_->width()));
    if (height > 0) status_->setMinimumHeight(height);
}

void ExplorerWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitStatus();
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

bool ExplorerWindow::LoadData(const QString& path, QString& error) {
    std::vector<MeasurementRow> rows;
    std::string message;
    if (!ReadMeasurements(path.toStdString(), rows, message)) {
        error = QString::fromStdString(message);
        return false;
    }
    FillTable(rows);
    QSettings settings;
    QStringList recent = settings.value("recent").toStringList();
    recent.removeAll(QFileInfo(path).absoluteFilePath());
    recent.prepend(QFileInfo(path).absoluteFilePath());
    settings.setValue("recent", recent.mid(0, 8));
    Repave();
    return true;
}

bool ExplorerWindow::SaveData(const QString& path, QString& error) const {
    QString request_error;
    const std::optional<PavingRequest> request = Request(request_error);
    if (!request) {
        error = request_error;
        return false;
    }
    SafeFile file;
    const std::string text =
        MeasurementsCsv(MeasurementRows(request->rows.data(), request->rows.size()), "Measurements saved by sivia-explorer.");
    if (!file.Open(path.toStdString()) || !file.Write(text) || !file.Commit()) {
        error = QString::fromStdString(file.Error());
        return false;
    }
    return true;
}

QString ExplorerWindow::Caption() const {
    QString text = "precision " + Number(Epsilon());
    if (!result_) return text;
    const PavingRequest& r = result_->request;
    const bool proven = IsProven(r);
    text += proven ? ", proven arithmetic" : ", the window's arithmetic (estimated)";
    text += QString(", %1 measurements").arg(r.rows.size());
    if (r.outliers > 0) text += QString(", up to %1 left out").arg(r.outliers);
    if (!model_->text().trimmed().isEmpty()) text += ", model y(t) = " + model_->text().trimmed();
    return text + "; " + Status();
}

bool ExplorerWindow::Export(const QString& path, QString& error) const {
    const int w = parameter_->width() + data_->width(), h = std::max(parameter_->height(), data_->height());
    const QRectF left(0, 0, parameter_->width(), h), right(parameter_->width(), 0, data_->width(), h);
    // The caption under both planes: what was paved, and what came of it.
    const QString caption = Caption();
    QFont caption_font = font();
    caption_font.setPixelSize(12);
    const QRectF caption_area(8, h + 4, w - 16,
                              QFontMetricsF(caption_font)
                                  .boundingRect(QRectF(0, 0, w - 16, 1e4), Qt::TextWordWrap, caption)
                                  .height());
    const int total = h + static_cast<int>(std::ceil(caption_area.height())) + 8;
    const std::optional<PictureFormat> format = FormatOfPath(path);
    if (!format) {
        error = "'" + path + "': a .png, .svg or .pdf file is accepted";
        return false;
    }
    // Drawn in memory, then written as any file is: complete or not at all.
    // An image at twice the pixels: crisp on high-density screens.
    PaintedPicture picture(*format, PictureLayout{QSize(w, total), true, 2, false, QString()});
    QPainter painter;
    bool drawn = painter.begin(&picture.Device());
    if (drawn) {
        parameter_->Render(painter, left);
        data_->Render(painter, right);
        painter.setFont(caption_font);
        painter.setPen(Qt::black);
        painter.drawText(caption_area, Qt::TextWordWrap, caption);
        drawn = painter.end();
    }
    std::string why;
    if (!drawn || !picture.Write(path.toStdString(), why)) {
        error = "cannot write " + path + (drawn ? ": " + QString::fromStdString(why) : QString());
        return false;
    }
    return true;
}

void ExplorerWindow::ShowHelp() { QMessageBox::information(this, "sivia-explorer: keys and mouse", help_text); }

void ExplorerWindow::ExportDialog() {
    const QString path =
        QFileDialog::getSaveFileName(this, "Export the view", "sivia-explorer.png", "Pictures (*.png *.svg *.pdf)");
    if (path.isEmpty()) return;
    QString error;
    if (!Export(path, error)) QMessageBox::warning(this, "Export", error);
}

void ExplorerWindow::OpenDialog() {
    const QString path = QFileDialog::getOpenFileName(this, "Open measurements", QString(), "CSV (*.csv);;All files (*)");
    if (path.isEmpty()) return;
    QString error;
    if (!LoadData(path, error)) QMessageBox::warning(this, "Open measurements", error);
}

void ExplorerWindow::SaveDialog() {
    const QString path = QFileDialog::getSaveFileName(this, "Save measurements", "measurements.csv", "CSV (*.csv)");
    if (path.isEmpty()) return;
    QString error;
    if (!SaveData(path, error)) QMessageBox::warning(this, "Save measurements", error);
}

}  // namespace explorer
