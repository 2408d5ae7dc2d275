#pragma once

// A compiled program at a point in 200-bit MPFR, node by node: the
// reference every proven step of the model language is held to.
#include <mpfr.h>

#include <deque>
#include <vector>

#include "model/program.h"

namespace exact {

using model::Node;
using model::Op;

constexpr mpfr_prec_t bits = 200;

struct Real {
    mpfr_t v;
    Real() { mpfr_init2(v, bits); }
    ~Real() { mpfr_clear(v); }
    Real(const Real&) = delete;
    Real& operator=(const Real&) = delete;
};

// The exact op(x, y), and false where it is undefined.
inline bool Exact(const Node& n, const Real& x, const Real& y, Real& r) {
    switch (n.op) {
        case Op::add: mpfr_add(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::sub: mpfr_sub(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::mul: mpfr_mul(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::div:
            if (mpfr_zero_p(y.v)) return false;
            mpfr_div(r.v, x.v, y.v, MPFR_RNDN);
            break;
        case Op::neg: mpfr_neg(r.v, x.v, MPFR_RNDN); break;
        case Op::pow:
            if (mpfr_zero_p(x.v) && n.exponent < 0) return false;
            mpfr_pow_si(r.v, x.v, n.exponent, MPFR_RNDN);
            break;
        case Op::sqrt:
            if (mpfr_sgn(x.v) < 0) return false;
            mpfr_sqrt(r.v, x.v, MPFR_RNDN);
            break;
        case Op::exp: mpfr_exp(r.v, x.v, MPFR_RNDN); break;
        case Op::log:
            if (mpfr_sgn(x.v) <= 0) return false;
            mpfr_log(r.v, x.v, MPFR_RNDN);
            break;
        case Op::abs: mpfr_abs(r.v, x.v, MPFR_RNDN); break;
        case Op::sin: mpfr_sin(r.v, x.v, MPFR_RNDN); break;
        case Op::cos: mpfr_cos(r.v, x.v, MPFR_RNDN); break;
        case Op::atan: mpfr_atan(r.v, x.v, MPFR_RNDN); break;
        case Op::tanh: mpfr_tanh(r.v, x.v, MPFR_RNDN); break;
        case Op::tan: mpfr_tan(r.v, x.v, MPFR_RNDN); break;
        case Op::atan2: {
            // The angle of the real point (y, x) = (x, y) here: the origin
            // has none, and 0 no sign (atan2(0, x < 0) is pi).
            if (mpfr_zero_p(x.v) && mpfr_zero_p(y.v)) return false;
            Real unsigned_y;
            mpfr_set(unsigned_y.v, x.v, MPFR_RNDN);
            if (mpfr_zero_p(unsigned_y.v)) mpfr_abs(unsigned_y.v, unsigned_y.v, MPFR_RNDN);
            mpfr_atan2(r.v, unsigned_y.v, y.v, MPFR_RNDN);
            break;
        }
        case Op::min: mpfr_min(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::max: mpfr_max(r.v, x.v, y.v, MPFR_RNDN); break;
        case Op::powr:
            if (mpfr_sgn(x.v) <= 0) return false;
            mpfr_pow(r.v, x.v, y.v, MPFR_RNDN);
            break;
        default: return false;
    }
    return mpfr_number_p(r.v) != 0;
}

// The program's value at the parameters p, the time t and the other
// inputs (by number), at the node `root` (its result by default); false
// where some node is undefined there.
inline bool Value(const model::Program& program, const std::vector<double>& p, double t,
                  const std::vector<double>& inputs, Real& result, int root = -1) {
    std::deque<Real> v(program.nodes.size());
    for (std::size_t i = 0; i < program.nodes.size(); ++i) {
        const Node& n = program.nodes[i];
        if (n.op == Op::constant) mpfr_set_d(v[i].v, n.value, MPFR_RNDN);
        else if (n.op == Op::parameter) mpfr_set_d(v[i].v, p[static_cast<std::size_t>(n.index)], MPFR_RNDN);
        else if (n.op == Op::time) mpfr_set_d(v[i].v, t, MPFR_RNDN);
        else if (n.op == Op::input) mpfr_set_d(v[i].v, inputs[static_cast<std::size_t>(n.index)], MPFR_RNDN);
        else if (!Exact(n, v[static_cast<std::size_t>(n.a)], v[static_cast<std::size_t>(n.b >= 0 ? n.b : n.a)], v[i]))
            return false;
    }
    mpfr_set(result.v, v[static_cast<std::size_t>(root >= 0 ? root : program.result)].v, MPFR_RNDN);
    return true;
}

}  // namespace exact
