// sivia-cli: the estimation without a window. Presses Go in sequence on a
// form that is never shown, and writes each press's picture, report and,
// if asked, its drawing calls.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

#include "app/unit1.h"
#include "cli/cli_request.h"
#include "io/quantity_csv.h"
#include "cli/messages.h"
#include "cli/mpi_ranks.h"
#include "cli/options.h"
#include "cli/press.h"
#include "cli/press_record.h"
#include "cli/ranges_only.h"
#include "cli/same_files.h"
#include "cli/split_parts.h"
#include "cli/stop_signals.h"
#include "plot/view.h"
#include "io/measurement_csv.h"
#include "io/safe_file.h"
#include "model/envelope.h"
#include "model/program.h"
#include "run/option_rules.h"
#include "run/pave.h"
#include "run/press_notes.h"
#include "run/paving_request.h"

namespace {

// Exit statuses besides 0, 1 (a file or standard output could not be
// written) and 2 (bad input).
constexpr int budget_spent = 3;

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
    std::string probe;
    const int fd = CreateTemporaryFor(dir.filePath("sivia-cli").toStdString(), probe);
    if (fd < 0) {
        error = "--out '" + out + "': the folder cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    unlink(probe.c_str());
    close(fd);
    return true;
}

// What runs killed outright (SIGKILL) left of their temporary files in the
// folders this run writes to.
void RemoveWhatKilledRunsLeft(const QStringList& paths) {
    for (const QString& path : paths)
        if (!path.isEmpty() && ClassifyOutput(path.toStdString()) == OutputKind::replaced)
            RemoveStaleTemporaryFiles(QFileInfo(path).path().toStdString());
}

// Standard output is checked like any file: a write that fails or falls
// short is an error, not success.
// A write that a signal broke off ends as the signal does.
int FinishStandardOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        if (StopRequested()) return 128 + CaughtSignal();
        return Fail(QString("cannot write standard output: ") + std::strerror(error != 0 ? error : EIO), 1);
    }
    return 0;
}

// How every press draws: the world windows the options ask for, and the
// two parameters the plane shows.
PressDrawing DrawingOf(const CliOptions& o, DataSet* data, const EventSource* replay) {
    PressDrawing d;
    d.data = data;
    d.replay = replay;
    if (!o.model.isEmpty()) {
        const std::vector<std::string> names = ParameterNames(o);
        auto number = [&](const QString& name) {
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == name.toStdString()) return static_cast<int>(i) + 1;
            return 0;
        };
        d.plot_horizontal = o.plot.isEmpty() ? 1 : number(o.plot[0]);
        d.plot_vertical = o.plot.size() == 2 ? number(o.plot[1]) : (names.size() >= 2 ? 2 : 0);
    }
    if (o.view.kind == CliOptions::ViewOption::given) d.parameter_view = View{o.view.x1, o.view.x2, o.view.y1, o.view.y2};
    if (o.data_view.kind == CliOptions::ViewOption::given)
        d.data_view = View{o.data_view.x1, o.data_view.x2, o.data_view.y1, o.data_view.y2};
    if (o.data_view.kind == CliOptions::ViewOption::fitted)
        d.data_view = FittedToMeasurements(data != nullptr ? data->Rows() : BuiltInMeasurements());
    return d;
}

