// The native side of `import sivia`: one request through the same door as
// sivia-cli and sivia-explorer, paved with the interpreter's lock released.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "io/box_lists.h"
#include "io/json_spool.h"
#include "io/measurement_csv.h"
#include "io/quantity_columns.h"
#include "io/quantity_csv.h"
#include "model/envelope.h"
#include "model/program.h"
#include "paving/box_hull.h"
#include "paving/counts.h"
#include "paving/measurements.h"
#include "rigorous/ranges.h"
#include "run/option_rules.h"
#include "run/pave.h"
#include "run/paving_document.h"
#include "run/press_notes.h"
#include "run/report_text.h"

namespace py = pybind11;

namespace {

// y(t) of the built-in model, in the parameters p1 and p2.
constexpr const char* builtin_model_text = "20*exp(-p1*t) - 8*exp(-p2*t)";

// The marks of a box's components beside their bounds, as the document
// gives them: bit 0 `wide`, bit 1 the component `empty`, bit 2 the box.
std::uint8_t MarksOf(const box& X, int i) {
    // A wide component that is not empty, in an empty box, gives 1 + 4 = 5.
    return static_cast<std::uint8_t>((X[i].wide ? 1 : 0) | (X[i].empty ? 2 : 0) | (X.empty ? 4 : 0));
}

// The inverse of MarksOf and of the layout BoxRecorder keeps: two bounds and one mark for each
// component. The fields are set one by one, so the flags come from the marks and are not worked
// out from the bounds.
box BoxOf(const double* bounds, const std::uint8_t* marks, int dim) {
    box X(dim, true);
    for (int i = 1; i <= dim; ++i) {
        interval& x = X[i];
        x.inf = bounds[2 * (i - 1)];
        x.sup = bounds[2 * (i - 1) + 1];
        x.wide = (marks[i - 1] & 1) != 0;
        x.empty = (marks[i - 1] & 2) != 0;
    }
    // MarksOf repeats the box's flag on each component, so the first mark is enough; a box of no
    // components has no mark to read.
    X.empty = dim > 0 && (marks[0] & 4) != 0;
    return X;
}

// Every box accepted or proven inside, in the order told.
class BoxRecorder : public PavingObserver {
public:
    std::vector<double> bounds;  // lo, hi of each component of each box
    // One byte for each component of each box, made by MarksOf.
    std::vector<std::uint8_t> marks;
    // One entry for each box, so its size is the number of boxes kept.
    std::vector<bool> inside;
    void Accepted(const box& X, const Explained&, Acceptance, int) override { Keep(X, false); }
    void Inside(const box& X, const Explained&, int) override { Keep(X, true); }

private:
    // Appends a box to the three parallel lists: two bounds and one mark for each component, then
    // one flag. PaveRequest copies the lists flat into arrays, so the order, box by box and
    // component by component, must stay as it is.
    void Keep(const box& X, bool proven) {
        for (int i = 1; i <= X.dim; ++i) {
            bounds.push_back(Inf(X[i])), bounds.push_back(Sup(X[i]));
            marks.push_back(MarksOf(X, i));
        }
        inside.push_back(proven);
    }
};

// Tells a Python callable how many boxes were contracted, about four times
// a second, taking the lock for it; what the callable raises stops the
// paving and is raised again when it ends.
class ProgressTeller : public PavingObserver {
public:
    // The flag belongs to PaveRequest, which declares it before the teller so that it lives
    // longer.
    ProgressTeller(py::object callable, std::atomic<bool>& stop) : callable_(std::move(callable)), stop_(stop) {}
    // Giving up a reference to a Python object needs the interpreter's lock. Emptying the member
    // here leaves its own destructor, which runs after the lock is let go, nothing to release.
    ~ProgressTeller() override {
        py::gil_scoped_acquire locked;
        callable_ = py::object();
    }
    // Counts a box at its first pass only, and looks at the clock at every 64th box: box 64 may
    // lead to a call, box 65 returns at once. The order of the tests matters, since the counter
    // must grow on pass 1 and on no other. is_none only compares pointers and so needs no lock.
    void Pass(const box&, int pass) override {
        if (pass != 1 || ++contractions_ % 64 != 0 || callable_.is_none() || failed_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        // The paving runs with the lock released, so it is taken before the callable is touched.
        py::gil_scoped_acquire locked;
        try {
            callable_(contractions_);
        } catch (py::error_already_set& e) {
            // The exception is kept here instead of passing through the paving, and the flag asks
            // the paving to end. RaiseIfFailed throws it once the lock is held again.
            failed_ = std::make_unique<py::error_already_set>(std::move(e));
            stop_ = true;
        }
    }
    // Raises what the callable raised, if it did; with the lock held.
    void RaiseIfFailed() {
        if (failed_) {
            // Moved out first, so that failed_ is already empty when the error is thrown.
            py::error_already_set e = std::move(*failed_);
            failed_.reset();
            throw e;
        }
    }

private:
    py::object callable_;
    std::atomic<bool>& stop_;
    // Boxes seen at their first pass, which is also the number the callable is given.
    long contractions_ = 0;
    // Begins at construction, so the first call comes no sooner than 250 milliseconds later.
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    // Set once the callable has raised; from then on Pass does not call it again.
    std::unique_ptr<py::error_already_set> failed_;
};

// Runs `work` on a thread of its own while the caller's thread waits
// without the interpreter's lock, taking it a moment every 50 ms to hear
// what Python has pending for it: Ctrl-C, or KeyboardInterrupt raised with
// no signal (_thread.interrupt_main()), or whatever else a signal handler
// of the user's raises. What it raises stops `work` (through `stop`) at
// its next box, and is returned once `work` has ended. Python runs signal
// handlers in its main thread only, and leaves its own in place: a paving
// called from another thread stops by its budget or its progress callable.
std::unique_ptr<py::error_already_set> RunHearingPython(const std::function<void()>& work, std::atomic<bool>& stop) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::unique_ptr<py::error_already_set> raised;
    {
        py::gil_scoped_release unlocked;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            ended.notify_one();
        });
        std::unique_lock<std::mutex> lock(mutex);
        while (!ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            if (raised) continue;  // stopping: the paving ends at its next box
            lock.unlock();
            {
                py::gil_scoped_acquire locked;
                if (PyErr_CheckSignals() != 0) {
                    raised = std::make_unique<py::error_already_set>();
                    stop = true;
                }
            }
            lock.lock();
        }
        lock.unlock();
        worker.join();
    }
    if (failure) std::rethrow_exception(failure);
    return raised;
}

