#pragma once

#include <functional>
#include <string>
#include <vector>

#include "paving/budget.h"
#include "rigorous/interval.h"
#include "rigorous/ranges.h"

// Certified ranges without the whole paving: for each parameter's minimum
// and maximum, a best-first branch and bound over the box. The box whose
// side reaches furthest toward the extreme is contracted first; what is
// rejected is dropped; a box proven inside, or a vector proven to explain
// the measurements, gives the bracket its inner side; the boxes still
// waiting give its outer side. Every bracket is certified: the extreme of
// the vectors that explain the measurements lies in it.
namespace rigorous {

// What a search asks of an engine: a box contracted, and what it found:
// no vector of it explains the measurements, every one does (proven
// inside, with the times the contraction left), or it cannot tell. Called
// from many threads at once.
enum class Judged { rejected, undetermined, inside };
using BoxJudge = std::function<Judged(std::vector<Interval>&)>;

// A vector likely to explain the measurements with component i at its
// extreme (the maximum when `maximum`), from a box (contracted), or
// nothing: the search proves it before it counts. Called from many
// threads at once.
using ExtremeGuess = std::function<std::vector<double>(const std::vector<Interval>& box, std::size_t i, bool maximum)>;

// The component to split a box along, when the engine knows better than
// the widest side: at most the box's size, which means no preference.
using SplitChoice = std::function<std::size_t(const std::vector<Interval>& box)>;

// A vector proven to explain the measurements (with its component at
// the extreme a guess reached). Called from many threads at once.
using VectorProof = std::function<bool(const std::vector<double>& v)>;

// What a search asks of an engine: the judge; and, when it has them, its
// guesses, how to prove them (the judge of a box of one vector otherwise)
// and where to split (the widest side otherwise).
struct SearchEngine {
    BoxJudge judge;
    ExtremeGuess guess;
    VectorProof proven;
    SplitChoice split;
};

// How one side of a bracket ended: narrower than asked; the budget was
// spent; no vector explains the measurements; the boxes left are too small
// to split (machine resolution); too many boxes were waiting.
enum class RangeEnd { width, budget, no_solution, resolution, waiting };
const char* RangeEndName(RangeEnd end);

struct SearchedRanges {
    Ranges ranges;                                  // one a parameter, in order
    std::vector<RangeEnd> min_ends, max_ends;       // how each bracket ended
    std::vector<double> widths;                     // the width asked of each parameter's brackets
    long contractions = 0;
};

// Why a bracket that ended `end` is wider than asked, in a few words; empty
// for the ends that are results (narrow enough, or no solution).
const char* ShortOfWidthReason(RangeEnd end);

// One line for each bracket left wider than asked, saying which, how wide
// and why ("p1 max in [0.971, 1.044]: 0.073 wide, not 0.01: too many boxes
// were waiting"); empty when every bracket is a result.
std::string ShortOfWidth(const SearchedRanges& searched, const std::vector<std::string>& names);

// At most this many boxes wait in one search, the small ones set aside
// included.
inline constexpr std::size_t max_waiting_boxes = 1 << 17;

// Searches every extreme of the initial box's parameters until its bracket
// is at most `widths[i]` wide, within `budget` (its boxes are contractions,
// the proofs of guesses among them, shared equally between the searches,
// its time the same for all), on
// `threads` threads: the 2·n searches run side by side, each in the same
// order whatever the threads.
// `progress`, when given, hears now and then how many contractions were
// made and how many brackets are done, one call at a time.
using SearchProgress = std::function<void(long contractions, int done, int brackets)>;
SearchedRanges SearchRanges(const std::vector<Interval>& initial, const SearchEngine& engine,
                            const std::vector<double>& widths, Budget& budget, int threads,
                            const SearchProgress& progress = {});

}  // namespace rigorous
