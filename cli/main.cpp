// sivia-cli: the estimation without a window. Presses Go in sequence on a
// form that is never shown, and writes each press's picture, report and,
// if asked, its drawing calls.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/unit1.h"
#include "cli/axes.h"
#include "cli/box_lists.h"
#include "cli/headless_press.h"
#include "cli/options.h"
#include "cli/picture_file.h"
#include "cli/press_record.h"
#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "cli/trace_file.h"
#include "cli/views.h"
#include "estimation/counts.h"
#include "io/measurement_csv.h"
#include "platform/custom_form.h"
#include "platform/null_canvas.h"

namespace {

// Exit statuses besides 0, 1 (a file or standard output could not be
// written) and 2 (bad input).
constexpr int budget_spent = 3;

void PrintLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

int Fail(const QString& message, int status) {
    PrintLine(stderr, "sivia-cli: " + message);
    return status;
}

// The folder exists (made if missing) and takes new files: checked before
// any press, so that a bad --out writes nothing.
bool PrepareOutput(const QString& out, QString& error) {
    QDir dir(out);
    if (!dir.exists() && !QDir().mkpath(out)) {
        error = "--out '" + out + "': the folder cannot be created";
        return false;
    }
    if (!QFileInfo(out).isDir()) {
        error = "--out '" + out + "': not a folder";
        return false;
    }
    QTemporaryFile probe(dir.filePath(".sivia-cli-XXXXXX"));
    if (!probe.open()) {
        error = "--out '" + out + "': the folder cannot be written (" + probe.errorString() + ")";
        return false;
    }
    return true;
}

std::string OutputPath(const QString& out, const QString& name) {
    return QDir::cleanPath(out + "/" + name).toStdString();
}

// What one press needs beyond the form: where its files go and what may
// stop it.
struct Press {
    const CliOptions& options;
    TForm1& form;
    int number;
};

// For --view auto: the parameter plane fitted to the accepted boxes of the
// same paving, made once without drawing. When a budget stopped it, the
// press is held to the boxes it reached, so that it paves the same ones.
// Returns what stopped the fitting paving.
StopReason FitParameterView(const Press& press, Budget& budget) {
    NullCanvas nothing;
    CanvasForm unseen(nothing, press.options.width, press.options.height);
    repere frame(&unseen, -2, 2, -2, 2);
    box X(2, true);
    X[1] = interval(-1000, 1000);
    X[2] = interval(-1000, 1000);
    PavingPlan silent = press.form.plan;
    silent.observer = nullptr;
    silent.parameter_view.reset();
    Budget first = budget;
    silent.budget = &first;
    Run(frame, X, 0, silent);
    press.form.plan.parameter_view = FittedToBoxes(X);
    if (first.Reason() == StopReason::max_boxes || first.Reason() == StopReason::timeout) {
        budget.max_boxes = first.BoxesContracted();
        budget.seconds = 0;
    }
    return first.Reason();
}

std::string Short(double v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
    return std::string(text, end);
}

// What --axes writes around a press's picture: the world window it shows,
// the names of its axes, what its colours mean and what it computed.
AxesRequest AxesOfPress(const CliOptions& o, const PavingPlan& plan, bool paving, StopReason stopped) {
    AxesRequest r;
    r.plot_width = o.width;
    r.plot_height = o.height;
    const std::string precision = "precision " + Short(o.epsilon) + (o.rigorous ? ", proven" : "");
    if (paving) {
        r.view = plan.parameter_view.value_or(View{-2, 2, -2, 2});
        r.x_name = "p1";
        r.y_name = "p2";
        r.legend = {{clYellow, clYellow, true, "accepted, undetermined"},
                    {clWhite, clBlack, false, "a box at a contraction pass"},
                    {clWhite, clSilver, true, "white: rejected or not reached"}};
        r.caption = precision + ": ";
        if (P.empty) r.caption += "no box accepted";
        else
            r.caption += "p1 in [" + Short(Inf(P[1])) + ", " + Short(Sup(P[1])) + "], p2 in [" + Short(Inf(P[2])) +
                         ", " + Short(Sup(P[2])) + "]";
        if (stopped != StopReason::none) r.caption += std::string(" (stopped: ") + StopReasonName(stopped) + ")";
    } else {
        r.view = plan.data_view.value_or(View{-1, 30, -15, 15});
        r.x_name = "t";
        r.y_name = "y";
        r.legend = {{clWhite, clBlue, false, "a measurement"},
                    {clSilver, clPurple, true, "times and outputs the"},
                    {clWhite, clWhite, false, "accepted boxes explain"}};
        r.caption = "data plane of the last paving, " + precision;
    }
    return r;
}

// One press: the paving or the data plane drawn on the picture (and the
// trace), then both files committed. Returns 0, or the exit status.
int RunPress(const Press& press, PressRecord& record) {
    const CliOptions& o = press.options;
    record.press = press.number;
    record.mode = RunCount;
    const std::string picture_path =
        OutputPath(o.out, QString("press-%1.%2").arg(press.number).arg(Extension(o.format)));
    record.picture = QString::fromStdString(picture_path);

    PictureFile picture(picture_path, o.format, o.width, o.height,
                        o.axes ? std::optional<Margins>(Margins{}) : std::nullopt);
    if (!picture.Begin()) return Fail("cannot write " + record.picture + ": " + QString::fromStdString(picture.Error()), 1);
    SafeFile trace_file;
    std::optional<TraceFile> trace;
    if (o.trace) {
        const std::string trace_path = OutputPath(o.out, QString("press-%1.trace").arg(press.number));
        record.trace = QString::fromStdString(trace_path);
        if (!trace_file.Open(trace_path))
            return Fail("cannot write " + record.trace + ": " + QString::fromStdString(trace_file.Error()), 1);
        trace.emplace(trace_file);
    }

    const bool paving = RunCount == 0;
    SafeFile boxes_file;
    std::optional<BoxCsvWriter> boxes_csv;
    if (paving && !o.boxes.isEmpty()) {
        if (!boxes_file.Open(o.boxes.toStdString()))
            return Fail("cannot write " + o.boxes + ": " + QString::fromStdString(boxes_file.Error()), 1);
        boxes_csv.emplace(boxes_file);
    }
    if (paving && o.json) record.boxes = std::make_shared<BoxJsonSpool>(json_box_indent);

    CountKeeper counter;
    ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1, press.number);
    ObserverList listeners{&counter, &progress, boxes_csv ? &*boxes_csv : nullptr, record.boxes.get()};
    Budget budget;
    budget.max_boxes = o.max_boxes;
    budget.seconds = o.timeout;
    budget.interrupt = &StopRequested();
    StopReason fitting_stopped = StopReason::none;
    if (paving && o.view.kind == CliOptions::ViewOption::fitted) fitting_stopped = FitParameterView(press, budget);
    press.form.plan.observer = &listeners;
    press.form.plan.budget = &budget;
    PressGoOn(press.form, picture.Canvas(), trace ? &*trace : nullptr);
    press.form.plan.observer = nullptr;
    press.form.plan.budget = nullptr;
    progress.Erase();