std::vector<MeasurementRow> RowsFromArray(const py::array_t<double, py::array::c_style | py::array::forcecast>& data) {
    // Tested before the reads below, since unchecked access does not look at the bounds. An array
    // of shape 0×4 passes and gives no rows.
    if (data.ndim() != 2 || data.shape(1) != 4) throw py::value_error("data: an N×4 array of t_lo, t_hi, y_lo, y_hi");
    std::vector<MeasurementRow> rows;
    const auto d = data.unchecked<2>();
    for (py::ssize_t r = 0; r < d.shape(0); ++r) rows.push_back({d(r, 0), d(r, 1), d(r, 2), d(r, 3)});
    return rows;
}

// The inverse of RowsFromArray, with the same column order. The values are copied into a new
// array, so it does not depend on the rows afterwards; no rows give shape 0×4.
py::array_t<double> ArrayOf(MeasurementRows rows) {
    py::array_t<double> a({static_cast<py::ssize_t>(rows.size()), py::ssize_t{4}});
    auto m = a.mutable_unchecked<2>();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto i = static_cast<py::ssize_t>(r);
        m(i, 0) = rows[r].t1, m(i, 1) = rows[r].t2, m(i, 2) = rows[r].y1, m(i, 3) = rows[r].y2;
    }
    return a;
}

// Each parameter becomes ((min.lo, min.hi), (max.lo, max.hi)), the same nesting that Document
// accepts for its ranges.
py::list RangesOf(const rigorous::Ranges& ranges) {
    py::list out;
    for (const rigorous::ParameterRange& r : ranges)
        out.append(py::make_tuple(py::make_tuple(r.min.lo, r.min.hi), py::make_tuple(r.max.lo, r.max.hi)));
    return out;
}

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
// A dict's or a DataFrame's columns, each named as a CSV header's field.
using NamedColumns = std::vector<std::pair<std::string, Array>>;

