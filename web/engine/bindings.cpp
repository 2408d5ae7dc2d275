// The engine as the web page's worker and the Node entry call it: plain
// JavaScript values in and out. One paving is kept at a time, for
// replaying it, asking points of it and narrowing its ranges; a worker
// runs one call at a time.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "explorer/control_request.h"
#include "explorer/paving_job.h"
#include "explorer/scenes.h"
#include "io/measurement_csv.h"
#include "io/number_text.h"
#include "plot/view.h"
#include "web/engine/document_text.h"
#include "web/engine/scene_values.h"
#include "web/engine/web_request.h"

using emscripten::val;

namespace {

std::shared_ptr<explorer::PavingResult> kept;

std::vector<double> Numbers(const val& array) {
    return array.isUndefined() || array.isNull() ? std::vector<double>{} : emscripten::vecFromJSArray<double>(array);
}

// Measurements as t_lo, t_hi, y_lo, y_hi one after the other, and back.
std::vector<MeasurementRow> RowsOf(const std::vector<double>& flat) {
    std::vector<MeasurementRow> rows;
    for (std::size_t i = 0; i + 3 < flat.size(); i += 4) rows.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
    return rows;
}

val FlatOf(MeasurementRows rows) {
    std::vector<double> flat;
    for (const MeasurementRow& r : rows) flat.insert(flat.end(), {r.t1, r.t2, r.y1, r.y2});
    return val::array(flat);
}

WebRequest WebRequestOf(const val& o) {
    WebRequest web;
    if (!o["epsilon"].isUndefined()) web.epsilon = o["epsilon"].as<double>();
    web.rigorous = !o["rigorous"].isUndefined() && o["rigorous"].as<bool>();
    if (o["model"].isString()) web.model = o["model"].as<std::string>();
    if (!o["params"].isUndefined()) web.params = emscripten::vecFromJSArray<std::string>(o["params"]);
    if (!o["rows"].isUndefined() && !o["rows"].isNull()) web.rows = RowsOf(Numbers(o["rows"]));
    if (!o["outliers"].isUndefined()) web.outliers = o["outliers"].as<int>();
    if (!o["timePieces"].isUndefined()) web.time_pieces = o["timePieces"].as<int>();
    if (!o["maxBoxes"].isUndefined()) web.max_boxes = static_cast<long>(o["maxBoxes"].as<double>());
    return web;
}

val Failure(const std::string& error) {
    val out = val::object();
    out.set("error", error);
    return out;
}

// sivia-cli --json's document for the request and what its standard error
// says of it: {text, notes} or {error}.
val DocumentJson(const val& o) {
    const WebRequest web = WebRequestOf(o);
    const std::variant<PavingRequest, std::string> request = PavingRequestOf(web);
    if (const std::string* error = std::get_if<std::string>(&request)) return Failure(*error);
    std::vector<std::string> notes;
    const std::optional<std::string> text = DocumentText(std::get<PavingRequest>(request), web.model, &notes);
    if (!text) return Failure("cannot keep the boxes for the JSON");
    val out = val::object();
    out.set("text", *text);
    val said = val::array();
    for (const std::string& note : notes) said.call<void>("push", note);
    out.set("notes", said);
    return out;
}

// The page's controls: {eps, engine, outliers, table (rows of four cell
// texts), params (the initial box's text), model, pieces}.
explorer::ControlTexts ControlsOf(const val& s) {
    explorer::ControlTexts c;
    c.epsilon = s["eps"].as<double>();
    c.proven = s["engine"].as<std::string>() == "proven";
    c.outliers = s["outliers"].as<int>();
    const val table = s["table"];
    for (int i = 0, n = table["length"].as<int>(); i < n; ++i) {
        std::array<std::string, 4>& row = c.table.emplace_back();
        for (int k = 0; k < 4; ++k) row[static_cast<std::size_t>(k)] = table[i][k].as<std::string>();
    }
    c.box = s["params"].as<std::string>();
    c.model = s["model"].as<std::string>();
    c.time_pieces = s["pieces"].as<int>();
    return c;
}

// Paves what the controls ask for and keeps the result: its summary, or
// {error} in the status line's words.
val Pave(const val& controls) {
    std::string error;
    const explorer::ControlTexts texts = ControlsOf(controls);
    const std::optional<PavingRequest> request = explorer::RequestOf(texts, error);
    if (request) kept = explorer::Pave(*request, nullptr);
    val out = request ? SummaryValue(*kept) : Failure(error);
    // A model of one's own is proven, whatever the arithmetic control says.
    out.set("ownModel", explorer::ModelOfOnesOwn(texts.model));
    return out;
}

// What the parameter plane shows for the plot `text` names (PlotOf):
// {pairs: [[horizontal, vertical, row, column]...], rows, columns, every,
// choices} with the choices a plot control offers.
val PlotValue(const std::string& text) {
    if (!kept) return val::null();
    const explorer::Plot plot = explorer::PlotOf(text, kept->request.names);
    val out = val::object();
    val pairs = val::array();
    for (const explorer::PlotPair& p : plot.pairs)
        pairs.call<void>("push", val::array(std::vector<int>{p.horizontal, p.vertical, p.row, p.column}));
    out.set("pairs", pairs);
    out.set("rows", plot.rows);
    out.set("columns", plot.columns);
    out.set("every", plot.every_pair);
    out.set("choices", val::array(explorer::PlotChoices(kept->request.names)));
    return out;
}

val RefineRanges() {
    if (!kept || !explorer::RefineRanges(*kept, nullptr)) return val::null();
    return RangesValue(*kept);
}

View ViewOf(const val& v) {
    const std::vector<double> w = Numbers(v);
    return w.size() == 4 ? View{w[0], w[1], w[2], w[3]} : parameter_plane;
}

val ViewValue(const View& v) { return val::array(std::vector<double>{v.x1, v.x2, v.y1, v.y2}); }

explorer::PlotPair PairOf(int horizontal, int vertical) { return {horizontal, vertical, 0, 0}; }

// The parameter plane of components `horizontal` and `vertical` after
// `replayed` events, with the asked point marked as seen through `view`.
val ParameterScene(double replayed, const val& answer, const val& view, int horizontal, int vertical) {
    if (!kept) return val::null();
    explorer::Scene scene = explorer::ParameterScene(*kept, static_cast<std::size_t>(replayed), horizontal, vertical);
    if (!answer.isUndefined() && !answer.isNull())
        explorer::AddAskedPoint(scene, explorer::AskPoint(kept->request, Numbers(answer)), ViewOf(view),
                                PairOf(horizontal, vertical));
    return SceneValue(scene);
}

// The world windows that show the whole paving, for each pair of the plot
// `text` names, and every measurement.
val Fit(const std::string& text) {
    if (!kept) return val::null();
    val out = val::object();
    val views = val::array();
    for (const explorer::PlotPair& p : explorer::PlotOf(text, kept->request.names).pairs) {
        const explorer::Scene accepted = explorer::ParameterScene(*kept, explorer::EventCount(*kept), p.horizontal, p.vertical);
        views.call<void>("push", ViewValue(explorer::Fitted(accepted, parameter_plane)));
    }
    out.set("parameter", views);
    out.set("data", ViewValue(explorer::Fitted(explorer::DataScene(kept->request, nullptr, std::nullopt), data_plane)));
    return out;
}

// A point of the plane of components `horizontal` and `vertical` asked:
// the vector (the other parameters at the middle of the hull) and what it
// explains.
val AskAt(double x, double y, int horizontal, int vertical) {
    if (!kept) return val::null();
    return AnswerValue(explorer::AskPoint(kept->request, explorer::VectorAt(*kept, PairOf(horizontal, vertical), x, y)));
}

// After `replayed` events: the box being decided and the counts so far.
val ReplayPoint(double replayed) {
    if (!kept) return val::null();
    return ReplayValue(explorer::ReplayedTo(*kept, static_cast<std::size_t>(replayed)));
}

// The data plane of the finished paving, or (replayed ≥ 0) of the box the
// replay is at; with the answer to an asked point when one is given.
val DataScene(double replayed, const val& point, double t1, double t2) {
    if (!kept) return val::null();
    std::optional<std::vector<rigorous::Interval>> current;
    if (replayed >= 0) current = explorer::CurrentBox(*kept, static_cast<std::size_t>(replayed));
    explorer::Scene scene = explorer::DataScene(kept->request, replayed >= 0 ? nullptr : kept.get(), current);
    if (!point.isUndefined() && !point.isNull())
        explorer::AddAnswer(scene, kept->request, explorer::AskPoint(kept->request, Numbers(point)), t1, t2);
    return SceneValue(scene);
}

// The error number of a file Node could not read, from its code.
int ErrorNumber(const std::string& code) {
    static const std::pair<const char*, int> known[] = {
        {"ENOENT", ENOENT}, {"EACCES", EACCES}, {"EPERM", EPERM}, {"EISDIR", EISDIR}, {"ENOTDIR", ENOTDIR},
        {"ELOOP", ELOOP}, {"ENAMETOOLONG", ENAMETOOLONG}, {"EMFILE", EMFILE}, {"ENXIO", ENXIO}, {"EIO", EIO}};
    for (const auto& [name, number] : known)
        if (code == name) return number;
    return EIO;
}

// What a stream calls to read: `read` is a JavaScript function that fills
// a Uint8Array and answers how many bytes it read (0 at the end), or the
// code of the error that stopped it.
ssize_t ReadThrough(void* cookie, char* buffer, std::size_t size) {
    const val& read = *static_cast<const val*>(cookie);
    const val answer = read(val(emscripten::typed_memory_view(size, reinterpret_cast<unsigned char*>(buffer))));
    if (answer.isString()) {
        errno = ErrorNumber(answer.as<std::string>());
        return -1;
    }
    return static_cast<ssize_t>(std::min(size, answer.as<std::size_t>()));
}

// A CSV table as --data reads it, through `read` (ReadThrough) as far as
// the table goes: a byte-order mark or a stray byte stays what it is, and
// the reading stops at the first fault as sivia-cli's does, however long
// the file. Or the code of the error that kept the file from being opened.
// {rows} (t_lo, t_hi, y_lo, y_hi flat) or {error} naming `name`.
val ReadCsv(const std::string& name, const val& read, const std::string& unreadable) {
    if (!unreadable.empty()) return Failure(UnreadableFile(name, ErrorNumber(unreadable)));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        fopencookie(const_cast<val*>(&read), "rb", cookie_io_functions_t{&ReadThrough, nullptr, nullptr, nullptr}),
        &std::fclose);
    if (!file) return Failure(UnreadableFile(name, errno));
    // Fewer calls out to JavaScript than with the default buffer.
    std::vector<char> buffer(1 << 16);
    std::setvbuf(file.get(), buffer.data(), _IOFBF, buffer.size());
    std::vector<MeasurementRow> rows;
    std::string error;
    if (!ReadMeasurements(file.get(), name, rows, error)) return Failure(error);
    val out = val::object();
    out.set("rows", FlatOf(rows));
    return out;
}

std::string CsvText(const val& rows, const std::string& comment) { return MeasurementsCsv(RowsOf(Numbers(rows)), comment); }

val BuiltInRows() { return FlatOf(PavingRequest{}.rows); }

// A number as the command line and the data files write it, finite; null
// for any other text.
val FiniteNumber(const std::string& text) {
    double v = 0;
    if (!ParseNumber(text, v) || !std::isfinite(v)) return val::null();
    return val(v);
}

}  // namespace

EMSCRIPTEN_BINDINGS(sivia_engine) {
    emscripten::function("documentJson", &DocumentJson);
    emscripten::function("pave", &Pave);
    emscripten::function("refineRanges", &RefineRanges);
    emscripten::function("parameterScene", &ParameterScene);
    emscripten::function("replayPoint", &ReplayPoint);
    emscripten::function("dataScene", &DataScene);
    emscripten::function("askAt", &AskAt);
    emscripten::function("fit", &Fit);
    emscripten::function("plot", &PlotValue);
    emscripten::function("readCsv", &ReadCsv);
    emscripten::function("csvText", &CsvText);
    emscripten::function("builtInRows", &BuiltInRows);
    emscripten::function("finiteNumber", &FiniteNumber);
}