int RunPresses(const CliOptions& o, const PavingRequest& request, DataSet* data, const MergedParts* replay,
               depth_first::Across* across) {
    Application->Initialize();
    Epsilon = o.epsilon;
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    form->SetClientSize(o.width, o.height);
    form->request = request;
    form->drawing = DrawingOf(o, data, replay);
    std::optional<model::EnvelopeKeeper> envelope;
    // Kept as the paving runs, at a cost per accepted box: only when a data
    // plane is drawn. The band spans the data plane's times.
    if (request.program != nullptr && o.presses >= 2) {
        const View view = form->drawing.data_view.value_or(data_plane);
        envelope.emplace(*request.program, RowsOf(request), rigorous::Interval(view.x1, view.x2));
        form->drawing.envelope = &*envelope;
    }

    QVector<PressRecord> records;
    bool stopped = false;
    int status = 0;
    for (int k = 1; k <= o.presses && status == 0; ++k) {
        PressRecord record;
        status = RunPress({o, *form, k, across, replay}, record);
        // A signal after the press's last look: its files are complete.
        if (status == 0 && StopRequested()) status = 128 + CaughtSignal();
        if (status != 0) break;
        const PressSummary& summary = record.summary;
        if (summary.stopped != StopReason::none || !summary.ranges_short.empty()) stopped = true;
        for (const std::string& note : PressNotes(request, summary)) PrintLine(stderr, "sivia-cli: " + QString::fromStdString(note));
        if (!o.json) PrintLine(stdout, QString::fromStdString(summary.report));
        if (!o.json && o.ranges && summary.ranges)
            std::fputs(RangesText(*summary.ranges, summary.names).toUtf8().constData(), stdout);
        records.push_back(record);
    }
    if (status == 0 && o.json) {
        DocumentHead head{o.epsilon, o.rigorous, std::nullopt, {}, std::pair{o.width, o.height}, {}, {}, {}};
        if (!o.model.isEmpty()) head.model = o.model.toStdString(), head.names = ParameterNames(o);
        if (HasConstraints(request))
            for (const model::Constraint& c : *request.constraints) head.constraints.push_back(c.text);
        if (const model::QuantityModel* q = request.quantities.get()) {
            head.inputs = q->inputs;
            for (const model::Output& output : q->outputs) head.outputs.push_back(output.name);
        }
        JsonValue document = PressesDocument(head, records);
        if (o.split_parts > 0) {
            JsonValue& split = document["split"];
            split["parts"] = o.split_parts;
            split["part"] = o.split_part;
            split["segments"] = records.isEmpty() ? 0 : records.front().segments;
            split["arguments"] = JsonValue::Array();
            for (const QString& argument : PavingArguments(o.arguments)) split["arguments"].Append(argument.toStdString());
            split["measurements_sha256"] = MeasurementsDigest(RowsOf(request)).toStdString();
            split["events_sha256"] = records.isEmpty() ? std::string() : records.front().events_digest.toStdString();
        }
        if (!WriteDocument(stdout, document))
            status = StopRequested() ? 128 + CaughtSignal() : Fail("cannot write standard output", 1);
    }
    form.reset();
    Application->Shutdown();
    if (status != 0) return status;
    if (const int written = FinishStandardOutput(); written != 0) return written;
    return stopped ? budget_spent : 0;
}

// --write-data: the built-in table in the format --data reads, to start from.
// A path to write to that the safe files would refuse: bad input.
bool Refused(const QString& option, const QString& path, int& status) {
    if (path.isEmpty() || ClassifyOutput(path.toStdString()) != OutputKind::refused) return false;
    status = Fail(option + " " + path + ": not a regular file, a link or a stream (a device or a FIFO): left alone", 2);
    return true;
}

int WriteBuiltInData(const QString& path) {
    int status = 0;
    if (Refused("--write-data", path, status)) return status;
    RemoveWhatKilledRunsLeft({path});
    SafeFile file;
    const std::string text = MeasurementsCsv(
        BuiltInMeasurements(), "The built-in measurements of sivia: times [t_lo, t_hi], outputs [y_lo, y_hi].");
    if (!file.Open(path.toStdString()) || !file.Write(text) || !file.Commit()) {
        if (StopRequested()) return 128 + CaughtSignal();  // a FIFO that waited for its reader
        return Fail("cannot write " + path + ": " + QString::fromStdString(file.Error()), 1);
    }
    return 0;
}

// The files the run named reads and writes: the data and the parts of a
// merge; the built-in table written, or each press's picture and trace and
// the box lists.
std::vector<NamedFile> FilesOf(const CliOptions& o, const MergedParts* merged) {
    std::vector<NamedFile> files;
    if (!o.data.isEmpty()) files.push_back({"--data " + o.data, o.data, false});
    if (merged != nullptr)
        for (const QString& part : merged->Paths()) files.push_back({"the part " + part, part, false});
    if (!o.write_data.isEmpty()) {
        files.push_back({"--write-data " + o.write_data, o.write_data, true});
        return files;
    }
    if (o.ranges_only) return files;
    if (!o.boxes.isEmpty()) files.push_back({"--boxes " + o.boxes, o.boxes, true});
    for (int k = 1; k <= o.presses; ++k) {
        const QString picture = QDir::cleanPath(o.out + QString("/press-%1.%2").arg(k).arg(Extension(o.format)));
        files.push_back({QString("the picture of press %1 (%2)").arg(k).arg(picture), picture, true});
        if (!o.trace) continue;
        const QString trace = QDir::cleanPath(o.out + QString("/press-%1.trace").arg(k));
        files.push_back({QString("the trace of press %1 (%2)").arg(k).arg(trace), trace, true});
    }
    return files;
}

