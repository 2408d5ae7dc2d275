#include "rigorous/range_search.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <queue>
#include <thread>

#include "floats/float_text.h"

namespace rigorous {
namespace {

using Box = std::vector<Interval>;

// Boxes a search takes from its queue at once.
constexpr std::size_t batch_boxes = 16;

// The threads no search is running on, lent to the searches still going
// for their batches.
class Helpers {
public:
    explicit Helpers(int idle) : idle_(idle) {}
    void Release() { ++idle_; }

    // f(0) … f(n - 1), on this thread and as many idle ones as there are.
    template <class F>
    void ForEach(std::size_t n, const F& f) {
        int lent = 0;
        for (int free = idle_.load(); lent + 1 < static_cast<int>(n) && free > 0;)
            if (idle_.compare_exchange_weak(free, free - 1)) ++lent, free = idle_.load();
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t k; (k = next++) < n;) f(k);
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < lent; ++t) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
        idle_ += lent;
    }

private:
    std::atomic<int> idle_;
};

// One search: the minimum of component `i`, or its maximum seen as the
// minimum of its negation. Keys are what is minimised.
struct Search {
    const Box& initial;
    const SearchEngine& engine;
    std::size_t i;
    bool maximum;
    double width;
    Budget& budget;  // its own share
    bool starved;    // its share is no box at all
    std::atomic<long>& contractions;
    const std::function<void()>& tick;  // every 256 contractions of all searches
    Helpers& helpers;

    double Key(const Box& b) const { return maximum ? -b[i].hi : b[i].lo; }

    // The widest side relative to the initial box's, to split along; the
    // searched one counts four times, so that the boxes at the extreme
    // keep narrowing toward it rather than only across.
    std::size_t SplitAlong(const Box& b) const {
        if (engine.split)
            if (const std::size_t k = engine.split(b); k < b.size()) return k;
        std::size_t k = 0;
        double widest = -1;
        for (std::size_t c = 0; c < b.size(); ++c) {
            const double side = Width(b[c]) / std::max(Width(initial[c]), 1e-300) * (c == i ? 4 : 1);
            if (side > widest) widest = side, k = c;
        }
        return k;
    }

    // Every side at most half the width asked (times `scale`), in
    // proportion to the initial box's sides.
    bool Small(const Box& b, double scale) const {
        const double fraction = scale * width / 2 / std::max(Width(initial[i]), 1e-300);
        for (std::size_t c = 0; c < b.size(); ++c)
            if (Width(b[c]) > fraction * Width(initial[c])) return false;
        return true;
    }

    // The box's middle: where a contracted box most likely holds a vector
    // that explains the measurements.
    static std::vector<double> Middle(const Box& b) {
        std::vector<double> v(b.size());
        for (std::size_t c = 0; c < b.size(); ++c) v[c] = Midpoint(b[c]);
        return v;
    }

    static Box Point(const std::vector<double>& v) { return Box(v.begin(), v.end()); }
    bool Within(const std::vector<double>& v) const {
        for (std::size_t c = 0; c < v.size(); ++c)
            if (!Contains(v[c], initial[c])) return false;
        return true;
    }

    // What the engine says of one box taken from the queue: its verdict,
    // the box as contracted, and where undetermined, the vectors to prove
    // (the engine's guess where it has one, and the middle), those proven to
    // explain the measurements and where to split.
    struct Examined {
        Box box;
        Judged verdict = Judged::undetermined;
        std::vector<std::vector<double>> guesses, proven;
        std::size_t split = 0;
    };

    Examined Examine(Box b) const {
        Examined e{std::move(b), Judged::undetermined, {}, {}, 0};
        e.verdict = engine.judge(e.box);
        if (e.verdict != Judged::undetermined) return e;
        if (engine.guess) e.guesses.push_back(engine.guess(e.box, i, maximum));
        e.guesses.push_back(Middle(e.box));
        std::erase_if(e.guesses, [&](const std::vector<double>& v) { return v.empty() || !Within(v); });
        e.split = SplitAlong(e.box);
        return e;
    }

    // The guesses the budget leaves of a box examined, proven.
    void Prove(Examined& e) const {
        for (const std::vector<double>& v : e.guesses) {
            Box p = Point(v);
            if (engine.proven ? engine.proven(v) : engine.judge(p) == Judged::inside) e.proven.push_back(v);
        }
    }

