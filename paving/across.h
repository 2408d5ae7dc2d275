#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "paving/budget.h"
#include "paving/events.h"

// A paving shared by the processes of one job (ranks of a cluster), work
// moving between them as it runs, told in the order of one thread.
//
// The processes never share memory, so boxes travel as bytes: the engine's
// step is wrapped into one over packed items, and the events of every box
// come back to the first process as recordings.
namespace depth_first {

using Packed = std::string;
using PackedStep = std::function<void(const Packed& item, PavingObserver& observer, std::vector<Packed>& halves)>;

class Across {
public:
    virtual ~Across() = default;

    // Paves from `root` with `step`, on `threads` threads here and on every
    // other process. The first process tells `observer` every event, in the
    // order one thread would; the others hear nothing and start from no
    // root of their own. `budget` is counted over all of them.
    virtual void Pave(const Packed& root, const PackedStep& step, PavingObserver& observer, int threads,
                      SharedBudget& budget) = 0;

    // Why the last paving's events could not all be told (what was kept
    // for them could not be read back); empty when they were.
    virtual std::string Failure() const = 0;
};

// Plain values as bytes, in this machine's own layout: every process of a
// job runs the same program on the same kind of machine.
template <class T>
void Pack(Packed& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An interval with its four fields as stored: its copies normalise.
inline void Pack(Packed& out, const interval& x) {
    Pack(out, x.inf);
    Pack(out, x.sup);
    Pack(out, x.wide);
    Pack(out, x.empty);
}

template <class T>
void Pack(Packed& out, const std::vector<T>& values) {
    Pack(out, values.size());
    if constexpr (std::is_trivially_copyable_v<T>) {
        out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    } else {
        for (const T& v : values) Pack(out, v);
    }
}

// Reads back what Pack wrote, from `at`, which moves past it.
template <class T>
void Unpack(std::string_view& at, T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(&value, at.data(), sizeof value);
    at.remove_prefix(sizeof value);
}

inline void Unpack(std::string_view& at, interval& x) {
    Unpack(at, x.inf);
    Unpack(at, x.sup);
    Unpack(at, x.wide);
    Unpack(at, x.empty);
}

template <class T>
void Unpack(std::string_view& at, std::vector<T>& values) {
    std::size_t n = 0;
    Unpack(at, n);
    values.resize(n);
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memcpy(values.data(), at.data(), n * sizeof(T));
        at.remove_prefix(n * sizeof(T));
    } else {
        for (T& v : values) Unpack(at, v);
    }
}

// Paves from `root` across the processes: `step(item, observer, halves)`
// as for Pave (paving/depth_first.h), its items packed as `Pack` packs
// them, member by member through `pack` and `unpack`.
template <class Item, class Step, class PackItem, class UnpackItem>
void PaveAcross(const Item& root, Step& step, PavingObserver& observer, int threads, SharedBudget& budget,
                Across& across, PackItem pack, UnpackItem unpack) {
    const PackedStep packed = [&](const Packed& bytes, PavingObserver& heard, std::vector<Packed>& halves) {
        Item item = unpack(bytes);
        std::vector<Item> unpacked;
        step(item, heard, unpacked);
        for (const Item& half : unpacked) halves.push_back(pack(half));
    };
    across.Pave(pack(root), packed, observer, threads, budget);
}

}  // namespace depth_first
