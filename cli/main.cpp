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
#include <cstdio>
#include <cstring>
#include <optional>

#include "app/unit1.h"
#include "cli/headless_press.h"
#include "cli/options.h"
#include "cli/picture_file.h"
#include "cli/press_record.h"
#include "cli/progress_line.h"
#include "cli/stop_signals.h"
#include "cli/trace_file.h"
#include "estimation/counts.h"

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

// One press: the paving or the data plane drawn on the picture (and the
// trace), then both files committed. Returns 0, or the exit status.
int RunPress(const Press& press, PressRecord& record) {
    const CliOptions& o = press.options;
    record.press = press.number;
    record.mode = RunCount;
    const std::string picture_path =
        OutputPath(o.out, QString("press-%1.%2").arg(press.number).arg(Extension(o.format)));
    record.picture = QString::fromStdString(picture_path);

    PictureFile picture(picture_path, o.format, o.width, o.height);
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

    CountKeeper counter;
    ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1, press.number);
    ObserverList listeners{&counter, &progress};
    Budget budget;
    budget.max_boxes = o.max_boxes;
    budget.seconds = o.timeout;
    budget.interrupt = &StopRequested();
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
    if (StopRequested()) return 128 + CaughtSignal();
    if (!picture.Commit()) return Fail("cannot write " + record.picture + ": " + QString::fromStdString(picture.Error()), 1);

    record.report = QString::fromStdString(press.form.Memo1->GetText());
    record.seconds = press.form.seconds;
    record.parameters = P;
    record.counts = counter.counts;
    record.stopped = record.mode == 0 ? budget.Reason() : StopReason::none;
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

int RunPresses(const CliOptions& o) {
    Application->Initialize();
    Epsilon = o.epsilon;
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    form->SetClientSize(o.width, o.height);
    form->plan.engine = o.rigorous ? Engine::proven : Engine::estimated;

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
    if (status == 0 && o.json)
        std::fputs(PressesToJson(o.width, o.height, o.epsilon, o.rigorous, records).toJson().constData(), stdout);
    form.reset();
    Application->Shutdown();
    if (status != 0) return status;
    if (const int written = FinishStandardOutput(); written != 0) return written;
    return stopped ? budget_spent : 0;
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
    if (!parsed.warning.isEmpty()) PrintLine(stderr, parsed.warning);
    QString error;
    if (!PrepareOutput(parsed.options.out, error)) return Fail(error, 2);
    return RunPresses(parsed.options);
}
