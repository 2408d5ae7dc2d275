#include "cli/press.h"

#include <QDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "io/box_lists.h"
#include "cli/headless_press.h"
#include "cli/messages.h"
#include "pictures/picture_file.h"
#include "cli/press_axes.h"
#include "io/progress_line.h"
#include "cli/split_parts.h"
#include "cli/stop_signals.h"
#include "io/trace_file.h"
#include "plot/view.h"
#include "paving/counts.h"
#include "platform/custom_form.h"
#include "platform/null_canvas.h"
#include "run/pave.h"
#include "rigorous/ranges.h"

namespace {

std::string OutputPath(const QString& out, const QString& name) {
    return QDir::cleanPath(out + "/" + name).toStdString();
}

// A write that a signal broke off (a FIFO waiting for its reader) ends as
// the signal does.
int CannotWrite(const QString& path, const std::string& why) {
    if (StopRequested()) return 128 + CaughtSignal();
    return Fail("cannot write " + path + ": " + QString::fromStdString(why), 1);
}

// For --view auto: the parameter plane fitted to the accepted boxes of the
// same paving, made once without drawing. When a budget stopped it, the
// press is held to the boxes it reached, so that it paves the same ones,
// within the rest of the time.
// Returns what stopped the fitting paving.
StopReason FitParameterView(const Press& press, Budget& budget) {
    NullCanvas nothing;
    CanvasForm unseen(nothing, press.options.width, press.options.height);
    repere frame(&unseen, parameter_plane.x1, parameter_plane.x2, parameter_plane.y1, parameter_plane.y2);
    box X(2, true);
    X[1] = interval(-initial_bound, initial_bound);
    X[2] = interval(-initial_bound, initial_bound);
    PressDrawing silent = press.form.drawing;
    silent.parameter_view.reset();
    silent.envelope = nullptr;
    // With a timeout, the fitting paving has half of it and the drawn one
    // the rest: the whole press ends within it.
    Budget first = budget;
    if (budget.seconds > 0) first.seconds = budget.seconds / 2;
    // Its time up, it ends there: the overtime is the drawn paving's.
    first.overtime = 0;
    const auto start = std::chrono::steady_clock::now();
    CountKeeper told;
    Run(frame, X, 0, press.form.request, silent, PavingRun{&told, &first, nullptr, press.across});
    press.form.drawing.parameter_view = FittedToBoxes(X, silent.plot_horizontal, silent.plot_vertical);
    if (first.Reason() == StopReason::max_boxes || first.Reason() == StopReason::timeout) {
        // The boxes it told it contracted: on many threads, those its
        // threads contracted beyond are not among them.
        budget.max_boxes = first.BoxesContracted();
        if (told.counts.contractions > 0) budget.max_boxes = std::min(budget.max_boxes, told.counts.contractions);
    }
    // Whatever stopped it, the drawn paving has the rest of the time.
    if (budget.seconds > 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        budget.seconds = std::max(budget.seconds - spent, budget.seconds / 2);
    }
    return first.Reason();
}

// The files of one press, opened before it and committed after it: its
// picture, its trace and its box list, and where the JSON's lists are kept.
struct PressFiles {
    std::optional<PictureFile> picture;
    SafeFile trace_file;
    std::optional<TraceFile> trace;
    SafeFile boxes_file;
    std::optional<BoxCsvWriter> boxes_csv;
};

int OpenFiles(const Press& press, bool paving, PressRecord& record, PressFiles& files) {
    const CliOptions& o = press.options;
    const std::string picture_path =
        OutputPath(o.out, QString("press-%1.%2").arg(press.number).arg(Extension(o.format)));
    record.summary.picture = picture_path;
    files.picture.emplace(picture_path, o.format, o.width, o.height,
                          o.axes ? std::optional<Margins>(Margins{}) : std::nullopt);
    if (!files.picture->Begin()) return CannotWrite(QString::fromStdString(picture_path), files.picture->Error());
    if (o.trace) {
        const std::string trace_path = OutputPath(o.out, QString("press-%1.trace").arg(press.number));
        record.summary.trace = trace_path;
        if (!files.trace_file.Open(trace_path))
            return CannotWrite(QString::fromStdString(trace_path), files.trace_file.Error());
        files.trace.emplace(files.trace_file);
    }
    if (paving && !o.boxes.isEmpty()) {
        if (!files.boxes_file.Open(o.boxes.toStdString())) return CannotWrite(o.boxes, files.boxes_file.Error());
        files.boxes_csv.emplace(files.boxes_file, press.form.request.names);
    }
    if (paving && o.json) record.boxes = std::make_shared<BoxJsonSpool>(json_box_indent);
    return 0;
}

// The trace and the box lists, complete, or the one that failed.
int CommitFiles(const CliOptions& o, PressRecord& record, PressFiles& files) {
    if (files.trace && !(files.trace->Ok() && files.trace_file.Commit()))
        return CannotWrite(QString::fromStdString(*record.summary.trace), files.trace_file.Error());
    if (files.boxes_csv && !(files.boxes_csv->Ok() && files.boxes_file.Commit()))
        return CannotWrite(o.boxes, files.boxes_file.Error());
    // The spools' temporary files: full, or past the file size limit.
    if (record.boxes && !record.boxes->Spool().Flush())
        return Fail("cannot keep the boxes for the JSON in " + QString::fromStdString(record.boxes->Spool().Error()), 1);
    if (record.events && !record.events->Flush())
        return Fail("cannot keep the events for the JSON in " + QString::fromStdString(record.events->Error()), 1);
    return 0;
}

// A part of a split paving: its first press keeps the events it owns.
struct PartRecording {
    std::optional<depth_first::Split> split;
    std::shared_ptr<PartEventSpool> events;

