// Measurements of named quantities: outputs and inputs told from the
// relations, a table's rows as the engine's (one a measured output), and
// models of several outputs and inputs held to 200-bit MPFR: a paving never
// drops a vector that meets every row for some value of its inputs, and an
// inside box needs one time for all the outputs of a row.
#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/model_paver.h"
#include "model/output_rows.h"
#include "model/relations.h"
#include "rigorous/proven_engine.h"
#include "exact_program.h"

namespace {

using model::Interval;
using model::Relations;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A table from rows of bounds, NaN where a quantity is left out; an exact
// quantity is given as lo = hi.
QuantityTable Table(const std::vector<std::string>& names, const std::vector<std::vector<std::pair<double, double>>>& rows) {
    QuantityTable table;
    table.names = names;
    table.exact.assign(names.size(), false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (const auto& [lo, hi] : rows[r]) {
            table.lo.push_back(lo);
            table.hi.push_back(hi);
        }
        table.lines.push_back(static_cast<long>(r) + 2);
    }
    return table;
}

Relations Compiled(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                   const std::vector<std::string>& quantities) {
    Relations r;
    model::RelationError error;
    EXPECT_TRUE(model::CompileRelations(texts, parameters, quantities, r, error))
        << error.relation << ": " << model::Describe(texts[error.relation], error.error);
    return r;
}

TEST(OutputRows, OutputsInputsAndTheRowsOfATable) {
    const Relations r = Compiled({"v = Vmax*S/(Km + S)", "u = Vmax*exp(-Km*t)", "Km <= Vmax"}, {"Vmax", "Km"},
                                 {"t", "S", "u", "v"});
    ASSERT_EQ(r.outputs.size(), 2u);
    EXPECT_EQ(r.outputs[0].name, "v");
    EXPECT_EQ(r.outputs[1].name, "u");
    EXPECT_EQ(r.inputs, (std::vector<std::string>{"t", "S"}));
    EXPECT_EQ(r.constraints.size(), 1u);
    EXPECT_TRUE(model::UnusedQuantities(r).empty());
    // Row 1 measures both outputs, row 2 only u (its S left out: v alone
    // reads it), row 3 only v.
    const QuantityTable table = Table({"t", "S", "u", "v"}, {{{0, 1}, {2, 3}, {4, 5}, {6, 7}},
                                                             {{1, 1}, {nan, nan}, {8, 9}, {nan, nan}},
                                                             {{2, 2}, {1, 1}, {nan, nan}, {0.5, 0.7}}});
    model::OutputRows rows;
    ASSERT_EQ(model::RowsOfTable(table, r, rows), std::nullopt);
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_EQ(rows.output, (std::vector<std::uint32_t>{0, 1, 1, 0}));
    EXPECT_EQ(rows.measurement, (std::vector<std::uint32_t>{0, 0, 1, 2}));
    EXPECT_EQ(rows.end, (std::vector<std::uint32_t>{2, 2, 3, 4}));
    EXPECT_EQ(rows.widest, 2u);
    EXPECT_EQ(rows.input_count, 1u);
    EXPECT_EQ(rows.rows[0].t1, 0);
    EXPECT_EQ(rows.rows[0].t2, 1);
    EXPECT_EQ(rows.rows[0].y1, 6);
    EXPECT_EQ(rows.rows[1].y2, 5);
    EXPECT_EQ(rows.inputs[0].lo, 2);
    EXPECT_EQ(rows.inputs[3].hi, 1);

    // What a table cannot be, at its line.
    const QuantityTable none = Table({"t", "S", "u", "v"}, {{{0, 1}, {2, 3}, {nan, nan}, {nan, nan}}});
    EXPECT_EQ(model::RowsOfTable(none, r, rows), "2: none of the outputs is measured");
    const QuantityTable lacking = Table({"t", "S", "u", "v"}, {{{0, 1}, {2, 3}, {4, 5}, {6, 7}},
                                                               {{0, 1}, {nan, nan}, {nan, nan}, {6, 7}}});
    EXPECT_EQ(model::RowsOfTable(lacking, r, rows), "3: S is not given, and v reads it");
    // A quantity that nothing reads is told.
    EXPECT_EQ(model::UnusedQuantities(Compiled({"v = Vmax*S"}, {"Vmax"}, {"S", "v", "W"})),
              (std::vector<std::string>{"W"}));
}

TEST(OutputRows, AWrongRelationOverQuantitiesIsToldAtItsColumn) {
    const struct {
        std::vector<std::string> texts;
        std::size_t relation;
        int column;
        std::string says;
    } cases[] = {
        {{"v = a*S", "a <= S"}, 1, 6, "S is an input of the data: a constraint is of the parameters alone"},
        {{"v = a*S", "v = a"}, 1, 1, "v is given by an earlier relation"},
        {{"v = a*u", "u = a"}, 0, 7, "unknown name 'u' (known: a, t, S, pi"},
        {{"t = a"}, 0, 1, "t is an input of the data"},
        {{"w = a*S"}, 0, 1, "w is neither a quantity of the data (t, S, u, v) nor a parameter (a)"},
    };
    for (const auto& c : cases) {
        Relations r;
        model::RelationError error;
        ASSERT_FALSE(model::CompileRelations(c.texts, {"a"}, {"t", "S", "u", "v"}, r, error)) << c.texts.back();
        EXPECT_EQ(error.relation, c.relation) << c.texts.back();
        EXPECT_EQ(error.error.column, c.column) << c.texts.back();
        EXPECT_EQ(error.error.message.substr(0, c.says.size()), c.says) << error.error.message;
    }
}

// The box of a model built over a table.
struct Built {
    Relations relations;
    model::OutputRows rows;
    std::vector<model::Constraint> none;
    model::ProgramModel Model() const { return model::ProgramModel(relations.outputs, rows, none); }
};

// The doubles just around an exact value: an interval that holds it.
Interval Around(const exact::Real& v, double margin) {
    const double near = mpfr_get_d(v.v, MPFR_RNDN);
    return Interval(std::nextafter(near - margin, -INFINITY), std::nextafter(near + margin, INFINITY));
}

// Whether a paving kept the vector in a box it did not reject.
struct Keeper : PavingObserver {
    const std::vector<double>& truth;
    bool found = false;
    explicit Keeper(const std::vector<double>& v) : truth(v) {}
    void Accepted(const box& b, const Explained&, Acceptance, int) override { Look(b); }
    void Inside(const box& b, const Explained&, int) override { Look(b); }
    void Look(const box& b) {
        bool in = true;
        for (std::size_t i = 0; i < truth.size(); ++i)
            in = in && Inf(b[static_cast<int>(i) + 1]) <= truth[i] && truth[i] <= Sup(b[static_cast<int>(i) + 1]);
        found = found || in;
    }
};

// Random vectors and rows measured around their exact outputs, at inputs
// drawn inside each row's intervals (some at the edges: 0, -0, the least
// subnormal, large values): the contraction of a box around the vector,
// and a paving of it, keep it.
TEST(OutputRows, ModelsOfSeveralOutputsAndInputsKeepEveryVectorThatMeetsTheRows) {
    const struct {
        std::vector<std::string> texts, parameters, quantities;
        double lo, hi;  // of every parameter
    } models[] = {
        {{"v = Vmax*S/(Km + S)"}, {"Vmax", "Km"}, {"S", "v"}, 0.5, 3},
        {{"x1 = a*exp(-k*t)", "x2 = a*k*t*exp(-k*t) + c*S"}, {"a", "k", "c"}, {"t", "S", "x1", "x2"}, 0.1, 2},
        {{"d = sqrt((x - bx)^2 + (y - by)^2)"}, {"x", "y"}, {"bx", "by", "d"}, -3, 3},
        {{"r = atan2(y - by, x - bx)", "d = sqrt((x - bx)^2 + (y - by)^2)"}, {"x", "y"}, {"bx", "by", "r", "d"}, -3, 3},
        {{"z = a*S*t + b/(1 + S^2)"}, {"a", "b"}, {"t", "S", "z"}, -2, 2},
    };
    const double edges[] = {0.0, -0.0, 4.9406564584124654e-324, 1e-300, 1e150};
    std::mt19937_64 rng(29);
    int kept = 0;
    for (const auto& m : models) {
        const std::size_t dim = m.parameters.size();
        for (int trial = 0; trial < 40; ++trial) {
            std::uniform_real_distribution<double> in(m.lo, m.hi), input(-2, 2), width(0, 0.3), margin(1e-9, 0.05);
            std::vector<double> truth(dim);
            for (double& p : truth) p = in(rng);
            Built built{Compiled(m.texts, m.parameters, m.quantities), {}, {}};
            const Relations& r = built.relations;
            std::vector<std::string> others;  // inputs other than t, in the programs' order
            for (const std::string& name : r.inputs)
                if (name != "t") others.push_back(name);
            QuantityTable table;
            table.names = m.quantities;
            table.exact.assign(table.names.size(), false);
            bool defined = true;
            for (int row = 0; row < 6 && defined; ++row) {
                // The row's inputs: an interval, and the point in it at which
                // the outputs are measured.
                std::vector<double> lo(table.names.size(), nan), hi(table.names.size(), nan);
                std::vector<double> at(others.size());
                double t = 0;
                for (std::size_t q = 0; q < table.names.size(); ++q) {
                    const std::string& name = table.names[q];
                    const auto other = std::find(others.begin(), others.end(), name);
                    if (name != "t" && other == others.end()) continue;
                    const bool edge = rng() % 5 == 0;
                    const double point = edge ? edges[rng() % 5] * (rng() % 2 ? 1 : -1) : input(rng);
                    const double w = edge ? 0 : width(rng);
                    const double shift = w * std::uniform_real_distribution<double>(0, 1)(rng);
                    lo[q] = point - shift;
                    hi[q] = point - shift + w;
                    if (!(lo[q] <= point && point <= hi[q])) lo[q] = hi[q] = point;
                    if (name == "t") t = point;
                    else at[static_cast<std::size_t>(other - others.begin())] = point;
                }
                // Each output measured around its exact value, or (one in
                // three) left out while another is measured.
                bool measured = false;
                for (std::size_t k = 0; k < r.outputs.size(); ++k) {
                    const std::size_t q = table.Find(r.outputs[k].name);
                    exact::Real v;
                    if (!exact::Value(*r.outputs[k].program, truth, t, at, v) ||
                        !std::isfinite(mpfr_get_d(v.v, MPFR_RNDN))) {
                        defined = false;
                        break;
                    }
                    if (measured && rng() % 3 == 0) continue;
                    const Interval y = Around(v, margin(rng));
                    lo[q] = y.lo;
                    hi[q] = y.hi;
                    measured = true;
                }
                table.lo.insert(table.lo.end(), lo.begin(), lo.end());
                table.hi.insert(table.hi.end(), hi.begin(), hi.end());
                table.lines.push_back(row + 2);
            }
            if (!defined) continue;
            ASSERT_EQ(model::RowsOfTable(table, r, built.rows), std::nullopt);
            const model::ProgramModel model = built.Model();
            // A box around the vector, contracted, keeps it.
            std::vector<Interval> around(dim);
            for (std::size_t i = 0; i < dim; ++i) around[i] = Interval(truth[i] - 0.05, truth[i] + 0.05);
            std::vector<Interval> p = around, times, outputs;
            ASSERT_TRUE(rigorous::Contract(model, built.rows.rows, p, times, outputs, nullptr, {})) << m.texts[0];
            for (std::size_t i = 0; i < dim; ++i)
                EXPECT_TRUE(p[i].lo <= truth[i] && truth[i] <= p[i].hi) << m.texts[0] << " trial " << trial;
            // A paving of it keeps it in a box it did not reject.
            Keeper keeper(truth);
            rigorous::Pave(model, built.rows.rows, around, 0.02, keeper);
            EXPECT_TRUE(keeper.found) << m.texts[0] << " trial " << trial;
            ++kept;
        }
    }
    EXPECT_GT(kept, 120);
}

// Each output of a row alone is met at some time of its window, but no
// one time meets both: the box is not inside.
TEST(OutputRows, ARowOfTwoOutputsIsInsideOnlyWhenOneTimeMeetsBoth) {
    Built built{Compiled({"u = a*t", "v = a*t"}, {"a"}, {"t", "u", "v"}), {}, {}};
    const QuantityTable apart = Table({"t", "u", "v"}, {{{0, 1}, {0.9, 1.1}, {-0.1, 0.1}}});
    ASSERT_EQ(model::RowsOfTable(apart, built.relations, built.rows), std::nullopt);
    const std::vector<Interval> narrow{Interval(1, 1.001)};
    EXPECT_FALSE(rigorous::ProvenInside(built.Model(), built.rows.rows, narrow, nullptr));
    // Where one time meets both, it is.
    const QuantityTable together = Table({"t", "u", "v"}, {{{0, 1}, {0.9, 1.1}, {0.8, 1.2}}});
    ASSERT_EQ(model::RowsOfTable(together, built.relations, built.rows), std::nullopt);
    EXPECT_TRUE(rigorous::ProvenInside(built.Model(), built.rows.rows, narrow, nullptr));
    // So with an input other than the time: one value of S for both.
    Built input{Compiled({"u = a*S", "v = a*S"}, {"a"}, {"S", "u", "v"}), {}, {}};
    ASSERT_EQ(model::RowsOfTable(Table({"S", "u", "v"}, {{{0, 1}, {0.9, 1.1}, {-0.1, 0.1}}}), input.relations,
                                 input.rows),
              std::nullopt);
    EXPECT_FALSE(rigorous::ProvenInside(input.Model(), input.rows.rows, narrow, nullptr));
    ASSERT_EQ(model::RowsOfTable(Table({"S", "u", "v"}, {{{0, 1}, {0.9, 1.1}, {0.8, 1.2}}}), input.relations,
                                 input.rows),
              std::nullopt);
    EXPECT_TRUE(rigorous::ProvenInside(input.Model(), input.rows.rows, narrow, nullptr));
}

// The outputs of a row share one value of its inputs: v pins S to 0.5,
// and so u = a·S = 1 pins a to 2, which u alone over S in [0, 2] does not.
TEST(OutputRows, TheOutputsOfARowAreRevisedWithOneValueOfItsInputs) {
    Built built{Compiled({"u = a*S", "v = S"}, {"a"}, {"S", "u", "v"}), {}, {}};
    ASSERT_EQ(model::RowsOfTable(Table({"S", "u", "v"}, {{{0, 2}, {1, 1}, {0.5, 0.5}}}), built.relations, built.rows),
              std::nullopt);
    std::vector<Interval> p{Interval(0, 10)}, times, outputs;
    ASSERT_TRUE(rigorous::Contract(built.Model(), built.rows.rows, p, times, outputs, nullptr, {}));
    EXPECT_TRUE(p[0].lo <= 2 && 2 <= p[0].hi);
    EXPECT_LT(p[0].hi - p[0].lo, 1e-6);
}

// An input whose whole interval spreads the output beyond its measurement
// is witnessed by one value: the box is inside (some input explains the
// row for every vector), at the midpoint or away from it; a box that holds
// a vector no input explains is not.
TEST(OutputRows, AnInputIsWitnessedByOneValueForTheWholeBox) {
    Built built{Compiled({"y = a*S"}, {"a"}, {"S", "y"}), {}, {}};
    const std::vector<Interval> narrow{Interval(1, 1.0001)};
    ASSERT_EQ(model::RowsOfTable(Table({"S", "y"}, {{{0, 2}, {0.9, 1.1}}}), built.relations, built.rows), std::nullopt);
    EXPECT_TRUE(rigorous::ProvenInside(built.Model(), built.rows.rows, narrow, nullptr));
    ASSERT_EQ(model::RowsOfTable(Table({"S", "y"}, {{{0, 2}, {1.5, 1.9}}}), built.relations, built.rows), std::nullopt);
    EXPECT_TRUE(rigorous::ProvenInside(built.Model(), built.rows.rows, narrow, nullptr));
    // At a = 1 no S of [0, 2] reaches 2.0001.
    ASSERT_EQ(model::RowsOfTable(Table({"S", "y"}, {{{0, 2}, {2.0001, 2.1}}}), built.relations, built.rows),
              std::nullopt);
    EXPECT_FALSE(rigorous::ProvenInside(built.Model(), built.rows.rows, narrow, nullptr));
}

// An outlier is a row with all it measures: a vector that misses both
// outputs of one row is kept with one outlier.
TEST(OutputRows, AnOutlierLeavesOutEveryOutputOfItsRow) {
    Built built{Compiled({"u = a*t", "v = a + t"}, {"a"}, {"t", "u", "v"}), {}, {}};
    // a = 2: rows 1, 2 and 4 are met; row 3 misses both of its outputs.
    const QuantityTable table = Table({"t", "u", "v"}, {{{1, 1}, {1.9, 2.1}, {2.9, 3.1}},
                                                        {{2, 2}, {3.9, 4.1}, {3.9, 4.1}},
                                                        {{3, 3}, {0, 0.1}, {0, 0.1}},
                                                        {{4, 4}, {7.9, 8.1}, {5.9, 6.1}}});
    ASSERT_EQ(model::RowsOfTable(table, built.relations, built.rows), std::nullopt);
    std::vector<Interval> p{Interval(0, 5)}, times, outputs;
    ASSERT_TRUE(rigorous::Contract(built.Model(), built.rows.rows, p, times, outputs, nullptr, {1, 16, false}));
    EXPECT_TRUE(p[0].lo <= 2 && 2 <= p[0].hi);
    EXPECT_FALSE(rigorous::Contract(built.Model(), built.rows.rows, p, times, outputs, nullptr, {0, 16, false}));
    // The inside proof counts the row once.
    const std::vector<Interval> point{Interval(2)};
    EXPECT_TRUE(rigorous::ProvenInside(built.Model(), built.rows.rows, point, nullptr, 1));
    EXPECT_FALSE(rigorous::ProvenInside(built.Model(), built.rows.rows, point, nullptr, 0));
}

// Six beacons known within 0.1, a distance to each within 0.1, one
// beacon far from where it is said to be: wherever that row stands, a
// paving that leaves one row out keeps the position the others meet, and
// proves most of the set inside.
TEST(OutputRows, AnOutlierAmongRowsOfTheirOwnInputsIsLeftOutWhereverItStands) {
    const double beacons[6][3] = {{5.09392, 0.640775, 5.0111},  {4.51835, 7.25862, 2.5197},
                                  {0.76443, 0.417032, 7.5308},  {7.6879, 8.74453, 3.52119},
                                  {0.823486, 3.48106, 5.85707}, {11.70958, 4.42533, 4.73568}};
    const std::vector<double> truth{6.32193, 5.49908};
    for (int wrong : {0, 2, 5}) {
        std::vector<std::vector<std::pair<double, double>>> rows;
        // The wrong beacon (the last of the list) at row `wrong`.
        std::vector<int> order{0, 1, 2, 3, 4};
        order.insert(order.begin() + wrong, 5);
        for (int b : order)
            rows.push_back({{beacons[b][0] - 0.1, beacons[b][0] + 0.1},
                            {beacons[b][1] - 0.1, beacons[b][1] + 0.1},
                            {beacons[b][2] - 0.1, beacons[b][2] + 0.1}});
        Built built{Compiled({"d = sqrt((x - bx)^2 + (y - by)^2)"}, {"x", "y"}, {"bx", "by", "d"}), {}, {}};
        ASSERT_EQ(model::RowsOfTable(Table({"bx", "by", "d"}, rows), built.relations, built.rows), std::nullopt);
        Keeper keeper(truth);
        struct Counting : Keeper {
            using Keeper::Keeper;
            int inside = 0, accepted = 0;
            void Accepted(const box& b, const Explained& e, Acceptance a, int d) override {
                ++accepted;
                Keeper::Accepted(b, e, a, d);
            }
            void Inside(const box& b, const Explained& e, int d) override {
                ++inside;
                Keeper::Inside(b, e, d);
            }
        } counted(truth);
        rigorous::PaveOptions options;
        options.outliers = 1;
        rigorous::Pave(built.Model(), built.rows.rows, {Interval(0, 12), Interval(0, 12)}, 0.01, counted, options);
        EXPECT_TRUE(counted.found) << "the wrong beacon at row " << wrong;
        // Inside boxes witnessed by beacon positions aimed at each row.
        EXPECT_GT(counted.inside, counted.accepted / 2) << "the wrong beacon at row " << wrong;
    }
}

// A box said inside at its sampled points: the model's value there, in
// 200-bit MPFR, meets `holds`.
struct InsideBoxes : Keeper {
    using Keeper::Keeper;
    std::vector<box> inside;
    void Inside(const box& b, const Explained& e, int d) override {
        inside.push_back(b);
        Keeper::Inside(b, e, d);
    }
};

// Rows met all over an input's interval (--for-all), and angles met
// modulo a turn (--angle): the vector the rows were made from is kept, and
// every point of an inside box meets every row as each says.
TEST(OutputRows, AnglesAndInputsMetAllOverKeepTheirVectorsAndAreInsideOnlyWhereTheyHold) {
    std::mt19937_64 rng(31);
    std::uniform_real_distribution<double> unit(0, 1);
    const double pi = 3.14159265358979323846;
    int checked = 0;
    for (int trial = 0; trial < 30; ++trial) {
        const bool angle = trial % 2 == 1;
        Built built{angle ? Compiled({"r = atan2(y - by, x - bx)"}, {"x", "y"}, {"bx", "by", "r"})
                          : Compiled({"z = x*S + y*S^2"}, {"x", "y"}, {"S", "z"}),
                    {}, {}};
        const std::vector<double> truth{-1 + 2 * unit(rng), -1 + 2 * unit(rng)};
        std::vector<std::vector<std::pair<double, double>>> rows;
        for (int row = 0; row < 4; ++row) {
            if (angle) {
                // A landmark at a point; its bearing measured a whole number
                // of turns away.
                const double bx = -3 + 6 * unit(rng), by = -3 + 6 * unit(rng);
                const double exact = std::atan2(truth[1] - by, truth[0] - bx) + 2 * pi * (int(rng() % 3) - 1);
                const double margin = 0.05 + 0.1 * unit(rng);
                rows.push_back({{bx, bx}, {by, by}, {exact - margin, exact + margin}});
            } else {
                // S over an interval, z over the model's range there.
                const double s1 = -2 + 3 * unit(rng), s2 = s1 + unit(rng);
                double lo = INFINITY, hi = -INFINITY;
                for (int k = 0; k <= 2000; ++k) {
                    const double v = s1 + (s2 - s1) * k / 2000;
                    lo = std::min(lo, truth[0] * v + truth[1] * v * v);
                    hi = std::max(hi, truth[0] * v + truth[1] * v * v);
                }
                rows.push_back({{s1, s2}, {lo - 0.05, hi + 0.05}});
            }
        }
        const QuantityTable table =
            angle ? Table({"bx", "by", "r"}, rows) : Table({"S", "z"}, rows);
        ASSERT_EQ(model::RowsOfTable(table, built.relations, built.rows), std::nullopt);
        if (angle) built.rows.angle = {1};
        else built.rows.for_all = {1};
        InsideBoxes paving(truth);
        rigorous::Pave(built.Model(), built.rows.rows, {Interval(-1.5, 1.5), Interval(-1.5, 1.5)}, 0.05, paving);
        EXPECT_TRUE(paving.found) << "trial " << trial;
        // Every corner and the middle of every inside box meets every row.
        for (const box& b : paving.inside)
            for (int corner = 0; corner < 5; ++corner) {
                const double x = corner == 4 ? (Inf(b[1]) + Sup(b[1])) / 2 : corner % 2 ? Sup(b[1]) : Inf(b[1]);
                const double y = corner == 4 ? (Inf(b[2]) + Sup(b[2])) / 2 : corner / 2 ? Sup(b[2]) : Inf(b[2]);
                for (const auto& row : rows) {
                    const model::Program& program = *built.relations.outputs[0].program;
                    if (angle) {
                        exact::Real v;
                        ASSERT_TRUE(exact::Value(program, {x, y}, 0, {row[0].first, row[1].first}, v));
                        // Some whole number of turns brings it within the row.
                        bool within = false;
                        for (int k = -3; k <= 3; ++k) {
                            exact::Real shifted, turn;
                            mpfr_const_pi(turn.v, MPFR_RNDN);
                            mpfr_mul_si(turn.v, turn.v, 2 * k, MPFR_RNDN);
                            mpfr_add(shifted.v, v.v, turn.v, MPFR_RNDN);
                            within = within || (mpfr_cmp_d(shifted.v, row[2].first) >= 0 &&
                                                mpfr_cmp_d(shifted.v, row[2].second) <= 0);
                        }
                        EXPECT_TRUE(within) << "trial " << trial << " at " << x << ", " << y;
                    } else {
                        for (int k = 0; k <= 20; ++k) {
                            exact::Real v;
                            const double at = row[0].first + (row[0].second - row[0].first) * k / 20;
                            ASSERT_TRUE(exact::Value(program, {x, y}, 0, {at}, v));
                            EXPECT_TRUE(mpfr_cmp_d(v.v, row[1].first) >= 0 && mpfr_cmp_d(v.v, row[1].second) <= 0)
                                << "trial " << trial << " at " << x << ", " << y << ", S = " << at;
                        }
                    }
                    ++checked;
                }
            }
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
