/*
 * Paves a request once and turns the outcome into a JSON document held in one string. Observers
 * collect the boxes, counts, hull and, for a proven request, the ranges while the paving runs; the
 * press summary is filled from them only afterwards. The document joins that press with a second
 * one that paves nothing.
 */
#include "web/engine/document_text.h"

#include <chrono>

#include "io/box_lists.h"
#include "paving/box_hull.h"
#include "paving/counts.h"
#include "rigorous/boxes.h"
#include "rigorous/ranges.h"
#include "run/pave.h"
#include "run/paving_document.h"
#include "run/press_notes.h"
#include "run/report_text.h"

namespace {

// In whole microseconds, as the window reports a press.
double SecondsSince(std::chrono::steady_clock::time_point start) {
    // The cast drops the fraction of a microsecond: 1.2345678 s becomes 1234567 ticks, reported as
    // 1.234567.
    const auto ticks = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<double>(ticks.count()) * 0.000001;
}

// The data plane's press: it paves nothing, and P is the initial box again
// (the built-in one for the built-in model, as the window holds it).
PressSummary DataPress(const PavingRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    PressSummary press;
    press.press = 2;
    press.mode = 1;
    press.parameters = rigorous::BoxOf(request.program ? request.initial : PavingRequest{}.initial);
    press.seconds = SecondsSince(start);
    press.report = ReportText(request.epsilon, press.parameters, press.seconds);
    return press;
}

}  // namespace

std::optional<std::string> DocumentText(const PavingRequest& request, const std::optional<std::string>& model_text,
                                        std::vector<std::string>* notes) {
    BoxJsonSpool boxes(json_box_indent);
    CountKeeper counter;
    BoxHull hull;
    rigorous::RangeKeeper ranges(request.initial.size());
    // The ranges are observed under the same condition as they are read below, so an estimated
    // paving leaves the press without ranges and names.
    ObserverList all{&boxes, &counter, &hull, IsProven(request) ? &ranges : nullptr};
    Budget budget = BudgetOf(request, nullptr);
    const auto start = std::chrono::steady_clock::now();
    PressSummary paving;
    paving.stopped = ::Pave(request, PavingRun{&all, &budget});
    paving.seconds = SecondsSince(start);
    paving.parameters = hull.Hull(static_cast<int>(request.initial.size()));
    paving.report = ReportText(request.epsilon, paving.parameters, paving.seconds);
    paving.counts = counter.counts;
    if (IsProven(request)) {
        paving.ranges = ranges.Brackets();
        paving.names = request.names;
    }
    if (notes != nullptr) *notes = PressNotes(request, paving);
    JsonValue first = PressValue(paving);
    first["boxes"] = boxes.Spool().Spliced();
    DocumentHead head{request.epsilon, IsProven(request), std::nullopt, {}, std::nullopt, {}, {}, {}};
    // The comma puts both assignments under the if: without a model text the head gets no names,
    // even when the press has them.
    if (model_text) head.model = *model_text, head.names = request.names;
    std::string text;
    const bool written = WriteDocument(
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        PavingDocument(head, {first, PressValue(DataPress(request))}));
    // The notes are already filled by now, so a caller can receive notes together with an empty
    // result.
    if (!written || !boxes.Ok()) return std::nullopt;
    return text;
}
