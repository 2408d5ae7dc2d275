#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "paving/across.h"
#include "paving/budget.h"
#include "paving/depth_first.h"
#include "paving/events.h"
#include "paving/explained_store.h"

// The paving step of the proven engines, written once over a small seam:
// a box is contracted; rejected, it is dropped; proven inside, it is told
// Inside at once whatever its width; narrower than epsilon before its
// contraction, it is accepted; else it is bisected at the midpoint of its
// widest side (the first on a tie), the lower half paved first, unless no
// double lies strictly inside that side (machine resolution: then it is
// accepted). With a budget spent, the boxes still waiting are accepted
// unexamined, so that what is accepted still holds every solution.
namespace paving {

// Which measurements a box is paved against: all of them (whole), one way
// of leaving some out (0, 1, ...), or, at the root of a paving way by way,
// none yet: the root tells nothing and has its box paved once for each
// way, in order.
inline constexpr int whole = -1, every_way = -2;

template <class Box>
struct Item {
    Box x;
    int depth;
    int table = whole;
};

// The engine's side of the seam:
//   using Box = ...;                        a box as the engine holds it
//   box ToBox(const Box&) const;            in the events' vocabulary
//   double Width(const Box&) const;         its widest side
//   ExplainedStore Measured() const;        what a box never contracted explains
//   struct Contraction {                    what a contraction found:
//       bool inside;                        proven inside
//       ExplainedStore Explained() const;   what the box explains, asked only when told
//   };
//   bool Contract(Box&, int table, PavingObserver&, Contraction&) const;
//                                           false when rejected; tells its passes
//   std::optional<std::pair<Box, Box>> Halves(const Box&) const;
//                                           the two halves, none at machine resolution
template <class Engine>
struct Step {
    using Box = typename Engine::Box;

    const Engine& engine;
    double epsilon;
    SharedBudget& budget;
    std::size_t ways;  // of leaving measurements out, for a root paved way by way

    void operator()(Item<Box>& item, PavingObserver& observer, std::vector<Item<Box>>& halves) const {
        Box& x = item.x;
        const int depth = item.depth;
        if (item.table == every_way) {
            for (std::size_t k = 0; k < ways; ++k) halves.push_back({x, depth + 1, static_cast<int>(k)});
            return;
        }
        if (budget.Spent()) {
            observer.Accepted(engine.ToBox(x), engine.Measured().View(), Acceptance::unexamined, depth);
            return;
        }
        const Box entered = x;
        const double width = engine.Width(x);
        typename Engine::Contraction c;
        if (!engine.Contract(x, item.table, observer, c)) {
            observer.Rejected(engine.ToBox(entered), depth);
            return;
        }
        if (c.inside) {
            observer.Inside(engine.ToBox(x), c.Explained().View(), depth);
            return;
        }
        if (!(width >= epsilon)) {
            observer.Accepted(engine.ToBox(x), c.Explained().View(), Acceptance::narrow, depth);
            return;
        }
        std::optional<std::pair<Box, Box>> split = engine.Halves(x);
        if (!split) {
            observer.Accepted(engine.ToBox(x), c.Explained().View(), Acceptance::unsplittable, depth);
            return;
        }
        observer.Bisected(engine.ToBox(x), engine.ToBox(split->first), engine.ToBox(split->second), depth);
        halves.push_back({std::move(split->first), depth + 1, item.table});
        halves.push_back({std::move(split->second), depth + 1, item.table});
    }
};

// An item as bytes, for a paving across processes.
template <class Box>
depth_first::Packed PackItem(const Item<Box>& item) {
    depth_first::Packed bytes;
    depth_first::Pack(bytes, item.x);
    depth_first::Pack(bytes, item.depth);
    depth_first::Pack(bytes, item.table);
    return bytes;
}

template <class Box>
Item<Box> UnpackItem(const depth_first::Packed& bytes) {
    std::string_view at = bytes;
    Item<Box> item{};
    depth_first::Unpack(at, item.x);
    depth_first::Unpack(at, item.depth);
    depth_first::Unpack(at, item.table);
    return item;
}

// Where a paving runs beyond its box: on `threads` threads; only the part
// `split` names; or `across` the processes of a job.
struct Spread {
    int threads = 1;
    depth_first::Split* split = nullptr;
    depth_first::Across* across = nullptr;
};

// Paves `x` with the engine's step where `spread` says; `ways` above 0
// paves it once for each way of leaving measurements out. Returns what
// stopped the paving.
template <class Engine>
StopReason Pave(const Engine& engine, typename Engine::Box x, double epsilon, PavingObserver& observer,
                Budget* budget, std::size_t ways, const Spread& spread) {
    using Box = typename Engine::Box;
    if (budget != nullptr) budget->Start();
    SharedBudget shared(budget);
    const Step<Engine> step{engine, epsilon, shared, ways};
    Item<Box> root = ways > 0 ? Item<Box>{std::move(x), 0, every_way} : Item<Box>{std::move(x), 1, whole};
    if (spread.across != nullptr)
        depth_first::PaveAcross(root, step, observer, spread.threads, shared, *spread.across, PackItem<Box>,
                                UnpackItem<Box>);
    else if (spread.split != nullptr)
        depth_first::PavePart(std::move(root), step, observer, spread.threads, *spread.split, &shared);
    else depth_first::Pave(std::move(root), step, observer, spread.threads, &shared);
    return budget != nullptr ? budget->Reason() : StopReason::none;
}

}  // namespace paving
