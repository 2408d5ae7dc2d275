#include "cli/press.h"

#include <QDir>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "cli/box_lists.h"
#include "cli/headless_press.h"
#include "cli/messages.h"
#include "cli/picture_file.h"
#include "cli/press_axes.h"
#include "cli/progress_line.h"
#include "cli/split_parts.h"
#include "cli/stop_signals.h"
#include "cli/trace_file.h"
#include "cli/views.h"
#include "model/model_paver.h"
#include "rigorous/ranges.h"
#include "paving/counts.h"
#include "platform/custom_form.h"
#include "platform/null_canvas.h"

namespace {

std::string OutputPath(const QString& out, const QString& name) {
    return QDir::cleanPath(out + "/" + name).toStdString();
}

// For --view auto: the parameter plane fitted to the accepted boxes of the
// same paving, made once without drawing. When a budget stopped it, the
// press is held to the boxes it reached, so that it paves the same ones.
// Returns what stopped the fitting paving.
StopReason FitParameterView(const Press& press, Budget& budget) {
    NullCanvas nothing;
    CanvasForm unseen(nothing, press.options.width, press.options.height);
    repere frame(&unseen, parameter_plane.x1, parameter_plane.x2, parameter_plane.y1, parameter_plane.y2);
    box X(2, true);
    X[1] = interval(-initial_bound, initial_bound);
    X[2] = interval(-initial_bound, initial_bound);
    PavingPlan silent = press.form.plan;
    silent.observer = nullptr;
    silent.parameter_view.reset();
    // With a timeout, the fitting paving has half of it and the drawn one
    // the rest: the whole press ends within it.
    Budget first = budget;
    if (budget.seconds > 0) first.seconds = budget.seconds / 2;
    silent.budget = &first;
    const auto start = std::chrono::steady_clock::now();
    Run(frame, X, 0, silent);
    press.form.plan.parameter_view = FittedToBoxes(X, silent.plot_horizontal, silent.plot_vertical);
    if (first.Reason() == StopReason::max_boxes || first.Reason() == StopReason::timeout) {
        budget.max_boxes = first.BoxesContracted();
        budget.seconds = 0;
    } else if (budget.seconds > 0) {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        budget.seconds = std::max(budget.seconds - spent, budget.seconds / 2);
    }
    return first.Reason();
}

}  // namespace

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
        boxes_csv.emplace(boxes_file, ParameterNames(o));
    }
    if (paving && o.json) record.boxes = std::make_shared<BoxJsonSpool>(json_box_indent);
    std::optional<rigorous::RangeKeeper> ranges;
    // The JSON's ranges are the paving's own brackets; --ranges refines them.
    if (paving && o.rigorous && (o.json || o.ranges)) ranges.emplace(ParameterNames(o).size());

    // A part of a split paving: its first press keeps the events it owns.
    std::optional<depth_first::Split> split;
    std::shared_ptr<PartEventSpool> part_events;
    if (paving && o.split_parts > 0) {
        split.emplace();
        split->parts = o.split_parts;
        split->part = o.split_part - 1;
        if (press.number == 1) {
            part_events = std::make_shared<PartEventSpool>(json_box_indent);
            split->begins = [&part_events](int segment) { part_events->BeginSegment(segment); };
        }
    }

    CountKeeper counter;
    ProgressLine progress(stderr, isatty(STDERR_FILENO) == 1, press.number);
    ObserverList listeners{&counter, &progress, boxes_csv ? &*boxes_csv : nullptr, record.boxes.get(),
                           ranges ? &*ranges : nullptr, part_events.get()};
    Budget budget;
    budget.max_boxes = o.max_boxes;
    budget.seconds = o.timeout;
    budget.interrupt = &StopRequested();
    StopReason fitting_stopped = StopReason::none;
    if (paving && o.view.kind == CliOptions::ViewOption::fitted) fitting_stopped = FitParameterView(press, budget);
    press.form.plan.observer = &listeners;
    press.form.plan.budget = &budget;
    press.form.plan.split = split ? &*split : nullptr;
    PressGoOn(press.form, picture.Canvas(), trace ? &*trace : nullptr);
    press.form.plan.observer = nullptr;
    press.form.plan.budget = nullptr;
    press.form.plan.split = nullptr;
    if (part_events) {
        record.events = std::shared_ptr<JsonArraySpool>(part_events, &part_events->Spool());
        record.segments = split->segments;
        record.events_digest = part_events->Digest();
    }
    progress.Erase();
    const StopReason paving_stopped = budget.Reason();
    if (ranges) {
        const PavingPlan& plan = press.form.plan;
        const MeasurementRows rows = plan.data != nullptr ? plan.data->Rows() : BuiltInMeasurements();
        // On what the paving left of the budget, and on its threads.
        if (o.ranges)
            ranges->Refine(plan.engine == Engine::model
                               ? model::RepaverOf(*plan.program, rows, plan.outliers, plan.time_pieces, plan.threads)
                               : rigorous::RepaverOf(rows, o.outliers, plan.threads),
                           o.epsilon, budget);
        record.ranges = ranges->Brackets();
        record.names = ParameterNames(o);
    }

    // Interrupted: what was being written is removed as the files go.
    if (StopRequested()) return 128 + CaughtSignal();
    if (trace && !(trace->Ok() && trace_file.Commit()))
        return Fail("cannot write " + record.trace + ": " + QString::fromStdString(trace_file.Error()), 1);
    if (boxes_csv && !(boxes_csv->Ok() && boxes_file.Commit()))
        return Fail("cannot write " + o.boxes + ": " + QString::fromStdString(boxes_file.Error()), 1);
    if (record.boxes && !record.boxes->Ok()) return Fail("cannot keep the boxes for the JSON", 1);
    if (record.events && !record.events->Ok()) return Fail("cannot keep the events for the JSON", 1);
    if (StopRequested()) return 128 + CaughtSignal();
    std::optional<Decoration> axes;
    record.stopped = paving ? paving_stopped : StopReason::none;
    if (record.stopped != StopReason::none && fitting_stopped != StopReason::none) record.stopped = fitting_stopped;
    if (o.axes) axes = LayOutAxes(AxesOfPress(o, press.form.plan, paving, record.stopped));
    if (!picture.Commit(axes ? &*axes : nullptr)) return Fail("cannot write " + record.picture + ": " + QString::fromStdString(picture.Error()), 1);

    record.report = QString::fromStdString(press.form.Memo1->GetText());
    record.seconds = press.form.seconds;
    record.parameters = P;
    record.counts = counter.counts;
    return 0;
}