// A request as the door is asked it, and what the document says of its
// model beyond the request.
struct Asked {
    PavingRequest request;
    std::optional<std::string> model;  // the relations, one a line, as the document gives them
    std::vector<std::string> constraints;
    // The quantities the model reads and gives: t and y but for a table of
    // named quantities, whose document names them (`named`); none for
    // constraints alone.
    std::vector<std::string> inputs{"t"}, outputs{"y"};
    bool named = false;
};

// The relations of `models` as sivia-cli takes its --model texts: each
// text one or more relations, one a line (blank and comment lines left
// out), named "--model" when it is the only text and "--model N" (from 1)
// when there are several.
void ReadRelations(const std::vector<std::string>& models, std::vector<std::string>& texts,
                   std::vector<std::string>& origins) {
    if (models.empty()) throw py::value_error("--model: a text or a list of relations, not an empty list");
    for (std::size_t i = 0; i < models.size(); ++i) {
        if (const std::optional<std::string> empty = EmptyModel(models[i])) throw py::value_error(*empty);
        const std::string origin = models.size() > 1 ? "--model " + std::to_string(i + 1) : "--model";
        for (const model::RelationLine& line : model::RelationLines(models[i])) {
            texts.push_back(line.text);
            origins.push_back(origin);
        }
    }
    if (texts.empty()) throw py::value_error("--model: no relation in it");
}

// The columns of a dict or a DataFrame as the table of named quantities
// named `name`.
QuantityTable TableOfArrays(const NamedColumns& given, const std::string& name) {
    std::vector<QuantityColumn> columns;
    for (const auto& [field, values] : given) {
        if (values.ndim() != 1)
            throw py::value_error(name + ": column '" + field + "': one value a row is accepted");
        columns.push_back({field, {values.data(), static_cast<std::size_t>(values.size())}});
    }
    QuantityTable table;
    std::string error;
    if (!TableOfColumns(columns, name, table, error)) throw py::value_error(error);
    return table;
}

// The request of the model's texts (none: the built-in model), its data
// (N×4 rows, a CSV file or columns; none: the built-in table) and its
// parameters, as sivia-cli makes it of the same options: a CSV file read
// as a table of named quantities when there is a model, as today's four
// columns when there is not. Raises ValueError with sivia-cli's message.
Asked Ask(const std::optional<std::vector<std::string>>& models, const std::optional<py::array>& rows,
          const std::optional<std::string>& path, const std::optional<NamedColumns>& columns,
          const std::vector<std::string>& names, const std::vector<double>& lows, const std::vector<double>& highs) {
    Asked asked;
    PavingRequest& request = asked.request;
    if (!names.empty()) {
        request.names = names;
        request.initial.clear();
        for (std::size_t i = 0; i < names.size(); ++i) request.initial.emplace_back(lows[i], highs[i]);
    }
    std::vector<std::string> texts, origins;
    if (models) ReadRelations(*models, texts, origins);
    std::optional<QuantityTable> table;
    std::string data_name = "data";
    if (rows) {
        // Rows held in memory are judged as they come in, as a file's are
        // read, and named after the table as a table of columns is.
        request.rows = RowsFromArray(*rows);
        if (const std::optional<std::string> fault = MeasurementsFault(request.rows))
            throw py::value_error(data_name + ": " + *fault);
    }
    if (path) {
        std::string error;
        if (!models) {
            if (!ReadMeasurements(*path, request.rows, error)) throw py::value_error(error);
        } else if (!ReadQuantities(*path, table.emplace(), error)) {
            throw py::value_error(error);
        }
        data_name = *path;
    }
    if (columns) {
        table = TableOfArrays(*columns, data_name);
        if (!models) {
            // The built-in model reads t and y, each on every row.
            if (!IsTimeAndOutput(*table))
                throw py::value_error(data_name + ": the built-in model reads t and y, both on every row (name a "
                                      "model for other quantities)");
            request.rows = RowsOf(*table);
            table.reset();
        }
    }
    if (!models) return asked;
    for (const std::string& text : texts) asked.model = (asked.model ? *asked.model + "\n" : "") + text;
    std::vector<MeasurementRow> given;
    if (rows) given = request.rows;
    if (std::optional<std::string> wrong = UseModel(request, texts, origins, table ? &*table : nullptr, data_name))
        throw py::value_error(*wrong);
    // Rows given for constraints alone are refused as a file of them is.
    if (rows && request.program == nullptr && request.quantities == nullptr) request.rows = given;
    if (HasConstraints(request))
        for (const model::Constraint& c : *request.constraints) asked.constraints.push_back(c.text);
    if (const model::QuantityModel* q = request.quantities.get()) {
        asked.named = true;
        asked.inputs = q->inputs;
        asked.outputs.clear();
        for (const model::Output& output : q->outputs) asked.outputs.push_back(output.name);
    } else if (request.program == nullptr) {
        asked.inputs.clear(), asked.outputs.clear();
    }
    return asked;
}

