#include "rigorous/polytope_hull.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace rigorous {
namespace {

// One solver a thread, kept from one call to the next.
struct Solver {
    glp_prob* lp;
    glp_smcp parameters;
    Solver() : lp(glp_create_prob()) {
        glp_term_out(GLP_OFF);
        glp_init_smcp(&parameters);
        parameters.msg_lev = GLP_MSG_OFF;
        parameters.meth = GLP_DUALP;
        parameters.it_lim = 1000;
    }
    // GLPK keeps an environment a thread: it goes with the thread's solver.
    ~Solver() {
        glp_delete_prob(lp);
        glp_free_env();
    }
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;
};

Solver& ThreadSolver() {
    thread_local Solver solver;
    return solver;
}

void SetColumnBounds(glp_prob* lp, const std::vector<Interval>& x) {
    for (std::size_t k = 0; k < x.size(); ++k) {
        const int j = static_cast<int>(k) + 1;
        const bool below = std::isfinite(x[k].lo), above = std::isfinite(x[k].hi);
        const int type = x[k].lo == x[k].hi ? GLP_FX
                         : below && above   ? GLP_DB
                         : below            ? GLP_LO
                         : above            ? GLP_UP
                                            : GLP_FR;
        glp_set_col_bnds(lp, j, type, below ? x[k].lo : 0, above ? x[k].hi : 0);
    }
}

// The rows a·x - s ≤ b; s is column n + 1, fixed at 0 unless the
// programme is asked how far it is from feasible.
void Load(glp_prob* lp, const std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    glp_erase_prob(lp);
    const int n = static_cast<int>(x.size()), m = static_cast<int>(rows.size());
    glp_add_cols(lp, n + 1);
    glp_add_rows(lp, m);
    std::vector<int> ia{0}, ja{0};
    std::vector<double> ar{0};
    for (int r = 0; r < m; ++r) {
        glp_set_row_bnds(lp, r + 1, GLP_UP, 0, rows[static_cast<std::size_t>(r)].b);
        for (int k = 0; k < n; ++k)
            if (const double v = rows[static_cast<std::size_t>(r)].a[static_cast<std::size_t>(k)]; v != 0) {
                ia.push_back(r + 1), ja.push_back(k + 1), ar.push_back(v);
            }
        ia.push_back(r + 1), ja.push_back(n + 1), ar.push_back(-1);
    }
    glp_load_matrix(lp, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    SetColumnBounds(lp, x);
    glp_set_col_bnds(lp, n + 1, GLP_FX, 0, 0);
}

void SetObjective(glp_prob* lp, const std::vector<double>& c) {
    for (std::size_t k = 0; k < c.size(); ++k) glp_set_obj_coef(lp, static_cast<int>(k) + 1, c[k]);
}

// The rows' multipliers of the last solution, for a minimisation: GLPK
// gives a row at its upper bound a dual of at most 0.
std::vector<double> Multipliers(glp_prob* lp, std::size_t m) {
    std::vector<double> lambda(m);
    for (std::size_t r = 0; r < m; ++r) lambda[r] = std::max(0.0, -glp_get_row_dual(lp, static_cast<int>(r) + 1));
    return lambda;
}

bool Solved(Solver& s) { return glp_simplex(s.lp, &s.parameters) == 0; }

// True when the rows are certified to have no common vector in x: the
// multipliers of the least uniform violation s make λ·(a·x - b) > 0 on
// the whole box.
bool CertifiedEmpty(Solver& s, const std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    const int n = static_cast<int>(x.size());
    glp_set_col_bnds(s.lp, n + 1, GLP_LO, 0, 0);
    SetObjective(s.lp, std::vector<double>(x.size(), 0.0));
    glp_set_obj_coef(s.lp, n + 1, 1);
    const bool solved = Solved(s) && glp_get_status(s.lp) == GLP_OPT && glp_get_obj_val(s.lp) > 0;
    const bool empty = solved && CertifiedLowerBound(std::vector<double>(x.size(), 0.0), rows,
                                                     Multipliers(s.lp, rows.size()), x) > 0;
    glp_set_obj_coef(s.lp, n + 1, 0);
    glp_set_col_bnds(s.lp, n + 1, GLP_FX, 0, 0);
    return empty;
}

}  // namespace

std::vector<double> Minimiser(const std::vector<double>& c, const std::vector<Interval>& x,
                              const std::vector<LinearRow>& rows) {
    if (rows.empty()) return {};
    Solver& s = ThreadSolver();
    Load(s.lp, x, rows);
    glp_set_obj_dir(s.lp, GLP_MIN);
    SetObjective(s.lp, c);
    if (!Solved(s) || glp_get_status(s.lp) != GLP_OPT) return {};
    std::vector<double> v(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        v[k] = std::clamp(glp_get_col_prim(s.lp, static_cast<int>(k) + 1), x[k].lo, x[k].hi);
    return v;
}

HullVerdict NarrowToPolytope(std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    if (rows.empty()) return HullVerdict::unchanged;
    Solver& s = ThreadSolver();
    Load(s.lp, x, rows);
    glp_set_obj_dir(s.lp, GLP_MIN);
    bool narrowed = false;
    std::vector<double> c(x.size(), 0.0);
    for (std::size_t k = 0; k < x.size(); ++k) {
        for (const double sign : {1.0, -1.0}) {
            c.assign(x.size(), 0.0);
            c[k] = sign;
            SetObjective(s.lp, c);
            if (!Solved(s)) continue;
            const int status = glp_get_status(s.lp);
            // No vector meets the rows: certified empty, or else every
            // other programme over them would find none either.
            if (status == GLP_NOFEAS)
                return CertifiedEmpty(s, x, rows) ? HullVerdict::empty
                       : narrowed                 ? HullVerdict::narrowed
                                                  : HullVerdict::unchanged;
            if (status != GLP_OPT) continue;
            // sign·x_k ≥ bound on the polytope.
            const double bound = CertifiedLowerBound(c, rows, Multipliers(s.lp, rows.size()), x);
            if (sign > 0 && bound > x[k].lo) x[k].lo = bound, narrowed = true;
            if (sign < 0 && -bound < x[k].hi) x[k].hi = -bound, narrowed = true;
            if (IsEmpty(x[k])) return HullVerdict::empty;
            if (narrowed) SetColumnBounds(s.lp, x);
        }
    }
    return narrowed ? HullVerdict::narrowed : HullVerdict::unchanged;
}

}  // namespace rigorous
