#pragma once

#include <cstdint>
#include <map>
#include <tuple>

#include "floats/float_bits.h"
#include "model/program.h"

// A program's nodes with equal ones kept once: a node added that is already
// there is that node. The compiler builds a program with it, and so does
// whatever adds forms to one.
namespace model {

class NodeTable {
public:
    // Knows the nodes already in `program`; adds to its end.
    explicit NodeTable(Program& program) : program_(program) {
        for (std::size_t i = 0; i < program.nodes.size(); ++i)
            seen_.emplace(KeyOf(program.nodes[i]), static_cast<int>(i));
    }

    int Add(const Node& node) {
        const Key key = KeyOf(node);
        if (const auto found = seen_.find(key); found != seen_.end()) return found->second;
        program_.nodes.push_back(node);
        const int id = static_cast<int>(program_.nodes.size()) - 1;
        seen_.emplace(key, id);
        return id;
    }

    const Node& At(int k) const { return program_.nodes[static_cast<std::size_t>(k)]; }

private:
    using Key = std::tuple<Op, int, int, int, int, std::uint64_t>;
    static Key KeyOf(const Node& n) {
        return {n.op, n.a, n.b, n.exponent, n.index, BitsOf(n.value)};
    }

    Program& program_;
    std::map<Key, int> seen_;
};

}  // namespace model
