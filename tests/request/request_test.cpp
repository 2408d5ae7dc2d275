// A request is checked once for every front door, and paved by the engine
// it names.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "estimation/paver.h"
#include "estimation/state.h"
#include "estimation/workspace.h"
#include "model/program.h"
#include "run/pave.h"
#include "rigorous/paver.h"
#include "tests/support/event_text.h"

namespace {

// A compile failure is recorded but does not stop the test, so the caller still gets a non-null
// program holding whatever Compile left in it; the failure message shows the source text.
std::shared_ptr<const model::Program> Compiled(const std::string& text, const std::vector<std::string>& names) {
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    EXPECT_TRUE(model::Compile(text, names, *program, error)) << text;
    return program;
}

// A sound request for a model of two parameters. The fields not set here, such as epsilon and
// rows, keep the defaults of PavingRequest.
PavingRequest ModelRequest() {
    PavingRequest r;
    r.arithmetic = Arithmetic::proven;
    r.names = {"a", "k"};
    r.initial = {rigorous::Interval(0, 1), rigorous::Interval(0, 1)};
    // Needs r.names set above: the program is compiled over the very list that names the box, and
    // Validate refuses the pair once they differ, as when a case renames k to b.
    r.program = Compiled("20*exp(-a*t) - 8*exp(-k*t)", r.names);
    return r;
}

TEST(Request, ValidateNamesTheFirstFault) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below capture nothing and act on the request
        // alone.
        void (*change)(PavingRequest&);
        const char* message;  // "" when the request is sound
    };
    // Rows are indexed from 0 but reported from 1, so rows[2] is "row 3". A part also counts from
    // 0 in the request: with parts = 2, part = 2 is already one past the last. The default request
    // has ten rows, hence "at most 9" outliers. Cases about outliers or parts switch to the proven
    // arithmetic first where the estimated one would be refused for its own reason.
    const Case cases[] = {
        {"the built-in problem", [](PavingRequest&) {}, ""},
        {"a model", [](PavingRequest& r) { r = ModelRequest(); }, ""},
        {"no precision", [](PavingRequest& r) { r.epsilon = 0; }, "epsilon 0: a finite number greater than 0 is accepted"},
        {"no measurements", [](PavingRequest& r) { r.rows.clear(); }, "no measurements"},
        // Rows as an array or the page gives them: the CSV reader's checks.
        {"a NaN time", [](PavingRequest& r) { r.rows[2].t2 = std::nan(""); }, "row 3: t_hi nan is not finite"},
        {"an infinite output", [](PavingRequest& r) { r.rows[0].y1 = -HUGE_VAL; }, "row 1: y_lo -inf is not finite"},
        {"times reversed", [](PavingRequest& r) { r.rows[9].t1 = 27; }, "row 10: t_lo 27 is above t_hi 26"},
        {"outputs reversed", [](PavingRequest& r) { r.rows[1].y2 = -0.5; }, "row 2: y_lo 0 is above y_hi -0.5"},
        {"too many rows", [](PavingRequest& r) { r.rows.resize(max_measurements + 1, r.rows[0]); },
         "more than 1000000 measurements"},
        {"too many outliers", [](PavingRequest& r) { r.arithmetic = Arithmetic::proven, r.outliers = 10; },
         "--outliers 10: at most 9, one fewer than the measurements"},
        {"outliers, estimated", [](PavingRequest& r) { r.outliers = 1; },
         "--outliers: only the proven paving (--rigorous) can leave measurements out"},
        {"a name twice", [](PavingRequest& r) { r = ModelRequest(), r.names = {"a", "a"}; }, "--param a: given twice"},
        {"a reversed range", [](PavingRequest& r) { r.initial[1] = rigorous::Interval(2, 1); },
         "--param p2: finite LO <= HI is accepted"},
        {"names and box apart", [](PavingRequest& r) { r.names.push_back("p3"); },
         "--model: name 1 to 12 parameters with --param NAME=LO,HI"},
        {"other names, built-in model", [](PavingRequest& r) { r.names = {"x", "y"}; },
         "--param: the built-in model takes p1 and p2"},
        {"a model of one's own, estimated", [](PavingRequest& r) { r = ModelRequest(), r.arithmetic = Arithmetic::estimated; },
         "--model: a model of one's own is paved with the proven arithmetic"},
        {"a model of other parameters",
         [](PavingRequest& r) { r = ModelRequest(), r.names = {"a", "b"}; },
         "--model: compiled over other parameters than the box names"},
        {"no thread", [](PavingRequest& r) { r.threads = 0; }, "--threads: a whole number from 1 to 1024 is accepted"},
        {"a part of the estimated paving", [](PavingRequest& r) { r.parts = 2; },
         "--split: only the proven paving (--rigorous or --model) is split into parts"},
        {"a part beyond the parts", [](PavingRequest& r) { r.arithmetic = Arithmetic::proven, r.parts = 2, r.part = 2; },
         "--part: with --split K, a part from 1 to K is accepted"},
    };
    for (const Case& c : cases) {
        // A fresh request for each case, so no change leaks into the next one.
        PavingRequest r;
        c.change(r);
        // No fault becomes "", which lets sound and faulty requests share one comparison.
        EXPECT_EQ(Validate(r).value_or(""), c.message) << c.what;
    }
}

