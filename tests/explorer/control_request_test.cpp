// The controls' texts to a request, as the desktop window and the web page
// both read them: what is accepted, and each refusal in its words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explorer/control_request.h"

namespace {

using explorer::ControlTexts;

// A valid request for the tests to alter. The second row mixes a padded " 1 " and a hexadecimal
// zero with plain digits, so number reading is exercised even where nothing is refused.
ControlTexts BuiltIn() {
    ControlTexts c;
    c.table = {{"0", "1", "7", "12"}, {" 1 ", "7", "0x0p+0", "2"}};
    c.box = "p1=-1000,1000  p2=-1000,1000";
    return c;
}

TEST(ControlRequest, TheBuiltInProblemAndAModelOfOnesOwn) {
    std::string error;
    ControlTexts c = BuiltIn();
    c.proven = true;
    // With two rows the limit is 2 - 1 = 1, so 5 is lowered to 1 and the request still succeeds.
    c.outliers = 5;
    std::optional<PavingRequest> r = explorer::RequestOf(c, error);
    // Stops the test here on a refusal, because the lines below dereference r.
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->arithmetic, Arithmetic::proven);
    EXPECT_FALSE(HasOwnModel(*r));
    EXPECT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(r->rows[1].t1, 1);
    EXPECT_EQ(r->outliers, 1) << "at most all measurements but one";
    EXPECT_EQ(r->names, (std::vector<std::string>{"p1", "p2"}));

    // The proven setting carries over from above. The box changes along with the model, since its
    // names must be the ones the expression uses.
    c.model = " a*exp(-k*t) ";
    c.box = "a=0,30 k=0,1";
    c.time_pieces = 4;
    r = explorer::RequestOf(c, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->arithmetic, Arithmetic::proven);
    EXPECT_TRUE(HasOwnModel(*r));
    EXPECT_EQ(r->time_pieces, 4);
    EXPECT_EQ(r->initial[0].hi, 30);

    // Starting afresh drops the proven setting. One outlier is within the two-row limit, so the 0
    // expected below comes from the arithmetic and not from that limit.
    c = BuiltIn();
    c.outliers = 1;
    r = explorer::RequestOf(c, error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->outliers, 0) << "the estimate leaves nothing out";
}

TEST(ControlRequest, EachRefusalInTheStatusLinesWords) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(ControlTexts&);
        const char* error;
    };
    // Messages count from 1: table[1][2] is reported as row 2, column 3. Text that is no number is
    // reported by column, while inf and nan are reported by field name and value.
    const Case cases[] = {
        {"a cell", [](ControlTexts& c) { c.table[1][2] = "abc"; }, "row 2, column 3: not a finite number"},
        {"an infinite cell", [](ControlTexts& c) { c.table[0][3] = "inf"; }, "row 1: y_hi inf is not finite"},
        {"a NaN cell", [](ControlTexts& c) { c.table[1][1] = "nan"; }, "row 2: t_hi nan is not finite"},
        {"bounds swapped", [](ControlTexts& c) { c.table[0][0] = "2"; }, "row 1: t_lo 2 is above t_hi 1"},
        {"no row", [](ControlTexts& c) { c.table.clear(); }, "no measurements"},
        {"a bad range", [](ControlTexts& c) { c.box = "p1=1,0 p2=0,1"; }, "initial box: 'p1=1,0' is not NAME=LO,HI with LO <= HI"},
        {"t as a parameter", [](ControlTexts& c) { c.box = "t=0,1"; }, "initial box: 't=0,1' is not NAME=LO,HI with LO <= HI"},
        {"other names, no model", [](ControlTexts& c) { c.box = "a=0,1 b=0,1"; }, "initial box: the built-in model takes p1 and p2"},
        {"no parameter for a model", [](ControlTexts& c) { c.box = "", c.model = "2*t"; }, "initial box: name 1 to 12 parameters"},
        {"a model that does not compile", [](ControlTexts& c) { c.box = "a=0,1", c.model = "a*"; },
         "model: column 3: the expression ends too soon"},
        {"a name twice", [](ControlTexts& c) { c.box = "a=0,1 a=0,2", c.model = "a"; }, "model: parameter 'a' is named twice"},
    };
    for (const Case& k : cases) {
        // A fresh valid request for each case, so a refusal can only come from that case's change.
        ControlTexts c = BuiltIn();
        k.change(c);
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // comparison.
        std::string error;
        EXPECT_FALSE(explorer::RequestOf(c, error)) << k.what;
        EXPECT_EQ(error, k.error) << k.what;
    }
}

}  // namespace