    // Interrupted: what was being written is removed as the files go.
    if (StopRequested()) return 128 + CaughtSignal();
    if (trace && !(trace->Ok() && trace_file.Commit()))
        return Fail("cannot write " + record.trace + ": " + QString::fromStdString(trace_file.Error()), 1);
    if (boxes_csv && !(boxes_csv->Ok() && boxes_file.Commit()))
        return Fail("cannot write " + o.boxes + ": " + QString::fromStdString(boxes_file.Error()), 1);
    if (record.boxes && !record.boxes->Ok()) return Fail("cannot keep the boxes for the JSON", 1);
    if (StopRequested()) return 128 + CaughtSignal();
    std::optional<Decoration> axes;
    if (o.axes) axes = LayOutAxes(AxesOfPress(o, press.form.plan, paving, budget.Reason()));
    if (!picture.Commit(axes ? &*axes : nullptr)) return Fail("cannot write " + record.picture + ": " + QString::fromStdString(picture.Error()), 1);

    record.report = QString::fromStdString(press.form.Memo1->GetText());
    record.seconds = press.form.seconds;
    record.parameters = P;
    record.counts = counter.counts;
    record.stopped = paving ? budget.Reason() : StopReason::none;
    if (record.stopped != StopReason::none && fitting_stopped != StopReason::none) record.stopped = fitting_stopped;
    return 0;
}

