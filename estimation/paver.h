#pragma once

#include "paving/budget.h"
#include "paving/events.h"
#include "estimation/workspace.h"
#include "interval/box.h"

// Paves X by set inversion, depth-first and lower half first, reporting
// every step to the observer: a box is contracted; rejected, it is dropped;
// at least `epsilon` wide before its contraction, it is bisected along its
// widest side, unless that side holds no double strictly inside (machine
// resolution), in which case it is accepted; narrower, it is accepted.
//
// With a budget, the paving stops when the budget is spent: every box still
// waiting is then accepted uncontracted. Returns why it stopped, if it did.
//
// Every bisection halves a side, and a side of doubles can be halved only
// about 2100 times before no double is left strictly inside it, so the
// nesting, and the memory, stay bounded at any precision.
StopReason Pave(box& X, double epsilon, PavingObserver& observer, Budget* budget = nullptr);

// The same on the arrays of a workspace: any table of measurements.
StopReason Pave(box& X, const Workspace& w, double epsilon, PavingObserver& observer, Budget* budget = nullptr);
