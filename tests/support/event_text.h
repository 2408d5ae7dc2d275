/*
 * Turns paving events into lines of text: a letter for the kind, its numbers, then the boxes and
 * explained intervals it carries, so that equal texts mean equal events in equal order.
 */
#pragma once

#include <cstdio>
#include <string>

#include "paving/events.h"

// Every field of every event as text, so that two runs compare exactly.
struct EventText : PavingObserver {
    std::string text;

    void Interval(const interval& x) {
        char s[96];
        // Hexadecimal %a loses no bits, where a short decimal could print two different doubles
        // alike. From 0.5 to 1 with wide set and empty clear gives [0x1p-1 0x1p+0 10].
        std::snprintf(s, sizeof s, "[%a %a %d%d]", x.inf, x.sup, x.wide, x.empty);
        text += s;
    }
    void Box(const box& b) {
        text += b.empty ? "E" : "B";
        for (int i = 1; i <= b.dim; ++i) Interval(b[i]);
    }
    void Explain(const Explained& e) {
        for (int i = 0; i < e.count; ++i) {
            Interval(e.times[i]);
            Interval(e.outputs[i]);
        }
    }
    void Pass(const box& X, int pass) override {
        text += "P" + std::to_string(pass);
        Box(X);
        text += '\n';
    }
    void Rejected(const box& X, int depth) override {
        text += "R" + std::to_string(depth);
        Box(X);
        text += '\n';
    }
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override {
        text += "S" + std::to_string(depth);
        Box(X);
        Box(lower);
        Box(upper);
        text += '\n';
    }
    void Accepted(const box& X, const Explained& e, Acceptance why, int depth) override {
        // The reason is written as its enum number right before the depth: 1 at depth 3 starts the
        // line with A13.
        text += "A" + std::to_string(static_cast<int>(why)) + std::to_string(depth);
        Box(X);
        Explain(e);
        text += '\n';
    }
    void Inside(const box& X, const Explained& e, int depth) override {
        text += "I" + std::to_string(depth);
        Box(X);
        Explain(e);
        text += '\n';
    }
};
