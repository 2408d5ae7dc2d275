#include "rigorous/polytope_hull.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>

namespace rigorous {
namespace {

// The moderate range of the numbers the solver is given, zero aside: the
// products and sums of squares it forms from them stay finite.
constexpr double large = 0x1p128, small = 0x1p-128;

// One solver a thread, kept from one call to the next. GLPK keeps an
// environment a thread, its hooks with it. A failure inside GLPK calls the
// error hook, which jumps back to the guarded call (see Guarded); the
// environment is then freed with the problem, and the next call starts
// afresh. GLPK's terminal output is dropped: standard output is the
// caller's.
struct Solver {
    glp_prob* lp = nullptr;
    glp_smcp parameters;
    std::jmp_buf failure;
    bool armed = false;
    // The programme as loaded (see Load): its matrix and bounds, and for
    // each of its rows the caller's row it comes from, the power of two
    // that row was multiplied by and its dual at the last optimum.
    std::vector<int> ia, ja;
    std::vector<double> ar, bounds, duals;
    std::vector<std::size_t> source;
    std::vector<int> shift;
    Solver() {
        glp_init_smcp(&parameters);
        parameters.msg_lev = GLP_MSG_OFF;
        parameters.meth = GLP_DUALP;
        parameters.it_lim = 1000;
    }
    ~Solver() {
        if (lp != nullptr) glp_delete_prob(lp);
        glp_free_env();
    }
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;
};

Solver& ThreadSolver() {
    thread_local Solver solver;
    return solver;
}

void Failed(void* info) {
    Solver& s = *static_cast<Solver*>(info);
    if (s.armed) std::longjmp(s.failure, 1);
}

// GLPK's terminal output, dropped.
int Dropped(void*, const char*) { return 1; }

// Runs `calls`, GLPK calls; false when GLPK failed in them, the problem
// then gone. They are jumped out of on a failure: they may hold nothing
// that needs destroying.
template <class Calls>
bool Guarded(Solver& s, const Calls& calls) {
    if (setjmp(s.failure) != 0) {
        s.armed = false;
        s.lp = nullptr;
        glp_free_env();
        return false;
    }
    s.armed = true;
    calls();
    s.armed = false;
    return true;
}

bool Finite(const LinearRow& row) {
    return std::isfinite(row.b) && std::all_of(row.a.begin(), row.a.end(), [](double v) { return std::isfinite(v); });
}

double Largest(const std::vector<double>& a) {
    double top = 0;
    for (const double v : a) top = std::max(top, std::fabs(v));
    return top;
}

// Rows and a box the solver is given as they are: every number finite
// (the box's may be infinite) and within the moderate range, a row's
// coefficients but its largest aside.
bool Moderate(const std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    const auto moderate = [](double v) { return std::fabs(v) <= large; };
    for (const Interval& xk : x)
        if (!(std::isinf(xk.lo) || moderate(xk.lo)) || !(std::isinf(xk.hi) || moderate(xk.hi))) return false;
    return std::all_of(rows.begin(), rows.end(), [&](const LinearRow& row) {
        const double top = Largest(row.a);
        return Finite(row) && moderate(row.b) && moderate(top) && (top == 0 || top >= small);
    });
}

// The column bounds of x, those beyond the moderate range left out: a
// wider box for the solver, which every certificate still holds over x.
void SetColumnBounds(glp_prob* lp, const std::vector<Interval>& x) {
    for (std::size_t k = 0; k < x.size(); ++k) {
        const int j = static_cast<int>(k) + 1;
        const bool below = std::fabs(x[k].lo) <= large, above = std::fabs(x[k].hi) <= large;
        const int type = x[k].lo == x[k].hi && below ? GLP_FX
                         : below && above            ? GLP_DB
                         : below                     ? GLP_LO
                         : above                     ? GLP_UP
                                                     : GLP_FR;
        glp_set_col_bnds(lp, j, type, below ? x[k].lo : 0, above ? x[k].hi : 0);
    }
}

// The rows a·x - s ≤ b as the solver is given them; s is column n + 1,
// fixed at 0 unless the programme is asked how far it is from feasible.
// Moderate rows and box go as they are. Otherwise a row with a number that
// is not finite is left out, and every other row is multiplied by the
// power of two that brings its largest coefficient to [1/2, 1): the same
// half-space, but that those of its coefficients that fall below the
// moderate range count as 0 (and a bound that falls below the normal
// numbers is rounded); a row whose bound is then out of the range is left
// out. The solver's rows need only be close to the caller's: every bound
// taken from them is certified against the caller's rows. False when no
// row is left, or GLPK failed.
bool Load(Solver& s, const std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    const std::size_t n = x.size();
    const bool as_given = Moderate(x, rows);
    s.ia.assign(1, 0), s.ja.assign(1, 0), s.ar.assign(1, 0);
    s.bounds.clear(), s.source.clear(), s.shift.clear();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const LinearRow& row = rows[r];
        if (!as_given && !Finite(row)) continue;
        int shift = 0;
        if (const double top = Largest(row.a); !as_given && top != 0) {
            std::frexp(top, &shift);
            shift = -shift;
        }
        const double b = std::ldexp(row.b, shift);
        if (std::fabs(b) > large) continue;
        const int i = static_cast<int>(s.source.size()) + 1;
        for (std::size_t k = 0; k < n; ++k)
            if (const double v = std::ldexp(row.a[k], shift); v != 0 && (as_given || std::fabs(v) >= small))
                s.ia.push_back(i), s.ja.push_back(static_cast<int>(k) + 1), s.ar.push_back(v);
        s.ia.push_back(i), s.ja.push_back(static_cast<int>(n) + 1), s.ar.push_back(-1);
        s.bounds.push_back(b);
        s.source.push_back(r), s.shift.push_back(shift);
    }
    if (s.source.empty()) return false;
    s.duals.resize(s.source.size());
    return Guarded(s, [&] {
        if (s.lp == nullptr) {
            glp_init_env();
            glp_term_hook(Dropped, nullptr);
            glp_error_hook(Failed, &s);
            glp_term_out(GLP_OFF);
            s.lp = glp_create_prob();
        }
        glp_prob* lp = s.lp;
        glp_erase_prob(lp);
        glp_set_obj_dir(lp, GLP_MIN);
        glp_add_cols(lp, static_cast<int>(n) + 1);
        glp_add_rows(lp, static_cast<int>(s.bounds.size()));
        for (std::size_t i = 0; i < s.bounds.size(); ++i)
            glp_set_row_bnds(lp, static_cast<int>(i) + 1, GLP_UP, 0, s.bounds[i]);
        glp_load_matrix(lp, static_cast<int>(s.ia.size()) - 1, s.ia.data(), s.ja.data(), s.ar.data());
        SetColumnBounds(lp, x);
        glp_set_col_bnds(lp, static_cast<int>(n) + 1, GLP_FX, 0, 0);
    });
}

// Minimises c·x, and the slack s at weight `slack`, over the loaded
// programme: the solver's status, the rows' duals kept at an optimum, or
// 0 when the simplex did not finish or GLPK failed (or had before).
int Minimise(Solver& s, const std::vector<double>& c, double slack) {
    if (s.lp == nullptr) return 0;
    int status = 0;
    const bool ran = Guarded(s, [&] {
        glp_prob* lp = s.lp;
        for (std::size_t k = 0; k < c.size(); ++k) glp_set_obj_coef(lp, static_cast<int>(k) + 1, c[k]);
        glp_set_obj_coef(lp, static_cast<int>(c.size()) + 1, slack);
        if (glp_simplex(lp, &s.parameters) != 0) return;
        status = glp_get_status(lp);
        if (status == GLP_OPT && slack > 0 && !(glp_get_obj_val(lp) > 0)) status = GLP_FEAS;
        if (status == GLP_OPT)
            for (std::size_t i = 0; i < s.duals.size(); ++i) s.duals[i] = glp_get_row_dual(lp, static_cast<int>(i) + 1);
    });
    return ran ? status : 0;
}

// The caller's rows' multipliers of the last solution, for a minimisation:
// GLPK gives a row at its upper bound a dual of at most 0, and a row
// multiplied by 2^shift passes its multiplier on multiplied by as much.
std::vector<double> Multipliers(const Solver& s, std::size_t m) {
    std::vector<double> lambda(m, 0.0);
    for (std::size_t i = 0; i < s.source.size(); ++i) {
        const double l = std::ldexp(std::max(0.0, -s.duals[i]), s.shift[i]);
        lambda[s.source[i]] = std::isfinite(l) ? l : 0;
    }
    return lambda;
}

// True when the rows are certified to have no common vector in x: the
// multipliers of the least uniform violation s make λ·(a·x - b) > 0 on
// the whole box.
bool CertifiedEmpty(Solver& s, const std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    const int n = static_cast<int>(x.size());
    const std::vector<double> none(x.size(), 0.0);
    if (!Guarded(s, [&] { glp_set_col_bnds(s.lp, n + 1, GLP_LO, 0, 0); })) return false;
    const bool empty =
        Minimise(s, none, 1) == GLP_OPT && CertifiedLowerBound(none, rows, Multipliers(s, rows.size()), x) > 0;
    if (s.lp != nullptr)
        Guarded(s, [&] {
            glp_set_obj_coef(s.lp, n + 1, 0);
            glp_set_col_bnds(s.lp, n + 1, GLP_FX, 0, 0);
        });
    return empty;
}

}  // namespace

