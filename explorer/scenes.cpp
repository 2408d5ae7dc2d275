/*
 * Turns pavings, measurements and asked points into rectangles and curves, and reads the text that
 * says which parameters to plot. A recording is replayed through Prefix to ParameterPainter for a
 * picture, or to CountKeeper for the counts at that step. VectorAt completes a point of the plane
 * to a full parameter vector, AskPoint judges one, and AddAnswer and AddAskedPoint draw the
 * verdict. Parameters are numbered from 1, with 0 for no vertical axis, while measurement rows
 * count from 0. Later rectangles are painted over earlier ones, so the order of adding matters.
 */
#include "explorer/scenes.h"

#include <algorithm>
#include <cmath>

#include "model/model_paver.h"
#include "rigorous/boxes.h"

namespace explorer {
namespace {

// Replays events into a scene of the parameter plane.
struct ParameterPainter : PavingObserver {
    Scene scene;
    int horizontal, vertical;
    bool outlined;
    // The box of the latest event, kept apart from the scene so that only a replay halted midway
    // shows it.
    std::optional<SceneRect> last;

    ParameterPainter(int h, int v, bool o) : horizontal(h), vertical(v), outlined(o) {}

    // With no vertical parameter the box becomes a bar from 0 to 1 over its horizontal range.
    SceneRect Rect(const box& X, TColor fill, TColor pen, bool filled, int width) const {
        const interval& x = X[horizontal];
        const double y1 = vertical > 0 ? Inf(X[vertical]) : 0, y2 = vertical > 0 ? Sup(X[vertical]) : 1;
        return {Inf(x), Sup(x), y1, y2, fill, pen, filled, width};
    }
    void Pass(const box& X, int) override { last = Rect(X, clWhite, clCurrent, false, 2); }
    void Rejected(const box& X, int) override { last = Rect(X, clWhite, clCurrent, false, 2); }
    void Bisected(const box& X, const box&, const box&, int) override { last = Rect(X, clWhite, clCurrent, false, 2); }
    void Accepted(const box& X, const Explained&, Acceptance, int) override {
        scene.rects.push_back(Rect(X, clYellow, outlined ? clBlack : clYellow, true, 1));
        last = Rect(X, clWhite, clCurrent, false, 2);
    }
    // With at most two parameters the box goes straight into the scene in event order, outlined in
    // black. With more, boxes overlap in projection, so the green ones wait in `inside` until
    // Finish.
    void Inside(const box& X, const Explained&, int) override {
        (outlined ? scene.rects : inside).push_back(Rect(X, clGreen, outlined ? clBlack : clGreen, true, 1));
        last = Rect(X, clWhite, clCurrent, false, 2);
    }
    // Projected, the inside boxes over the undetermined ones that cover
    // them: a point of an inside box's projection is proven to be in the
    // projection of the solutions.
    std::vector<SceneRect> inside;
    // Must run after the last event, or the held boxes are missing from the scene, and before the
    // current box is added, or they would cover it.
    void Finish() {
        scene.rects.insert(scene.rects.end(), inside.begin(), inside.end());
        inside.clear();
    }
};

// Replays the first `count` events of a recording.
struct Prefix : PavingObserver {
    PavingObserver& to;
    std::size_t left;
    std::optional<std::vector<rigorous::Interval>> last;
    Prefix(PavingObserver& o, std::size_t n) : to(o), left(n) {}
    // Spends one event of the allowance and remembers its box. The replay is not stopped at zero:
    // the remaining events still arrive and are dropped here, so `last` stays the box of the last
    // event passed on.
    bool Take(const box& X) {
        if (left == 0) return false;
        --left;
        last = rigorous::ComponentsOf(X);
        return true;
    }
    void Pass(const box& X, int p) override {
        if (Take(X)) to.Pass(X, p);
    }
    void Rejected(const box& X, int d) override {
        if (Take(X)) to.Rejected(X, d);
    }
    void Bisected(const box& X, const box& l, const box& u, int d) override {
        if (Take(X)) to.Bisected(X, l, u, d);
    }
    void Accepted(const box& X, const Explained& e, Acceptance w, int d) override {
        if (Take(X)) to.Accepted(X, e, w, d);
    }
    void Inside(const box& X, const Explained& e, int d) override {
        if (Take(X)) to.Inside(X, e, d);
    }
};

}  // namespace

// Zero both for an empty recording and for one that was dropped, so callers that care must look at
// `events` itself.
std::size_t EventCount(const PavingResult& result) { return result.events ? result.events->Events() : 0; }

Scene ParameterScene(const PavingResult& result, std::size_t replayed, int horizontal, int vertical) {
    // Up to two parameters fill the plane without projection, so outlines are drawn; beyond that
    // they would only clutter overlapping boxes.
    ParameterPainter painter(horizontal, vertical, result.request.initial.size() <= 2);
    const std::size_t all = EventCount(result);
    if (result.events) {
        Prefix prefix(painter, replayed);
        result.events->ReplayTo(prefix);
    } else {
        // Too many events were kept: the finished paving from its boxes.
        for (const KeptBox& k : result.boxes) {
            // The painter reads only the box, so an empty explanation, a fixed acceptance and
            // depth 0 serve here. Without a recording `replayed` has no effect.
            const Explained none{nullptr, nullptr, 0};
            if (k.inside) painter.Inside(rigorous::BoxOf(k.bounds), none, 0);
            else painter.Accepted(rigorous::BoxOf(k.bounds), none, Acceptance::narrow, 0);
        }
    }
    painter.Finish();
    // Added last to lie on top of the others. A full replay has no box in progress, and a replay
    // of no events has none to show.
    if (result.events && replayed < all && painter.last) painter.scene.rects.push_back(*painter.last);
    return painter.scene;
}

// Of 10 events replayed to 4, this gives the counts after the fourth and that event's box. At 0 or
// 10 there is no box, and without a recording the counts are those of a fresh CountKeeper.
ReplayPoint ReplayedTo(const PavingResult& result, std::size_t replayed) {
    CountKeeper counter;
    if (!result.events) return {std::nullopt, counter.counts};
    Prefix prefix(counter, replayed);
    result.events->ReplayTo(prefix);
    const bool deciding = replayed > 0 && replayed < EventCount(result);
    return {deciding ? prefix.last : std::nullopt, counter.counts};
}

// Shows one source beneath the measurements: the box being decided if there is one, else the
// finished envelope, else the finished hulls per measurement.
Scene DataScene(const PavingRequest& request, const PavingResult* finished,
                const std::optional<std::vector<rigorous::Interval>>& current) {
    Scene scene;
    if (current) {
        // A copy, because `current` is const and Contract is handed the parameters to work on.
        model::Parameters p = *current;
        std::vector<rigorous::Interval> times, outputs;
        const MeasurementRows rows(request.rows.data(), request.rows.size());
        // If Contract returns false no orange is drawn, and the measurements stand alone.
        if (model::Contract(ProgramOf(request), rows, p, times, outputs, nullptr, request.outliers))
            for (std::size_t i = 0; i < times.size(); ++i)
                if (!IsEmpty(times[i]) && !IsEmpty(outputs[i]))
                    scene.rects.push_back(
                        {times[i].lo, times[i].hi, outputs[i].lo, outputs[i].hi, clOrange, clOrange, true, 1});
    } else if (finished != nullptr && !finished->envelope.empty()) {
        // A model's envelope, held to a generous window: its bounds may be
        // infinite. Its band first, without outlines between its slices.
        for (const auto& [t, y] : finished->band)
            if (!IsEmpty(y))
                scene.rects.push_back({t.lo, t.hi, std::max(y.lo, -1e6), std::min(y.hi, 1e6), clSilver, clSilver, true, 1});
        for (const auto& row : finished->envelope)
            for (const auto& [t, y] : row)
                if (!IsEmpty(y))
                    scene.rects.push_back({t.lo, t.hi, std::max(y.lo, -1e6), std::min(y.hi, 1e6), clSilver, clPurple, true, 1});
    } else if (finished != nullptr) {
        for (std::size_t i = 0; i < finished->times.size(); ++i)
            if (!IsEmpty(finished->times[i]) && !IsEmpty(finished->outputs[i]))
                scene.rects.push_back({finished->times[i].lo, finished->times[i].hi, finished->outputs[i].lo,
                                       finished->outputs[i].hi, clSilver, clPurple, true, 1});
    }
    // Last and unfilled, so that the measurements stay visible over what explains them.
    for (const MeasurementRow& m : request.rows) scene.rects.push_back({m.t1, m.t2, m.y1, m.y2, clWhite, clBlue, false, 2});
    return scene;
}

// Tests the rows one at a time, since a single test of them all could not say which ones fail. A
// row counts as missed when ProvenInside does not hold for it. request.outliers is not consulted,
// so one missed row is enough to make explains_all false; with no rows it is true.
PointAnswer AskPoint(const PavingRequest& request, const std::vector<double>& parameters) {
    PointAnswer answer;
    answer.parameters = parameters;
    model::Parameters p;
    for (double v : parameters) p.emplace_back(v);
    for (std::size_t i = 0; i < request.rows.size(); ++i) {
        const MeasurementRows one(&request.rows[i], 1);
        if (!model::ProvenInside(ProgramOf(request), one, p, nullptr)) answer.missed.push_back(static_cast<int>(i));
    }
    answer.explains_all = answer.missed.empty();
    return answer;
}

// Samples 401 points, both ends included: from 0 to 10 they lie 0.025 apart. Samples without a
// finite value are left out. The answer must come from the same request, as its missed indices are
// looked up in request.rows.
void AddAnswer(Scene& scene, const PavingRequest& request, const PointAnswer& answer, double t1, double t2) {
    SceneCurve curve{{}, {}, answer.explains_all ? clGreen : clRed, 2};
    constexpr int samples = 400;
    for (int k = 0; k <= samples; ++k) {
        const double t = t1 + (t2 - t1) * k / samples;
        const double y = model::Evaluate(ProgramOf(request), answer.parameters, t);
        if (!std::isfinite(y)) continue;
        curve.x.push_back(t);
        curve.y.push_back(y);
    }
    scene.curves.push_back(std::move(curve));
    for (int i : answer.missed) {
        const MeasurementRow& m = request.rows[static_cast<std::size_t>(i)];
        scene.rects.push_back({m.t1, m.t2, m.y1, m.y2, clWhite, clRed, false, 3});
    }
}

// Parameters off the plot take the middle of their hull, or the lower initial bound where the hull
// is empty or absent. With hulls [1, 3], [4, 8] and [0, 1], the point (2.5, 5) in the plane of the
// first two gives (2.5, 5, 0.5).
std::vector<double> VectorAt(const PavingResult& result, const PlotPair& pair, double x, double y) {
    const PavingRequest& r = result.request;
    std::vector<double> p;
    for (std::size_t i = 0; i < r.initial.size(); ++i) {
        const rigorous::Interval& h = i < result.hull.size() ? result.hull[i] : rigorous::Empty();
        p.push_back(IsEmpty(h) ? r.initial[i].lo : (h.lo + h.hi) / 2);
    }
    // Component 0, the missing vertical axis, is ignored, as is a number beyond the vector.
    const auto set = [&](int component, double v) {
        if (component >= 1 && static_cast<std::size_t>(component) <= p.size()) p[static_cast<std::size_t>(component) - 1] = v;
    };
    set(pair.horizontal, x);
    set(pair.vertical, y);
    return p;
}

// Draws a small square with a cross through it, sized from the view: over a width of 10, dx is
// 0.2, so the square is 0.4 wide and the cross 0.8. After a zoom it has to be built anew to keep
// its size on screen.
void AddAskedPoint(Scene& scene, const PointAnswer& answer, const View& view, const PlotPair& pair) {
    const auto component = [&](int k) { return answer.parameters[static_cast<std::size_t>(k) - 1]; };
    const int n = static_cast<int>(answer.parameters.size());
    // `component` indexes without a check, so a pair that does not fit the answer is turned away
    // first. A vertical of 0 passes and puts the mark at mid-height.
    if (pair.horizontal < 1 || pair.horizontal > n || pair.vertical > n) return;
    const double x = component(pair.horizontal);
    const double y = pair.vertical >= 1 ? component(pair.vertical) : (view.y1 + view.y2) / 2;
    const double dx = (view.x2 - view.x1) / 50, dy = (view.y2 - view.y1) / 50;
    const TColor colour = answer.explains_all ? clGreen : clRed;
    scene.curves.push_back({{x - dx, x + dx, x + dx, x - dx, x - dx}, {y - dy, y - dy, y + dy, y + dy, y - dy}, colour, 2});
    scene.curves.push_back({{x - 2 * dx, x + 2 * dx}, {y, y}, colour, 2});
    scene.curves.push_back({{x, x}, {y - 2 * dy, y + 2 * dy}, colour, 2});
}

// Never fails: text it cannot use, such as an unknown name or the same name twice, falls back to
// the first two parameters, or to the first alone if there is just one. PlotWrong is the one that
// reports bad text.
Plot PlotOf(const std::string& text, const std::vector<std::string>& names) {
    const int n = static_cast<int>(names.size());
    Plot plot;
    if (text == "pairs" && names.size() >= 3 && names.size() <= max_pairs_parameters) {
        plot.every_pair = true;
        plot.rows = plot.columns = n - 1;
        // The last two numbers run from 0 to n - 2 and place each pair in a triangle. Three names
        // give {1, 2, 0, 0}, {1, 3, 1, 0} and {2, 3, 1, 1}.
        for (int v = 2; v <= n; ++v)
            for (int h = 1; h < v; ++h) plot.pairs.push_back({h, v, v - 2, h - 1});
        return plot;
    }
    // Gives the number from 1, or 0 for an unknown name. Names must match exactly: in "p1, p2" the
    // space belongs to the second name, which is then not found.
    const auto index = [&](const std::string& name) {
        const auto at = std::find(names.begin(), names.end(), name);
        return at == names.end() ? 0 : static_cast<int>(at - names.begin()) + 1;
    };
    const std::size_t comma = text.find(',');
    const int h = comma == std::string::npos ? 0 : index(text.substr(0, comma));
    const int v = comma == std::string::npos ? 0 : index(text.substr(comma + 1));
    if (h > 0 && v > 0 && h != v) plot.pairs.push_back({h, v, 0, 0});
    else plot.pairs.push_back({1, n >= 2 ? 2 : 0, 0, 0});
    return plot;
}

// Lists each pair once, the earlier name first: a, b and c give "a,b", "a,c", "b,c" and "pairs".
// The limits on "pairs" must match those in PlotOf, or a choice offered here would fall back
// there.
std::vector<std::string> PlotChoices(const std::vector<std::string>& names) {
    std::vector<std::string> choices;
    for (std::size_t h = 0; h < names.size(); ++h)
        for (std::size_t v = h + 1; v < names.size(); ++v) choices.push_back(names[h] + "," + names[v]);
    if (names.size() >= 3 && names.size() <= max_pairs_parameters) choices.push_back("pairs");
    return choices;
}

// Returns an empty string when the text is acceptable, otherwise the message to show. "p2,p1"
// passes because its halves, swapped, make the listed "p1,p2".
std::string PlotWrong(const std::string& text, const std::vector<std::string>& names) {
    const std::vector<std::string> choices = PlotChoices(names);
    if (std::find(choices.begin(), choices.end(), text) != choices.end()) return {};
    // Either order of a pair.
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos &&
        std::find(choices.begin(), choices.end(), text.substr(comma + 1) + "," + text.substr(0, comma)) != choices.end())
        return {};
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return "--plot '" + text + "': two of the parameters (" + list + ")" +
           (names.size() >= 3 && names.size() <= max_pairs_parameters ? ", or pairs," : "") + " are accepted";
}

// A filled entry is matched by fill colour whatever the outline, an unfilled one by its pen.
// Touching the edge of the view counts, and a rectangle hidden under others still does.
bool Shows(const Scene& scene, const View& view, TColor fill, TColor pen, bool filled) {
    for (const SceneRect& r : scene.rects) {
        const bool colours = filled ? r.filled && r.fill == fill : !r.filled && r.pen == pen;
        if (colours && r.x1 <= view.x2 && r.x2 >= view.x1 && r.y1 <= view.y2 && r.y2 >= view.y1) return true;
    }
    return false;
}

// Only rectangles count, so a curve added for an asked point does not stretch the window. The
// fallback is used when the fitter has no view to give.
View Fitted(const Scene& scene, const View& fallback) {
    ViewFitter fitter;
    for (const SceneRect& r : scene.rects) fitter.Add({r.x1, r.x2, r.y1, r.y2});
    return fitter.Fitted().value_or(fallback);
}

}  // namespace explorer