// Everything after the command line is read: the data, the model, the
// folder, then the presses. `merged`: the events of a split paving's parts,
// told instead of paving. `ranks`: the job whose rank 0 this is, with --mpi.
int Execute(const ParsedCommandLine& parsed, const MergedParts* merged, MpiRanks* ranks) {
    if (!parsed.run) {
        std::fputs(parsed.text.toUtf8().constData(), parsed.exit_status == 0 ? stdout : stderr);
        if (parsed.exit_status != 0) {
            std::fputc('\n', stderr);
            return parsed.exit_status;
        }
        // Help read only as far as its reader wanted (`--help | head`): a
        // closed pipe is no failure of the help.
        if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && errno == EPIPE) return 0;
        return FinishStandardOutput();
    }
    const CliOptions& o = parsed.options;
    if (const QString clash = FirstClash(FilesOf(o, merged)); !clash.isEmpty()) return Fail(clash, 2);
    if (!o.write_data.isEmpty()) return WriteBuiltInData(o.write_data);
    std::optional<DataSet> data;
    // With a model of one's own the data are a table of named quantities;
    // the built-in model reads today's four columns.
    std::optional<QuantityTable> table;
    if (!o.data.isEmpty()) {
        std::vector<MeasurementRow> rows;
        std::string error;
        const bool read = o.model.isEmpty()
                              ? ReadMeasurements(o.data.toStdString(), rows, error, &StopRequested())
                              : ReadQuantities(o.data.toStdString(), table.emplace(), error, &StopRequested());
        if (!read) {
            if (StopRequested()) return 128 + CaughtSignal();
            return Fail(QString::fromStdString(error), 2);
        }
        if (!table) data.emplace(std::move(rows));
    }
    PavingRequest request =
        RequestOf(o, data ? &*data : nullptr, ranks != nullptr ? ranks->ThreadsEach() : CoresHere());
    if (!o.model.isEmpty()) {
        if (const std::optional<std::string> wrong = UseModel(request, o.model_texts, o.model_origins,
                                                              table ? &*table : nullptr, o.data.toStdString(),
                                                              o.measured))
            return Fail(QString::fromStdString(*wrong), 2);
        // The rows drawn: the table's, or none for constraints alone.
        if (table || request.rows.empty()) data.emplace(request.rows);
    }
    if (merged != nullptr && merged->Digest() != MeasurementsDigest(data ? data->Rows() : BuiltInMeasurements()))
        return Fail("merge: the measurements read now are not those the parts paved", 2);
    if (const std::optional<std::string> wrong = Validate(request)) return Fail(QString::fromStdString(*wrong), 2);
    if (ranks != nullptr) {
        ranks->Share(request, o.model.toStdString(), o.threads, table ? &*table : nullptr, o.measured);
        if (const QString warning = ranks->ThreadsWarning(o.threads); o.threads > 0 && !warning.isEmpty())
            PrintLine(stderr, "sivia-cli: warning: " + warning);
    }
    if (o.ranges_only) {
        if (!parsed.warning.isEmpty()) PrintLine(stderr, parsed.warning);
        const int searched = RunRangesOnly(o, request);
        if (searched != 0 && searched != budget_spent) return searched;
        const int written = FinishStandardOutput();
        return written != 0 ? written : searched;
    }
    int status = 0;
    if (Refused("--boxes", o.boxes, status)) return status;
    if (!parsed.warning.isEmpty()) PrintLine(stderr, parsed.warning);
    QString error;
    if (!PrepareOutput(o.out, error)) return Fail(error, 2);
    RemoveWhatKilledRunsLeft({QDir(o.out).filePath("press-1.png"), o.boxes});
    return RunPresses(o, request, data ? &*data : nullptr, merged, ranks != nullptr ? ranks->Paving() : nullptr);
}

// sivia-cli merge PART.json... [output options]: the parts' own arguments
// say what was paved; the options given here may only change the outputs.
int Merge(const QStringList& arguments) {
    static const QStringList with_value = {"out",  "format",  "size",    "boxes",   "view",
                                           "data-view", "plot", "presses", "progress"};
    static const QStringList flags = {"json", "trace", "axes", "ranges", "quiet"};
    QStringList files, options;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (!a.startsWith("--")) {
            files << a;
            continue;
        }
        const QString name = a.mid(2).section('=', 0, 0);
        if (with_value.contains(name)) {
            options << a;
            if (!a.contains('=') && i + 1 < arguments.size()) options << arguments[++i];
        } else if (flags.contains(name)) {
            options << a;
        } else {
            return Fail("merge: " + a + " would change what the parts paved; only options of the outputs (--" +
                            with_value.join(", --") + ", --" + flags.join(", --") + ") are accepted",
                        2);
        }
    }
    MergedParts parts;
    QString error;
    if (!parts.Read(files, error)) return Fail(error, 2);
    return Execute(ParseCommandLine(QStringList{arguments.front()} + parts.Arguments() + options), &parts, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Never a display: the form is drawn on files only.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    InstallStopSignals();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() > 1 && arguments[1] == "merge") return Merge(arguments);
    if (!AsksForMpi(argc, argv)) return Execute(ParseCommandLine(arguments), nullptr, nullptr);
    // Rank 0 alone reads its command line, writes and says what went
    // wrong; the others pave its request and end once it has finished.
    MpiRanks ranks(argc, argv);
    if (!ranks.Error().isEmpty()) return Fail(ranks.Error(), 2);
    if (!ranks.First()) return ranks.Serve();
    const int status = Execute(ParseCommandLine(arguments), nullptr, &ranks);
    ranks.End(status);
    return status;
}