// The cores of this machine, as sivia-cli takes them when --threads is not
// given.
// What a request may spend and how it paves, as both searches take it
// (threads 0: every core, as sivia-cli takes them); checked whole.
void Spend(PavingRequest& request, int outliers, int time_pieces, int threads, long max_boxes, double timeout) {
    request.outliers = outliers;
    request.time_pieces = time_pieces;
    request.threads = threads > 0 ? threads : CoresHere();
    request.max_boxes = max_boxes;
    request.seconds = timeout;
    if (const std::optional<std::string> wrong = Validate(request)) throw py::value_error(*wrong);
}

py::dict PaveRequest(std::optional<std::vector<std::string>> models, std::optional<py::array> rows,
                     std::optional<std::string> path, std::optional<NamedColumns> columns,
                     std::vector<std::string> names, std::vector<double> lows, std::vector<double> highs,
                     double epsilon, const std::string& engine, int outliers, int time_pieces, int threads,
                     long max_boxes, double timeout, bool ranges, py::object progress) {
    const std::optional<Arithmetic> named = ArithmeticNamed(engine);
    if (!named) throw py::value_error("engine: \"estimated\" or \"proven\", not \"" + engine + "\"");
    Asked asked = Ask(models, rows, path, columns, names, lows, highs);
    PavingRequest& request = asked.request;
    request.epsilon = epsilon;
    if (!models) request.arithmetic = *named;
    Spend(request, outliers, time_pieces, threads, max_boxes, timeout);

    BoxRecorder boxes;
    CountKeeper counter;
    BoxHull hull;
    rigorous::RangeKeeper keeper(request.initial.size());
    // Stopped by what Python raised meanwhile (Ctrl-C), or by a progress
    // callable that raised.
    std::atomic<bool> stop{false};
    ProgressTeller teller(progress, stop);
    ObserverList all{&boxes, &counter, &hull, IsProven(request) ? &keeper : nullptr, &teller};
    StopReason stopped = StopReason::none;
    double seconds = 0;
    rigorous::Ranges certified;
    std::unique_ptr<py::error_already_set> raised = RunHearingPython(
        [&] {
            Budget budget = BudgetOf(request, &stop);
            const auto start = std::chrono::steady_clock::now();
            stopped = ::Pave(request, PavingRun{&all, &budget});
            if (IsProven(request)) {
                certified = keeper.Brackets();
                if (ranges) certified = RefineRanges(request, certified, budget).ranges;
            }
            // In whole microseconds, as the window reports a press.
            const auto ticks =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            seconds = static_cast<double>(ticks.count()) * 0.000001;
        },
        stop);
    teller.RaiseIfFailed();
    if (raised) throw std::move(*raised);
    const std::size_t d = request.initial.size();
    py::array_t<double> array({static_cast<py::ssize_t>(boxes.inside.size()), static_cast<py::ssize_t>(d), py::ssize_t{2}});
    std::copy(boxes.bounds.begin(), boxes.bounds.end(), array.mutable_data());
    py::array_t<std::uint8_t> marks({static_cast<py::ssize_t>(boxes.inside.size()), static_cast<py::ssize_t>(d)});
    std::copy(boxes.marks.begin(), boxes.marks.end(), marks.mutable_data());
    py::array_t<bool> inside(static_cast<py::ssize_t>(boxes.inside.size()));
    for (std::size_t i = 0; i < boxes.inside.size(); ++i) inside.mutable_data()[i] = boxes.inside[i];
    py::list hull_bounds;
    const box P = hull.Hull(static_cast<int>(d));
    py::list parameters;  // P as the document gives it, even when no box was kept
    for (int i = 1; i <= static_cast<int>(d); ++i) {
        if (hull.Any()) hull_bounds.append(py::make_tuple(Inf(P[i]), Sup(P[i])));
        parameters.append(py::make_tuple(Inf(P[i]), Sup(P[i]), MarksOf(P, i)));
    }
    const PavingCounts& c = counter.counts;
    py::dict counts;
    counts["contractions"] = c.contractions, counts["passes"] = c.passes, counts["rejected"] = c.rejected;
    counts["accepted"] = c.accepted, counts["bisections"] = c.bisections, counts["depth"] = c.depth;
    counts["inside"] = c.inside, counts["unsplittable"] = c.unsplittable, counts["unexamined"] = c.unexamined;
    py::dict result;
    result["names"] = request.names;
    result["boxes"] = array;
    result["inside"] = inside;
    result["hull"] = hull_bounds;
    result["counts"] = counts;
    result["stopped_by"] = StopReasonName(stopped);
    result["seconds"] = seconds;
    result["epsilon"] = epsilon;
    result["ranges"] = IsProven(request) ? py::object(RangesOf(certified)) : py::none();
    result["engine"] = EngineNameOf(request);
    result["model"] = asked.model ? py::object(py::str(*asked.model)) : py::none();
    result["constraints"] = asked.constraints;
    result["inputs"] = asked.inputs;
    result["outputs"] = asked.outputs;
    result["data"] = ArrayOf(request.rows);
    // What the document needs beyond the fields: the marks of the boxes
    // and of P, and whether a proven engine paved.
    result["_marks"] = marks;
    result["_P"] = parameters;
    result["_rigorous"] = IsProven(request);
    result["_named"] = asked.named;

    return result;
}

