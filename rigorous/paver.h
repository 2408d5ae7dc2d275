#pragma once

#include "estimation/algo.h"
#include "rigorous/model_contractor.h"

namespace rigorous {

// What the paving does, as it does it.
class PavingListener : public PassObserver {
public:
    void OnPass(const ParameterBox&) override {}
    // The box as it came, and what its contraction left of it (nothing when
    // rejected): every vector of `entered` outside `kept` is inconsistent.
    virtual void OnContracted(const ParameterBox& /*entered*/, const ParameterBox* /*kept*/) {}
    virtual void OnAccept(const ParameterBox& /*x*/, const Windows& /*windows*/) {}
};

// The same depth-first rule as the estimation's own paver: a box is
// contracted; rejected, it is dropped; at least epsilon wide before its
// contraction, it is bisected along its wider component (p1 on a tie) and
// the lower half paved first; narrower, it is accepted.
void Pave(const ParameterBox& x, double epsilon, PavingListener& listener, PavingCounts& counts);

// Run's mode 0 with this paver in place of the estimation's own: it draws
// the outlines and the accepted boxes through the frame the same way and
// fills the same hull accumulators, from proven bounds.
void RigorousSivia(repere& frame, box& X);

}  // namespace rigorous