// Standard output is checked like any file: a write that fails or falls
// short is an error, not success.
int FinishStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        return Fail(QString("cannot write standard output: ") + std::strerror(error != 0 ? error : EIO), 1);
    }
    return 0;
}

// The plan of every press: the engine, the measurements, the initial box
// and the world windows the options ask for.
void PlanPresses(const CliOptions& o, DataSet* data, PavingPlan& plan) {
    plan.engine = o.rigorous ? Engine::proven : Engine::estimated;
    plan.data = data;
    if (o.p1_lo != -1000 || o.p1_hi != 1000 || o.p2_lo != -1000 || o.p2_hi != 1000) {
        box initial(2, true);
        initial[1] = interval(o.p1_lo, o.p1_hi);
        initial[2] = interval(o.p2_lo, o.p2_hi);
        plan.initial = initial;
    }
    if (o.view.kind == CliOptions::ViewOption::given) plan.parameter_view = View{o.view.x1, o.view.x2, o.view.y1, o.view.y2};
    if (o.data_view.kind == CliOptions::ViewOption::given)
        plan.data_view = View{o.data_view.x1, o.data_view.x2, o.data_view.y1, o.data_view.y2};
    if (o.data_view.kind == CliOptions::ViewOption::fitted)
        plan.data_view = FittedToMeasurements(data != nullptr ? data->Rows() : BuiltInMeasurements());
}

int RunPresses(const CliOptions& o, DataSet* data) {
    Application->Initialize();
    Epsilon = o.epsilon;
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    form->SetClientSize(o.width, o.height);
    PlanPresses(o, data, form->plan);

    QVector<PressRecord> records;
    bool stopped = false;
    int status = 0;
    for (int k = 1; k <= o.presses && status == 0; ++k) {
        PressRecord record;
        status = RunPress({o, *form, k}, record);
        // A signal after the press's last look: its files are complete.
        if (status == 0 && StopRequested()) status = 128 + CaughtSignal();
        if (status != 0) break;
        if (record.stopped != StopReason::none) stopped = true;
        if (!o.json) PrintLine(stdout, record.report);
        records.push_back(record);
    }
    if (status == 0 && o.json && !WriteJson(stdout, PressesToJson(o.width, o.height, o.epsilon, o.rigorous, records), records))
        status = Fail("cannot write standard output", 1);
    form.reset();
    Application->Shutdown();
    if (status != 0) return status;
    if (const int written = FinishStandardOutput(); written != 0) return written;
    return stopped ? budget_spent : 0;
}

// --write-data: the built-in table in the format --data reads, to start from.
int WriteBuiltInData(const QString& path) {
    SafeFile file;
    const std::string text = MeasurementsCsv(
        BuiltInMeasurements(), "The built-in measurements of sivia: times [t_lo, t_hi], outputs [y_lo, y_hi].");
    if (!file.Open(path.toStdString()) || !file.Write(text) || !file.Commit())
        return Fail("cannot write " + path + ": " + QString::fromStdString(file.Error()), 1);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Never a display: the form is drawn on files only.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    InstallStopSignals();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.run) {
        std::fputs(parsed.text.toUtf8().constData(), parsed.exit_status == 0 ? stdout : stderr);
        if (parsed.exit_status != 0) {
            std::fputc('\n', stderr);
            return parsed.exit_status;
        }
        return FinishStandardOutput();
    }
    const CliOptions& o = parsed.options;
    if (!o.write_data.isEmpty()) return WriteBuiltInData(o.write_data);
    std::optional<DataSet> data;
    if (!o.data.isEmpty()) {
        std::vector<MeasurementRow> rows;
        std::string error;
        if (!ReadMeasurements(o.data.toStdString(), rows, error)) return Fail(QString::fromStdString(error), 2);
        data.emplace(std::move(rows));
    }
    if (!parsed.warning.isEmpty()) PrintLine(stderr, parsed.warning);
    QString error;
    if (!PrepareOutput(o.out, error)) return Fail(error, 2);
    return RunPresses(o, data ? &*data : nullptr);
}