// The certified ranges of the request's parameters without paving it, as
// sivia-cli --ranges-only searches them: each bracket until it is `width`
// wide (0: a hundredth of its parameter's range), how each search ended,
// and the lines standard error says of those left wider than asked.
py::dict SearchRequest(std::optional<std::vector<std::string>> models, std::optional<py::array> rows,
                       std::optional<std::string> path,
                       std::optional<NamedColumns> columns,
                       std::vector<std::string> names, std::vector<double> lows, std::vector<double> highs,
                       double width, int outliers, int time_pieces, int threads, long max_boxes, double timeout) {
    Asked asked = Ask(models, rows, path, columns, names, lows, highs);
    PavingRequest& request = asked.request;
    request.arithmetic = Arithmetic::proven;
    Spend(request, outliers, time_pieces, threads, max_boxes, timeout);
    std::atomic<bool> stop{false};
    rigorous::SearchedRanges searched;
    double seconds = 0;
    std::unique_ptr<py::error_already_set> raised = RunHearingPython(
        [&] {
            Budget budget = BudgetOf(request, &stop);
            const auto start = std::chrono::steady_clock::now();
            searched = SearchRanges(request, width, budget);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        stop);
    if (raised) throw std::move(*raised);
    py::list ended;
    for (std::size_t i = 0; i < request.names.size(); ++i)
        ended.append(py::make_tuple(rigorous::RangeEndName(searched.min_ends[i]),
                                    rigorous::RangeEndName(searched.max_ends[i])));
    py::dict result;
    result["names"] = request.names;
    result["ranges"] = RangesOf(searched.ranges);
    result["ended"] = ended;
    result["widths"] = searched.widths;
    result["contractions"] = searched.contractions;
    result["seconds"] = seconds;
    result["short_of_width"] = ShortBracketNotes(rigorous::ShortOfWidth(searched, request.names));
    return result;
}

// The document sivia-cli --ranges-only --json gives for the same search.
std::string RangesDocument(const std::vector<std::string>& names,
                           const std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>>& ranges,
                           const std::vector<std::pair<std::string, std::string>>& ended, long contractions,
                           double seconds) {
    if (ranges.size() != names.size() || ended.size() != names.size())
        throw py::value_error("to_json: the ranges do not match their parameters");
    rigorous::Ranges brackets;
    for (const auto& [min, max] : ranges) brackets.push_back({{min.first, min.second}, {max.first, max.second}});
    JsonValue root = JsonValue::Object();
    root["rigorous"] = true;
    root["parameters"] = JsonValue::Array();
    for (const std::string& name : names) root["parameters"].Append(name);
    root["ranges"] = RangesValue(brackets, names);
    JsonValue& ends = root["ranges_ended"] = JsonValue::Object();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ends[names[i]]["min"] = ended[i].first;
        ends[names[i]]["max"] = ended[i].second;
    }
    root["contractions"] = contractions;
    root["seconds"] = seconds;
    return DocumentText(root);
}

