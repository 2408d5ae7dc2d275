// The engine as the web page's worker and the Node entry call it: plain
// JavaScript values in and out. One paving is kept at a time, for
// replaying it, asking points of it and narrowing its ranges; a worker
// runs one call at a time.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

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

WebRequest WebRequestOf(const val& o) {
    WebRequest web;
    if (!o["epsilon"].isUndefined()) web.epsilon = o["epsilon"].as<double>();
    web.rigorous = !o["rigorous"].isUndefined() && o["rigorous"].as<bool>();
    if (o["model"].isString()) web.model = o["model"].as<std::string>();
    if (!o["params"].isUndefined()) web.params = emscripten::vecFromJSArray<std::string>(o["params"]);
    if (!o["rows"].isUndefined() && !o["rows"].isNull()) {
        const std::vector<double> flat = Numbers(o["rows"]);
        std::vector<MeasurementRow> rows;
        for (std::size_t i = 0; i + 3 < flat.size(); i += 4) rows.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
        web.rows = rows;
    }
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

// sivia-cli --json's document for the request: {text} or {error}.
val DocumentJson(const val& o) {
    const WebRequest web = WebRequestOf(o);
    const std::variant<PavingRequest, std::string> request = PavingRequestOf(web);
    if (const std::string* error = std::get_if<std::string>(&request)) return Failure(*error);
    const std::optional<std::string> text = DocumentText(std::get<PavingRequest>(request), web.model);
    if (!text) return Failure("cannot keep the boxes for the JSON");
    val out = val::object();
    out.set("text", *text);
    return out;
}

// Paves and keeps the result: its summary, or {error}.
val Pave(const val& o) {
    const std::variant<PavingRequest, std::string> request = PavingRequestOf(WebRequestOf(o));
    if (const std::string* error = std::get_if<std::string>(&request)) return Failure(*error);
    kept = explorer::Pave(std::get<PavingRequest>(request), nullptr);
    return SummaryValue(*kept);
}

val RefineRanges() {
    if (!kept || !explorer::RefineRanges(*kept, nullptr)) return val::null();
    return RangesValue(*kept);
}

int Vertical() { return kept->request.names.size() >= 2 ? 2 : 0; }

View ViewOf(const val& v) {
    const std::vector<double> w = Numbers(v);
    return w.size() == 4 ? View{w[0], w[1], w[2], w[3]} : parameter_plane;
}

val ViewValue(const View& v) { return val::array(std::vector<double>{v.x1, v.x2, v.y1, v.y2}); }

// The parameter plane on its first two components after `replayed`
// events, with the asked point marked as seen through `view`.
val ParameterScene(double replayed, const val& answer, const val& view) {
    if (!kept) return val::null();
    explorer::Scene scene = explorer::ParameterScene(*kept, static_cast<std::size_t>(replayed), 1, Vertical());
    if (!answer.isUndefined() && !answer.isNull())
        explorer::AddAskedPoint(scene, explorer::AskPoint(kept->request, Numbers(answer)), ViewOf(view));
    return SceneValue(scene);
}

// The world windows that show the whole paving and every measurement.
val Fit() {
    if (!kept) return val::null();
    val out = val::object();
    const explorer::Scene accepted = explorer::ParameterScene(*kept, explorer::EventCount(*kept), 1, Vertical());
    out.set("parameter", ViewValue(explorer::Fitted(accepted, parameter_plane)));
    out.set("data", ViewValue(explorer::Fitted(explorer::DataScene(kept->request, nullptr, std::nullopt), data_plane)));
    return out;
}

// A point of the parameter plane asked: the vector (the parameters beyond
// the plane's two at the middle of the hull) and what it explains.
val AskAt(double x, double y) {
    if (!kept) return val::null();
    const PavingRequest& r = kept->request;
    std::vector<double> p = {x};
    if (r.names.size() >= 2) p.push_back(y);
    for (std::size_t i = p.size(); i < r.names.size(); ++i)
        p.push_back(rigorous::IsEmpty(kept->hull[i]) ? r.initial[i].lo : (kept->hull[i].lo + kept->hull[i].hi) / 2);
    return AnswerValue(explorer::AskPoint(r, p));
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

// A CSV table as --data reads it, from its bytes (a Uint8Array: a
// byte-order mark or a stray byte stays what it is): {rows} (t_lo, t_hi,
// y_lo, y_hi flat) or {error} naming `name`.
val ReadCsv(const std::string& name, const val& bytes, bool present) {
    const std::vector<unsigned char> content =
        present ? emscripten::convertJSArrayToNumberVector<unsigned char>(bytes) : std::vector<unsigned char>{};
    const std::string text(content.begin(), content.end());
    const std::string folder = "/sivia-input/", path = folder + "table.csv";
    std::vector<MeasurementRow> rows;
    std::string error;
    bool read;
    mkdir(folder.c_str(), 0700);
    if (present) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
        if (file != nullptr) std::fclose(file);
        if (!written) return Failure(name + ": cannot be read");
        read = ReadMeasurements(path, rows, error);
        std::remove(path.c_str());
    } else {
        read = ReadMeasurements(folder + "absent.csv", rows, error);
    }
    if (!read) {
        const std::string own = present ? path : folder + "absent.csv";
        if (error.compare(0, own.size(), own) == 0) error = name + error.substr(own.size());
        return Failure(error);
    }
    std::vector<double> flat;
    for (const MeasurementRow& r : rows) flat.insert(flat.end(), {r.t1, r.t2, r.y1, r.y2});
    val out = val::object();
    out.set("rows", emscripten::val::array(flat));
    return out;
}

std::string CsvText(const val& rows, const std::string& comment) {
    const std::vector<double> flat = Numbers(rows);
    std::vector<MeasurementRow> table;
    for (std::size_t i = 0; i + 3 < flat.size(); i += 4) table.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
    return MeasurementsCsv(table, comment);
}

val BuiltInRows() {
    std::vector<double> flat;
    for (const MeasurementRow& r : PavingRequest{}.rows) flat.insert(flat.end(), {r.t1, r.t2, r.y1, r.y2});
    return emscripten::val::array(flat);
}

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
    emscripten::function("readCsv", &ReadCsv);
    emscripten::function("csvText", &CsvText);
    emscripten::function("builtInRows", &BuiltInRows);
    emscripten::function("finiteNumber", &FiniteNumber);
}
