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
// replay is short of the end. All of them: the finished paving.
Scene ParameterScene(const PavingResult& result, std::size_t replayed, int horizontal, int vertical);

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

// Marks the asked point in a parameter scene shown through `view`: a cross
// in a square a fiftieth of the view across (lines, not rects, so that no
// legend takes it for a box), green when the vector
// explains every measurement, red when not. With one parameter, at the
// view's middle height.
void AddAskedPoint(Scene& scene, const PointAnswer& answer, const View& view);

// The world window that shows every rect of a scene, with a margin; the
// fallback when there is none.
View Fitted(const Scene& scene, const View& fallback);

}  // namespace explorer
