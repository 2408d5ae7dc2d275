#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plot/view.h"
#include "explorer/paving_job.h"
#include "platform/colors.h"

// What the two planes show, in world coordinates, for a paving as far as
// it has been replayed: plain values that the views draw and the tests
// compare.
namespace explorer {

struct SceneRect {
    double x1, x2, y1, y2;
    TColor fill, pen;
    bool filled;
    int pen_width;

    friend bool operator==(const SceneRect&, const SceneRect&) = default;
};

struct SceneCurve {
    std::vector<double> x, y;
    TColor color;
    int pen_width;

    friend bool operator==(const SceneCurve&, const SceneCurve&) = default;
};

struct Scene {
    std::vector<SceneRect> rects;  // drawn in order
    std::vector<SceneCurve> curves;

    friend bool operator==(const Scene&, const Scene&) = default;
};

constexpr TColor clCurrent = 0x0000FF;  // red: the box being decided
constexpr TColor clOrange = 0x00A5FF;   // the current box's predicted outputs
constexpr TColor clRed = 0x0000FF;

// How many events a result keeps for replaying; 0 when none.
std::size_t EventCount(const PavingResult& result);

// The parameter plane: the accepted boxes in yellow and the inside ones in
// green, projected on components `horizontal` and `vertical` (from 1; a
// vertical 0 shows the horizontal one against [0, 1]), after `replayed`
// events, with the box of the last of them outlined in red while the
// replay is short of the end. All of them: the finished paving. Of more
// than two parameters the projections overlap, and outlines would bury
// them: their boxes are drawn without.
Scene ParameterScene(const PavingResult& result, std::size_t replayed, int horizontal, int vertical);

// Two parameters that a plane shows, from 1 (a vertical 0: one parameter
// against [0, 1]); where it sits among small multiples, from 0.
struct PlotPair {
    int horizontal = 1, vertical = 2;
    int row = 0, column = 0;

    friend bool operator==(const PlotPair&, const PlotPair&) = default;
};

// Every pair of parameters is shown side by side for this many at most
// (and three at least: of two, the pair is the plane).
inline constexpr std::size_t max_pairs_parameters = 6;

// What the parameter plane shows: one pair, or every pair as small
// multiples, the horizontal parameter's columns left to right and the
// vertical's rows top to bottom (a triangle, a×b at the top left).
struct Plot {
    std::vector<PlotPair> pairs;
    int rows = 1, columns = 1;
    bool every_pair = false;
};

// The plot a text names for parameters `names`: "a,c" as sivia-cli's
// --plot names a pair (the horizontal one first), "pairs" every pair of
// three to six. The first two otherwise: empty, or a text that names no
// pair of these (the box has changed since).
Plot PlotOf(const std::string& text, const std::vector<std::string>& names);

// Empty when `text` names a plot of `names` (one of PlotChoices), else
// what is wrong, in one line.
std::string PlotWrong(const std::string& text, const std::vector<std::string>& names);

// The choices a plot control offers for `names`, as PlotOf reads them:
// each pair in order, then "pairs" for three to six. None for one.
std::vector<std::string> PlotChoices(const std::vector<std::string>& names);

// Whether a scene shows what a legend item stands for through `view`: a
// box of its colours that lies in the window, even in part. A legend lists
// only what the picture shows.
bool Shows(const Scene& scene, const View& view, TColor fill, TColor pen, bool filled);

// Where a replay stands after `replayed` events, found in one replay: the
// box the last of them was about, as its components (none at the start or
// past the end), and the counts so far.
struct ReplayPoint {
    std::optional<std::vector<rigorous::Interval>> current;
    PavingCounts counts;
};
ReplayPoint ReplayedTo(const PavingResult& result, std::size_t replayed);

// The box being decided alone.
inline std::optional<std::vector<rigorous::Interval>> CurrentBox(const PavingResult& result, std::size_t replayed) {
    return ReplayedTo(result, replayed).current;
}

// The data plane: each measurement's box in blue over, for the finished
// paving, the times and outputs its accepted boxes explain (silver; for a
// model of the user's, its envelope over them, slice by slice); or,
// for a box being decided, what one proven contraction of it leaves of
// each measurement's times and predicted outputs (orange).
Scene DataScene(const PavingRequest& request, const PavingResult* finished,
                const std::optional<std::vector<rigorous::Interval>>& current);

// The answer to a point of the parameter plane: the model's curve at that
// vector and the measurements it misses, proven.
struct PointAnswer {
    std::vector<double> parameters;
    bool explains_all = false;
    std::vector<int> missed;  // from 0
};
PointAnswer AskPoint(const PavingRequest& request, const std::vector<double>& parameters);

// Adds the answer to a data scene: the curve over [t1, t2], green or red,
// and each missed measurement outlined in red.
void AddAnswer(Scene& scene, const PavingRequest& request, const PointAnswer& answer, double t1, double t2);

// The vector asked by a click at (x, y) of a plane that shows `pair`: the
// parameters beyond it at the middle of the hull (the initial box's lower
// bound where nothing was accepted).
std::vector<double> VectorAt(const PavingResult& result, const PlotPair& pair, double x, double y);

// Marks the asked point in a parameter scene of `pair` shown through
// `view`: a cross in a square a fiftieth of the view across (lines, not
// rects, so that no legend takes it for a box), green when the vector
// explains every measurement, red when not. With one parameter, at the
// view's middle height.
void AddAskedPoint(Scene& scene, const PointAnswer& answer, const View& view, const PlotPair& pair = {});

// The world window that shows every rect of a scene, with a margin; the
// fallback when there is none.
View Fitted(const Scene& scene, const View& fallback);

}  // namespace explorer