// The band of outputs the boxes predict over the measurements' times, in
// slices (t_lo, t_hi, y_lo, y_hi): the hull of the model's proven
// enclosure over every box and the slice's times. The built-in model as
// its own text.
py::array_t<double> Band(std::optional<std::string> text, std::vector<std::string> names,
                         const py::array_t<double, py::array::c_style | py::array::forcecast>& boxes,
                         const py::array_t<double, py::array::c_style | py::array::forcecast>& data) {
    // The relations as the paving compiled them: their output y over t.
    std::vector<std::string> texts, origins;
    ReadRelations({text.value_or(builtin_model_text)}, texts, origins);
    auto compiled = CompileRelations(texts, origins, names);
    if (const std::string* error = std::get_if<std::string>(&compiled)) throw py::value_error(*error);
    if (std::get<CompiledModel>(compiled).program == nullptr)
        throw py::value_error("band: only a model of one output, y over t, predicts a band");
    const model::Program& program = *std::get<CompiledModel>(compiled).program;
    const std::vector<MeasurementRow> rows = RowsFromArray(data);
    rigorous::Interval span = rigorous::Empty();
    for (const MeasurementRow& r : rows) span = rigorous::Hull(span, rigorous::Interval(r.t1, r.t2));
    model::EnvelopeKeeper envelope(program, rows, span);
    if (boxes.ndim() != 3 || boxes.shape(1) != static_cast<py::ssize_t>(names.size()) || boxes.shape(2) != 2)
        throw py::value_error("boxes: an array of shape (n, d, 2)");
    const auto b = boxes.unchecked<3>();
    {
        py::gil_scoped_release unlocked;
        for (py::ssize_t n = 0; n < b.shape(0); ++n) {
            box X(static_cast<int>(b.shape(1)), true);
            for (py::ssize_t i = 0; i < b.shape(1); ++i) X[static_cast<int>(i) + 1] = interval(b(n, i, 0), b(n, i, 1));
            envelope.Accepted(X, Explained{nullptr, nullptr, 0}, Acceptance::narrow, 0);
        }
    }
    std::vector<MeasurementRow> band;
    for (const model::EnvelopeKeeper::Slice& slice : envelope.Band())
        if (!IsEmpty(slice.y)) band.push_back({slice.t.lo, slice.t.hi, slice.y.lo, slice.y.hi});
    return ArrayOf(band);
}


// Compares with the names StopReasonName itself gives, so the two directions agree. No name, or an
// unknown one, means none.
StopReason StopReasonNamed(const std::optional<std::string>& name) {
    for (StopReason r : {StopReason::max_boxes, StopReason::timeout, StopReason::interrupted})
        if (name && *name == StopReasonName(r)) return r;
    return StopReason::none;
}

