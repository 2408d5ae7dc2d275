// The polytope hull where no linear-programming solver is built in (the
// WebAssembly build): every programme counts as one the solver cannot
// finish, so the hull narrows nothing and guesses nothing. Sound, only less
// narrow: the relaxations serve the range searches of models of three
// parameters or more, not the pavings.
#include "rigorous/polytope_hull.h"

namespace rigorous {

std::vector<double> Minimiser(const std::vector<double>&, const std::vector<Interval>&, const std::vector<LinearRow>&) {
    return {};
}

HullVerdict NarrowToPolytope(std::vector<Interval>&, const std::vector<LinearRow>&) { return HullVerdict::unchanged; }

}  // namespace rigorous