// The dispatch paves the specified engine on a table of its own: the same
// events as on the window's global arrays.
TEST(Request, TheEstimatedEngineOnItsOwnTablePavesAsOnTheGlobalState) {
    PavingRequest request;
    // Must equal the precision given to the direct call below, since the events depend on it.
    request.epsilon = 0.05;
    EventText own, global;
    Budget budget;
    Pave(request, PavingRun{&own, &budget});
    ResetData();
    const Workspace arrays = GlobalWorkspace();
    // This box is indexed from 1. Its bounds have to match the initial box of a default request,
    // or the two event texts would differ.
    box X(2, true);
    X[1] = interval(-1000, 1000);
    X[2] = interval(-1000, 1000);
    Pave(X, arrays, 0.05, global);
    // Guards the comparison that follows: two empty texts would also be equal.
    EXPECT_GT(own.text.size(), 1000u);
    EXPECT_EQ(own.text, global.text);
}

// Each engine named paves, with the request's outliers and within its
// budget: the proven one as the engine called directly does.
TEST(Request, EachEngineNamedPavesWithinTheRequestsBudget) {
    PavingRequest proven;
    proven.arithmetic = Arithmetic::proven;
    proven.epsilon = 0.05;
    proven.outliers = 1;
    proven.initial = {rigorous::Interval(-2, 2), rigorous::Interval(-2, 2)};
    EventText asked, direct;
    Pave(proven, PavingRun{&asked});
    // Repeats by hand what the request holds: its box, its default rows, its epsilon and, as the
    // last argument, its one outlier.
    rigorous::Pave({proven.initial[0], proven.initial[1]}, BuiltInMeasurements(), 0.05, direct, nullptr, 1);
    EXPECT_EQ(asked.text, direct.text);

    // Each request is copied into r, so the tighter settings below leave proven as it was.
    for (PavingRequest r : {PavingRequest{}, proven, ModelRequest()}) {
        // So fine a precision that the limit of 50 boxes is reached before the paving can finish.
        r.epsilon = 1e-6;
        r.max_boxes = 50;
        // Built after max_boxes is set, because the limit is read from the request.
        Budget budget = BudgetOf(r, nullptr);
        EXPECT_EQ(Pave(r, PavingRun{nullptr, &budget}), StopReason::max_boxes) << EngineNameOf(r);
        // Exactly 50: the engine neither gives up early nor contracts one box beyond the limit.
        EXPECT_EQ(budget.BoxesContracted(), 50) << EngineNameOf(r);
    }
}

TEST(Request, EveryEngineHasOneNameBothWays) {
    // An unknown name gives an empty optional, which equals no engine, so a broken round trip
    // fails here.
    for (Arithmetic a : {Arithmetic::estimated, Arithmetic::proven}) EXPECT_EQ(ArithmeticNamed(NameOf(a)), a);
    EXPECT_EQ(std::string(NameOf(Arithmetic::proven)), "proven");
    // These words occur as command-line options, yet they are not names of an arithmetic.
    EXPECT_FALSE(ArithmeticNamed("rigorous"));
    EXPECT_FALSE(ArithmeticNamed("model"));
}

TEST(Request, APartIsSplitOnlyWhenAsked) {
    PavingRequest r;
    EXPECT_FALSE(SplitOf(r));
    r.parts = 4;
    r.part = 3;
    const std::optional<depth_first::Split> split = SplitOf(r);
    // Stops the test here if there is no split, since the lines below dereference it.
    ASSERT_TRUE(split);
    EXPECT_EQ(split->parts, 4);
    EXPECT_EQ(split->part, 3);
}

}  // namespace