    PartRecording(const PavingRequest& request, bool paving, int press) {
        if (paving) split = SplitOf(request);
        if (!split || press != 1) return;
        events = std::make_shared<PartEventSpool>(json_box_indent);
        split->begins = [this](int segment) { events->BeginSegment(segment); };
    }

    void Into(PressRecord& record) const {
        if (!events) return;
        events->Finish();
        record.events = std::shared_ptr<JsonArraySpool>(events, &events->Spool());
        record.segments = split->segments;
        record.events_digest = events->Digest();
    }
};

}  // namespace

int RunPress(const Press& press, PressRecord& record) {
    const CliOptions& o = press.options;
    const PavingRequest& request = press.form.request;
    PressSummary& summary = record.summary;
    summary.press = press.number;
    summary.mode = RunCount;
    const bool paving = RunCount == 0;
    PressFiles files;
    if (const int status = OpenFiles(press, paving, record, files); status != 0) return status;
    std::optional<rigorous::RangeKeeper> ranges;
    // The JSON's ranges are the paving's own brackets; --ranges refines them.
    if (paving && IsProven(request) && (o.json || o.ranges)) ranges.emplace(request.names.size());
    PartRecording part(request, paving, press.number);

    CountKeeper counter;
    ProgressLine progress(stderr, ProgressStyleFor(stderr, o.quiet, o.progress_every), press.number);
    ObserverList listeners{&counter,     &progress, files.boxes_csv ? &*files.boxes_csv : nullptr, record.boxes.get(),
                           ranges ? &*ranges : nullptr, part.events.get()};
    Budget budget = BudgetOf(request, &StopRequested());
    StopReason fitting_stopped = StopReason::none;
    if (paving && o.view.kind == CliOptions::ViewOption::fitted) fitting_stopped = FitParameterView(press, budget);
    PressGoOn(press.form, files.picture->Canvas(), files.trace ? &*files.trace : nullptr,
              PavingRun{&listeners, &budget, part.split ? &*part.split : nullptr, press.across});
    part.Into(record);
    progress.Erase();
    // Events of other ranks lost: what was told of them is dropped.
    if (press.across != nullptr && !press.across->Failure().empty())
        return Fail("--mpi: " + QString::fromStdString(press.across->Failure()), 1);
    // A part changed under a merge: what was told of it is dropped.
    if (press.merged != nullptr && !press.merged->Error().isEmpty()) return Fail(press.merged->Error(), 2);
    const StopReason paving_stopped = budget.Reason();
    if (ranges) {
        // On what the paving left of the budget, and on its threads.
        summary.names = request.names;
        if (o.ranges) {
            const rigorous::SearchedRanges refined = RefineRanges(request, ranges->Brackets(), budget);
            summary.ranges = refined.ranges;
            // A paving the budget stopped says so itself.
            if (paving_stopped == StopReason::none) summary.ranges_short = rigorous::ShortOfWidth(refined, request.names);
        } else {
            summary.ranges = ranges->Brackets();
        }
    }

    // Interrupted: what was being written is removed as the files go.
    if (StopRequested()) return 128 + CaughtSignal();
    if (const int status = CommitFiles(o, record, files); status != 0) return status;
    if (StopRequested()) return 128 + CaughtSignal();
    std::optional<Decoration> axes;
    summary.stopped = paving ? paving_stopped : StopReason::none;
    if (summary.stopped != StopReason::none && fitting_stopped != StopReason::none) summary.stopped = fitting_stopped;
    if (o.axes)
        axes = LayOutAxes(AxesOfPress(o, request, press.form.drawing, paving, summary.stopped, counter.counts.inside > 0));
    if (!files.picture->Commit(axes ? &*axes : nullptr))
        return CannotWrite(QString::fromStdString(*summary.picture), files.picture->Error());

    summary.report = press.form.Memo1->GetText();
    summary.seconds = press.form.seconds;
    summary.parameters = P;
    summary.counts = counter.counts;
    return 0;
}