// The document sivia-cli --json gives for the same request, but for the
// picture it draws: its "size" and "picture" are not there.
std::string Document(double epsilon, bool rigorous, std::optional<std::string> model, std::vector<std::string> names,
                     const py::array_t<double, py::array::c_style | py::array::forcecast>& boxes,
                     const py::array_t<bool, py::array::c_style | py::array::forcecast>& inside,
                     const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& marks,
                     const std::vector<std::tuple<double, double, std::uint8_t>>& parameters,
                     std::map<std::string, long> counts, std::optional<std::string> stopped_by,
                     std::optional<std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>>> ranges,
                     double seconds, std::vector<std::string> constraints, std::vector<std::string> inputs,
                     std::vector<std::string> outputs) {
    const int dim = static_cast<int>(names.size());
    const py::ssize_t n = inside.size();
    if (boxes.size() != n * dim * 2 || marks.size() != n * dim || parameters.size() != names.size())
        throw py::value_error("to_json: the result's arrays do not match its parameters");
    PressSummary press;
    press.names = names;
    std::vector<double> bounds;
    std::vector<std::uint8_t> parameter_marks;
    for (const auto& [lo, hi, mark] : parameters) bounds.push_back(lo), bounds.push_back(hi), parameter_marks.push_back(mark);
    press.parameters = BoxOf(bounds.data(), parameter_marks.data(), dim);
    press.seconds = seconds;
    press.report = ReportText(epsilon, press.parameters, seconds);
    auto count = [&](const char* name) { return counts.count(name) != 0 ? counts[name] : 0L; };
    press.counts = PavingCounts{count("contractions"), count("passes"),       count("rejected"),
                                count("accepted"),     count("bisections"),   static_cast<int>(count("depth")),
                                count("unsplittable"), count("unexamined"),   count("inside")};
    press.stopped = StopReasonNamed(stopped_by);
    if (ranges) {
        press.ranges.emplace();
        for (const auto& [min, max] : *ranges)
            press.ranges->push_back({{min.first, min.second}, {max.first, max.second}});
    }
    JsonArraySpool listed(json_box_indent);
    for (py::ssize_t b = 0; b < n; ++b)
        listed.Append(AcceptedBoxJson(BoxOf(boxes.data() + b * dim * 2, marks.data() + b * dim, dim), inside.data()[b]));
    JsonValue entry = PressValue(press);
    entry["boxes"] = listed.Spliced();
    DocumentHead head{epsilon, rigorous, std::nullopt, {}, std::nullopt, {}, {}, {}};
    if (model) head.model = *model, head.names = names;
    // What sivia-cli's head says of the model: its constraints, and the
    // inputs and outputs of a table of named quantities (given only then).
    head.constraints = std::move(constraints);
    if (!outputs.empty()) head.inputs = std::move(inputs), head.outputs = std::move(outputs);
    std::string text;
    const bool written = WriteDocument(
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        PavingDocument(head, {entry}));
    if (!written || !listed.Ok()) throw std::runtime_error("to_json: the boxes could not be kept");
    return text;
}

}  // namespace

PYBIND11_MODULE(_sivia, m) {
    m.doc() = "The native side of sivia: one paving request, paved with the lock released.";
    m.attr("max_threads") = max_threads;
    m.def("pave", &PaveRequest, py::arg("model"), py::arg("rows"), py::arg("path"), py::arg("columns"),
          py::arg("names"), py::arg("lows"), py::arg("highs"),
          py::arg("epsilon"), py::arg("engine"), py::arg("outliers"), py::arg("time_pieces"), py::arg("threads"),
          py::arg("max_boxes"), py::arg("timeout"), py::arg("ranges"), py::arg("progress") = py::none());
    m.def("document", &Document, py::arg("epsilon"), py::arg("rigorous"), py::arg("model"), py::arg("names"),
          py::arg("boxes"), py::arg("inside"), py::arg("marks"), py::arg("parameters"),
          py::arg("counts"), py::arg("stopped_by"), py::arg("ranges"), py::arg("seconds"),
          py::arg("constraints") = std::vector<std::string>{}, py::arg("inputs") = std::vector<std::string>{},
          py::arg("outputs") = std::vector<std::string>{});
    m.def("ranges", &SearchRequest, py::arg("model"), py::arg("rows"), py::arg("path"), py::arg("columns"),
          py::arg("names"), py::arg("lows"), py::arg("highs"), py::arg("width"), py::arg("outliers"),
          py::arg("time_pieces"), py::arg("threads"), py::arg("max_boxes"), py::arg("timeout"));
    m.def("ranges_document", &RangesDocument, py::arg("names"), py::arg("ranges"), py::arg("ended"),
          py::arg("contractions"), py::arg("seconds"));
    m.def("band", &Band, py::arg("model"), py::arg("names"), py::arg("boxes"), py::arg("data"));
    m.def("read_data", [](const std::string& path) {
        std::vector<MeasurementRow> rows;
        std::string error;
        if (!ReadMeasurements(path, rows, error)) throw py::value_error(error);
        return ArrayOf(rows);
    });
    m.def("builtin_data", [] { return ArrayOf(PavingRequest{}.rows); });
}