    // [outer, inner] in keys, and how it ended. Boxes are taken from the
    // queue `batch_boxes` at a time, examined side by side on the threads
    // the other searches leave idle, then met in the order taken: the
    // search goes the same way whatever the threads.
    std::pair<Bracket, RangeEnd> Run() const {
        using Entry = std::pair<double, Box>;
        const auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
        std::priority_queue<Entry, std::vector<Entry>, decltype(later)> waiting(later);
        waiting.push({Key(initial), initial});
        // Boxes kept as they are: too small to split at this scale, or at
        // machine resolution (`unsplittable`).
        std::vector<Entry> small;
        double inner = infinity, unsplittable = infinity, lowest_small = infinity;
        double scale = 1;
        RangeEnd end = RangeEnd::width;
        // The lowest key of all: a proven vector or box holds the extreme at
        // or below the inner side.
        const auto outer = [&] {
            return std::min({waiting.empty() ? infinity : waiting.top().first, lowest_small, unsplittable, inner});
        };
        std::vector<Box> batch;
        std::vector<Examined> examined;
        while (true) {
            if (outer() == infinity && inner == infinity) {
                end = RangeEnd::no_solution;
                break;
            }
            if (inner - outer() <= width) break;
            // The small boxes again, at half the scale, once nothing else is
            // waiting or nothing else holds the bracket wider than asked.
            const double others = std::min({waiting.empty() ? infinity : waiting.top().first, unsplittable, inner});
            if (!small.empty() && (waiting.empty() || (lowest_small < others && inner - others <= width))) {
                scale /= 2;
                for (Entry& e : small) waiting.push(std::move(e));
                small.clear();
                lowest_small = infinity;
            }
            if (waiting.empty()) {
                end = RangeEnd::resolution;
                break;
            }
            if (waiting.size() + small.size() > max_waiting_boxes) {
                end = RangeEnd::waiting;
                break;
            }
            bool spent = false;
            batch.clear();
            while (batch.size() < batch_boxes && !waiting.empty()) {
                // Nothing of a box at or beyond the inner side can lower it:
                // it is dropped, and neither contracted nor counted.
                if (!(waiting.top().first < inner)) {
                    waiting.pop();
                    continue;
                }
                if ((spent = starved || budget.Spent())) break;
                batch.push_back(waiting.top().second);
                waiting.pop();
                if (++contractions % 256 == 0) tick();
            }
            // Each proof is a contraction, counted like a box. Where the
            // budget has room for all the batch may ask, they are made as each
            // box is examined; else after, in the order taken, as many as it
            // leaves room for. Either way the same are made.
            const long most = static_cast<long>(batch.size()) * (engine.guess ? 2 : 1);
            const bool room = budget.max_boxes <= 0 || budget.max_boxes - budget.BoxesContracted() >= most;
            examined.resize(batch.size());
            helpers.ForEach(batch.size(), [&](std::size_t n) {
                examined[n] = Examine(std::move(batch[n]));
                if (room) Prove(examined[n]);
            });
            std::size_t proving = 0;
            for (Examined& e : examined) {
                if (room) {
                    budget.Reserve(static_cast<long>(e.guesses.size()));
                    contractions += static_cast<long>(e.guesses.size());
                    continue;
                }
                std::size_t kept = 0;
                while (kept < e.guesses.size() && !(spent = spent || budget.Spent())) ++kept, ++contractions;
                e.guesses.resize(kept);
                proving += kept > 0;
            }
            if (proving > 0) helpers.ForEach(examined.size(), [&](std::size_t n) { Prove(examined[n]); });
            for (Examined& e : examined) {
                Box& b = e.box;
                if (e.verdict == Judged::rejected || !(Key(b) < inner)) continue;
                if (e.verdict == Judged::inside) {
                    inner = std::min(inner, Key(b));
                    continue;
                }
                for (const std::vector<double>& v : e.proven) inner = std::min(inner, Key(Point(v)));
                const std::size_t k = e.split;
                const double c = Midpoint(b[k]);
                if (!(b[k].lo < c && c < b[k].hi)) {
                    unsplittable = std::min(unsplittable, Key(b));
                    continue;
                }
                // A box this small can raise the outer side by no more than half
                // the width asked: it waits, and the search goes on elsewhere,
                // where the inner side may be found.
                if (Small(b, scale)) {
                    lowest_small = std::min(lowest_small, Key(b));
                    small.push_back({Key(b), std::move(b)});
                    continue;
                }
                Box lower = b, upper = b;
                lower[k].hi = c;
                upper[k].lo = c;
                waiting.push({Key(lower), std::move(lower)});
                waiting.push({Key(upper), std::move(upper)});
            }
            if (spent) {
                end = RangeEnd::budget;
                break;
            }
        }
        return {Bracket{outer(), inner}, end};
    }
};

}  // namespace

