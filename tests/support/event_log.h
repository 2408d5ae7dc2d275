/*
 * Keeps a copy of the box from four kinds of paving event, one list per kind, so that a test can
 * check which boxes came and in which order within a kind.
 */
#pragma once

#include <vector>

#include "paving/counts.h"
#include "paving/events.h"

// Every event of a paving, kept in order, with the counts.
struct EventLog : CountKeeper {
    struct Acceptance_ {
        box X;
        Acceptance why;
    };
    std::vector<box> passes;
    std::vector<box> rejected;
    std::vector<Acceptance_> accepted;
    std::vector<box> inside;

    void Pass(const box& X, int pass) override {
        // The override replaces the base's handler, so each one here forwards first; otherwise the
        // counts would miss the event.
        CountKeeper::Pass(X, pass);
        passes.push_back(X);
    }
    void Rejected(const box& entered, int depth) override {
        CountKeeper::Rejected(entered, depth);
        rejected.push_back(entered);
    }
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override {
        CountKeeper::Accepted(X, explained, why, depth);
        accepted.push_back({X, why});
    }
    void Inside(const box& X, const Explained& explained, int depth) override {
        CountKeeper::Inside(X, explained, depth);
        inside.push_back(X);
    }
};