std::vector<double> Minimiser(const std::vector<double>& c, const std::vector<Interval>& x,
                              const std::vector<LinearRow>& rows) {
    Solver& s = ThreadSolver();
    if (rows.empty() || !Load(s, x, rows) || Minimise(s, c, 0) != GLP_OPT) return {};
    std::vector<double> v(x.size());
    const bool read = Guarded(s, [&] {
        for (std::size_t k = 0; k < x.size(); ++k)
            v[k] = std::clamp(glp_get_col_prim(s.lp, static_cast<int>(k) + 1), x[k].lo, x[k].hi);
    });
    return read ? v : std::vector<double>{};
}

HullVerdict NarrowToPolytope(std::vector<Interval>& x, const std::vector<LinearRow>& rows) {
    Solver& s = ThreadSolver();
    if (rows.empty() || !Load(s, x, rows)) return HullVerdict::unchanged;
    bool narrowed = false;
    std::vector<double> c(x.size(), 0.0);
    for (std::size_t k = 0; k < x.size(); ++k) {
        for (const double sign : {1.0, -1.0}) {
            c.assign(x.size(), 0.0);
            c[k] = sign;
            const int status = Minimise(s, c, 0);
            // GLPK failed: the problem is gone, and what is proven stands.
            if (s.lp == nullptr) return narrowed ? HullVerdict::narrowed : HullVerdict::unchanged;
            // No vector meets the rows: certified empty, or else every
            // other programme over them would find none either.
            if (status == GLP_NOFEAS)
                return CertifiedEmpty(s, x, rows) ? HullVerdict::empty
                       : narrowed                 ? HullVerdict::narrowed
                                                  : HullVerdict::unchanged;
            if (status != GLP_OPT) continue;
            // sign·x_k ≥ bound on the polytope.
            const double bound = CertifiedLowerBound(c, rows, Multipliers(s, rows.size()), x);
            if (sign > 0 && bound > x[k].lo) x[k].lo = bound, narrowed = true;
            if (sign < 0 && -bound < x[k].hi) x[k].hi = -bound, narrowed = true;
            if (IsEmpty(x[k])) return HullVerdict::empty;
            if (narrowed && !Guarded(s, [&] { SetColumnBounds(s.lp, x); }))
                return HullVerdict::narrowed;
        }
    }
    return narrowed ? HullVerdict::narrowed : HullVerdict::unchanged;
}

}  // namespace rigorous
