#include "model/gradient.h"

#include <cmath>

#include "model/proven_ops.h"

namespace model {
namespace {

using rigorous::Interval;

bool Finite(const Interval& x) { return !IsEmpty(x) && std::isfinite(x.lo) && std::isfinite(x.hi); }

// The derivative of a node's operation with respect to its operands, at
// their values a and b and its own value z: dz = da·first + db·second.
// `smooth` turns false where the operation is not differentiable over a.
struct Partials {
    Interval first, second;
    bool smooth = true;
};

Partials PartialsOf(const Node& n, const Interval& a, const Interval& b, const Interval& z) {
    static const Node sin_node{Op::sin}, cos_node{Op::cos};
    const Interval one(1.0);
    switch (n.op) {
        case Op::add: return {one, one};
        case Op::sub: return {one, Interval(-1.0)};
        case Op::neg: return {Interval(-1.0), {}};
        case Op::mul: return {b, a};
        // z = a/b: dz = (da - z·db)/b.
        case Op::div: return {one / b, -(z / b), b.lo > 0 || b.hi < 0};
        case Op::pow:
            if (n.exponent == 0) return {Interval(0.0), {}};
            return {Interval(n.exponent) * Power(a, n.exponent - 1), {}, n.exponent > 0 || a.lo > 0 || a.hi < 0};
        case Op::sqrt: return {one / (Interval(2.0) * z), {}, a.lo > 0};
        case Op::exp: return {z, {}};
        case Op::log: return {one / a, {}, a.lo > 0};
        case Op::sin: return {Forward(cos_node, a, {}), {}};
        case Op::cos: return {-Forward(sin_node, a, {}), {}};
        case Op::atan: return {one / (one + Power(a, 2)), {}};
        case Op::tanh: return {one - Power(z, 2), {}};
        // Lipschitz with slope 1: where a holds 0 the slope is somewhere in [-1, 1].
        case Op::abs: return {a.lo >= 0 ? one : a.hi <= 0 ? Interval(-1.0) : Interval(-1.0, 1.0), {}};
        // 1 + tan^2, and not smooth where a pole may lie (z is then unbounded).
        case Op::tan: return {one + Power(z, 2), {}, Finite(z)};
        // atan2(y, x): dz = (x·dy - y·dx)/(x^2 + y^2); not smooth over a box
        // that holds the origin or crosses the negative x axis, where the
        // angle jumps.
        case Op::atan2: {
            const bool origin = Contains(0, a) && Contains(0, b);
            const bool crosses = b.lo < 0 && a.lo < 0 && a.hi >= 0;
            const Interval r2 = Power(a, 2) + Power(b, 2);
            return {b / r2, -(a / r2), !origin && !crosses};
        }
        // Lipschitz: along any segment the slope is a's or b's, whichever is
        // the least (greatest) there, so in [0, 1]·a's + [0, 1]·b's.
        case Op::min:
            if (a.hi <= b.lo) return {one, Interval(0.0)};
            if (b.hi <= a.lo) return {Interval(0.0), one};
            return {Interval(0, 1), Interval(0, 1)};
        case Op::max:
            if (a.lo >= b.hi) return {one, Interval(0.0)};
            if (b.lo >= a.hi) return {Interval(0.0), one};
            return {Interval(0, 1), Interval(0, 1)};
        // z = a^b: dz = b·z/a·da + z·ln a·db, smooth where a > 0 throughout.
        case Op::powr: return {b * (z / a), z * rigorous::Log(a), a.lo > 0};
        case Op::constant:
        case Op::parameter:
        case Op::time:
        case Op::input: break;
    }
    return {};
}

}  // namespace

Tangent TangentOver(const Program& program, const std::vector<Interval>& p, const Interval& t,
                    TangentScratch& scratch) {
    const std::size_t d = program.parameters.size();
    const std::size_t end = WrittenNodes(program);
    scratch.values.assign(end, Interval());
    scratch.slopes.assign(end * d, Interval(0.0));
    scratch.moves.assign(end, 0);
    bool smooth = true;
    for (std::size_t i = 0; i < end; ++i) {
        const Node& n = program.nodes[i];
        Interval* slope = &scratch.slopes[i * d];
        if (n.op == Op::constant || n.op == Op::time || n.op == Op::input) {
            // An input other than t is not known here: any value.
            scratch.values[i] = n.op == Op::time ? t : n.op == Op::input ? rigorous::Entire() : Interval(n.value);
            continue;
        }
        if (n.op == Op::parameter) {
            scratch.values[i] = p[static_cast<std::size_t>(n.index)];
            slope[n.index] = Interval(1.0);
            scratch.moves[i] = 1;
            continue;
        }
        const std::size_t ia = static_cast<std::size_t>(n.a);
        const bool binary = n.b >= 0;
        const std::size_t ib = binary ? static_cast<std::size_t>(n.b) : 0;
        const Interval& a = scratch.values[ia];
        const Interval& b = binary ? scratch.values[ib] : t;
        const Interval z = Forward(n, a, b);
        scratch.values[i] = z;
        const bool a_moves = scratch.moves[ia] != 0, b_moves = binary && scratch.moves[ib] != 0;
        if (!a_moves && !b_moves) continue;
        scratch.moves[i] = 1;
        const Partials partials = PartialsOf(n, a, b, z);
        smooth = smooth && partials.smooth;
        // Only the operands that move contribute: a constant's zero slope
        // never meets an unbounded partial.
        for (std::size_t k = 0; k < d; ++k) {
            Interval s(0.0);
            if (a_moves) s = partials.first * scratch.slopes[ia * d + k];
            if (b_moves) s = s + partials.second * scratch.slopes[ib * d + k];
            slope[k] = s;
        }
    }
    Tangent tangent;
    const std::size_t r = static_cast<std::size_t>(program.result);
    tangent.value = scratch.values[r];
    tangent.gradient.assign(scratch.slopes.begin() + static_cast<std::ptrdiff_t>(r * d),
                            scratch.slopes.begin() + static_cast<std::ptrdiff_t>((r + 1) * d));
    tangent.smooth = smooth && Finite(tangent.value);
    for (const Interval& g : tangent.gradient) tangent.smooth = tangent.smooth && Finite(g);
    return tangent;
}

}  // namespace model
