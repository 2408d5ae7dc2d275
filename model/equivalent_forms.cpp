#include "model/equivalent_forms.h"

#include <optional>
#include <vector>

#include "model/node_table.h"

namespace model {
namespace {

// The program's nodes as a builder of the forms: equal nodes are one, as
// the compiler makes them.
class Builder {
public:
    explicit Builder(Program& program) : table_(program) {}

    const Node& At(int k) const { return table_.At(k); }

    int Add(Op op, int a, int b = -1) {
        Node n;
        n.op = op;
        n.a = a;
        n.b = b;
        return table_.Add(n);
    }
    int Constant(double v) {
        Node n;
        n.op = Op::constant;
        n.value = v;
        return table_.Add(n);
    }
    // a + s·b, s = ±1, a absent (-1) for s·b alone.
    int Plus(int a, int s, int b) {
        if (a < 0) return s > 0 ? b : Add(Op::neg, b);
        return Add(s > 0 ? Op::add : Op::sub, a, b);
    }

private:
    NodeTable table_;
};

// A term of the sum: sign · node.
struct Term {
    int sign;
    int node;
};

// The result as a sum of signed terms, through +, − and unary minus, left
// to right. A sum of many terms is a chain as long: walked with a stack of
// its own, not by recursion.
void Terms(const Builder& b, int k, int sign, std::vector<Term>& out) {
    std::vector<Term> pending{{sign, k}};
    while (!pending.empty()) {
        const Term term = pending.back();
        pending.pop_back();
        const Node& n = b.At(term.node);
        if (n.op == Op::add || n.op == Op::sub) {
            pending.push_back({n.op == Op::add ? term.sign : -term.sign, n.b});
            pending.push_back({term.sign, n.a});
        } else if (n.op == Op::neg) {
            pending.push_back({-term.sign, n.a});
        } else {
            out.push_back(term);
        }
    }
}

// A term c·e^u, e^u·c or e^u: its coefficient (-1 for none) and exponent.
struct Exponential {
    int sign;
    int coefficient;
    int exponent;
};

std::optional<Exponential> AsExponential(const Builder& b, const Term& term) {
    const Node& n = b.At(term.node);
    if (n.op == Op::exp) return Exponential{term.sign, -1, n.a};
    if (n.op != Op::mul) return std::nullopt;
    if (b.At(n.b).op == Op::exp && b.At(n.a).op != Op::exp) return Exponential{term.sign, n.a, b.At(n.b).a};
    if (b.At(n.a).op == Op::exp && b.At(n.b).op != Op::exp) return Exponential{term.sign, n.b, b.At(n.a).a};
    return std::nullopt;
}

// u as s·A·t, A free of t: A·t, t·A, (−A)·t, −(A·t) and so on.
struct TimesT {
    int sign;
    int coefficient;
};

std::optional<TimesT> AsTimesT(const Builder& b, int u, const std::vector<std::uint8_t>& has_t) {
    const Node& n = b.At(u);
    if (n.op == Op::neg) {
        std::optional<TimesT> inner = AsTimesT(b, n.a, has_t);
        if (inner) inner->sign = -inner->sign;
        return inner;
    }
    if (n.op != Op::mul) return std::nullopt;
    const auto free_of_t = [&](int k) { return has_t[static_cast<std::size_t>(k)] == 0; };
    int coefficient = -1;
    if (b.At(n.b).op == Op::time && free_of_t(n.a)) coefficient = n.a;
    if (b.At(n.a).op == Op::time && free_of_t(n.b)) coefficient = n.b;
    if (coefficient < 0) return std::nullopt;
    if (b.At(coefficient).op == Op::neg) return TimesT{-1, b.At(coefficient).a};
    return TimesT{1, coefficient};
}

// v − u, as (B − A)·t when both are a coefficient times t.
int Difference(Builder& b, int v, int u, const std::vector<std::uint8_t>& has_t, int time) {
    const std::optional<TimesT> tv = AsTimesT(b, v, has_t), tu = AsTimesT(b, u, has_t);
    if (!tv || !tu) return b.Add(Op::sub, v, u);
    // sv·B − su·A = sv·(B − sv·su·A)
    const int inner = b.Plus(tv->coefficient, -tv->sign * tu->sign, tu->coefficient);
    const int product = b.Add(Op::mul, inner, time);
    return tv->sign > 0 ? product : b.Add(Op::neg, product);
}

// Which nodes depend on t.
std::vector<std::uint8_t> DependsOnT(const Program& program) {
    std::vector<std::uint8_t> has_t(program.nodes.size(), 0);
    for (std::size_t i = 0; i < program.nodes.size(); ++i) {
        const Node& n = program.nodes[i];
        const auto operand = [&](int k) { return k >= 0 && has_t[static_cast<std::size_t>(k)] != 0; };
        has_t[i] = n.op == Op::time || operand(n.a) || operand(n.b);
    }
    return has_t;
}

}  // namespace

bool AddEquivalentForms(Program& program) {
    program.written = program.nodes.size();
    Builder b(program);
    std::vector<Term> terms;
    Terms(b, program.result, 1, terms);
    std::vector<Exponential> exponentials;
    std::vector<Term> others;
    for (const Term& term : terms) {
        if (const std::optional<Exponential> e = AsExponential(b, term)) exponentials.push_back(*e);
        else others.push_back(term);
    }
    if (exponentials.size() < 2) return true;
    // Checked as the forms grow: past the limit, before memory runs out.
    const auto full = [&program] { return program.nodes.size() > max_nodes; };
    const std::vector<std::uint8_t> has_t = DependsOnT(program);
    const int time = b.Add(Op::time, -1);
    const int one = b.Constant(1);
    for (std::size_t j = 0; j < exponentials.size(); ++j) {
        const Exponential& by = exponentials[j];
        // by's coefficient, then every other exponential over e^u.
        int inner = b.Plus(-1, by.sign, by.coefficient >= 0 ? by.coefficient : one);
        for (std::size_t i = 0; i < exponentials.size(); ++i) {
            if (i == j) continue;
            const Exponential& e = exponentials[i];
            const int ratio = b.Add(Op::exp, Difference(b, e.exponent, by.exponent, has_t, time));
            inner = b.Plus(inner, e.sign, e.coefficient >= 0 ? b.Add(Op::mul, e.coefficient, ratio) : ratio);
            if (full()) return false;
        }
        int form = b.Add(Op::mul, b.Add(Op::exp, by.exponent), inner);
        for (const Term& r : others) {
            form = b.Plus(form, r.sign, r.node);
            if (full()) return false;
        }
        program.forms.push_back(form);
    }
    return true;
}

}  // namespace model