const char* RangeEndName(RangeEnd end) {
    switch (end) {
        case RangeEnd::width: return "width";
        case RangeEnd::budget: return "budget";
        case RangeEnd::no_solution: return "no-solution";
        case RangeEnd::resolution: return "resolution";
        case RangeEnd::waiting: return "waiting";
    }
    return "";
}

const char* ShortOfWidthReason(RangeEnd end) {
    switch (end) {
        case RangeEnd::width:
        case RangeEnd::no_solution: return "";
        case RangeEnd::budget: return "the budget was spent (--max-boxes or --timeout)";
        case RangeEnd::resolution: return "the boxes left are too small to split (machine resolution)";
        case RangeEnd::waiting: return "too many boxes were waiting";
    }
    return "";
}

std::string ShortOfWidth(const SearchedRanges& searched, const std::vector<std::string>& names) {
    std::string text;
    const auto one = [&](std::size_t i, const char* side, const Bracket& b, RangeEnd end) {
        const std::string why = ShortOfWidthReason(end);
        if (why.empty()) return;
        const double asked = i < searched.widths.size() ? searched.widths[i] : 0;
        text += (i < names.size() ? names[i] : "p" + std::to_string(i + 1)) + " " + side + " in [" +
                floats::Shortest(b.lo) + ", " + floats::Shortest(b.hi) + "]: " + floats::Printed(b.hi - b.lo, 'g', 3) +
                " wide, not " + floats::Printed(asked, 'g', 3) + ": " + why + "\n";
    };
    for (std::size_t i = 0; i < searched.ranges.size(); ++i) {
        if (i < searched.min_ends.size()) one(i, "min", searched.ranges[i].min, searched.min_ends[i]);
        if (i < searched.max_ends.size()) one(i, "max", searched.ranges[i].max, searched.max_ends[i]);
    }
    return text;
}

SearchedRanges SearchRanges(const std::vector<Interval>& initial, const SearchEngine& engine,
                            const std::vector<double>& widths, Budget& budget, int threads,
                            const SearchProgress& progress) {
    const std::size_t n = initial.size();
    SearchedRanges result;
    result.ranges.resize(n);
    result.min_ends.resize(n);
    result.max_ends.resize(n);
    result.widths = widths;
    budget.Start();
    // Each search has an equal share of the boxes, as equal as they divide
    // (the first ones one more, and none at all where there are fewer boxes
    // than searches), and the same deadline.
    const long searches = static_cast<long>(2 * n);
    std::vector<Budget> shares;
    std::vector<char> starved;
    for (long s = 0; s < searches; ++s) {
        const long boxes = budget.max_boxes / searches + (s < budget.max_boxes % searches ? 1 : 0);
        shares.push_back(budget.Rest(budget.max_boxes > 0 ? std::max(1L, boxes) : 0));
        starved.push_back(budget.max_boxes > 0 && boxes == 0);
    }
    for (Budget& share : shares) share.Start();
    std::atomic<long> contractions{0};
    std::atomic<int> done{0};
    std::mutex telling;
    const std::function<void()> tick = [&] {
        if (!progress) return;
        std::lock_guard lock(telling);
        progress(contractions.load(), done.load(), static_cast<int>(2 * n));
    };
    // The threads beyond one a search are idle from the start; each other
    // becomes idle when no search is left to start.
    const int running = std::min<int>(std::max(threads, 1), static_cast<int>(2 * n));
    Helpers helpers(std::max(threads, 1) - running);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t s; (s = next++) < 2 * n;) {
            const std::size_t i = s / 2;
            const bool maximum = s % 2 == 1;
            const Search search{
                initial, engine, i, maximum, widths[i], shares[s], starved[s] != 0, contractions, tick, helpers};
            const auto [keys, end] = search.Run();
            if (maximum) {
                result.ranges[i].max = Bracket{-keys.hi, -keys.lo};
                result.max_ends[i] = end;
            } else {
                result.ranges[i].min = Bracket{keys.lo, keys.hi};
                result.min_ends[i] = end;
            }
            ++done;
            tick();
        }
        helpers.Release();
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < running; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    for (const Budget& share : shares) budget.Charge(share);
    result.contractions = contractions.load();
    return result;
}

}  // namespace rigorous
