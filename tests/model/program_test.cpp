#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "floats/elementary.h"
#include "model/program.h"
#include "model/proven_ops.h"

namespace {

using model::Compile;
using model::CompileError;
using model::Evaluate;
using model::Program;

// The default names, in the order of the values given to Evaluate: {2, 5} means p1 = 2 and p2 = 5.
const std::vector<std::string> p12 = {"p1", "p2"};

Program Compiled(const std::string& text, const std::vector<std::string>& parameters = p12) {
    Program program;
    CompileError error;
    EXPECT_TRUE(Compile(text, parameters, program, error)) << model::Describe(text, error);
    return program;
}

TEST(ModelProgram, TheBuiltInModelAsText) {
    const Program program = Compiled("20*exp(-p1*t) - 8*exp(-p2*t)");
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> p(-1, 1), time(0, 26);
    for (int i = 0; i < 100; ++i) {
        const double p1 = p(rng), p2 = p(rng), t = time(rng);
        EXPECT_EQ(Evaluate(program, {p1, p2}, t), 20 * floats::Exp(-p1 * t) - 8 * floats::Exp(-p2 * t));
    }
}

// Equal subexpressions are one node, and every node comes after its operands.
TEST(ModelProgram, EqualSubexpressionsAreOneNode) {
    const struct {
        const char* text;
        std::size_t nodes;
    } rows[] = {
        {"exp(-p1*t) + exp(-p1*t)", 6},  // p1 t * - exp +
        {"(p1 + 1) * (p1 + 1)", 4},      // p1 1 + *
        {"p1*t + p2*t + p1*t", 7},       // p1 t * p2 * + +, the last p1*t shared
        {"1 + 1", 2},
    };
    for (const auto& row : rows) {
        const Program program = Compiled(row.text);
        // Counts only the nodes of the text as written, since the compiler may add equivalent
        // forms of a model after them. The order of operands is checked over the whole list, where
        // a leaf's negative operand index passes too.
        EXPECT_EQ(model::WrittenNodes(program), row.nodes) << row.text;
        for (std::size_t i = 0; i < program.nodes.size(); ++i) {
            EXPECT_LT(program.nodes[i].a, static_cast<int>(i)) << row.text;
            EXPECT_LT(program.nodes[i].b, static_cast<int>(i)) << row.text;
        }
        EXPECT_EQ(program.result, static_cast<int>(model::WrittenNodes(program)) - 1) << row.text;
    }
}

TEST(ModelProgram, PrecedenceNumbersAndFunctions) {
    // The rows fix how operators bind: ^ before a leading minus, so -2^2 is -(2^2) = -4, and - and
    // / from the left, so 2 - 3 - 4 is -5 and 1/2/2 is 0.25.
    const struct {
        const char* text;
        double value;
    } rows[] = {
        {"-2^2", -4},           {"2*3 + 4", 10},         {"2 + 3*4", 14},       {"2 - 3 - 4", -5},
        {"1/2/2", 0.25},        {"2^-1", 0.5},           {"(2 + 3)^2", 25},     {"0x1.8p1", 3},
        {"1.5e2", 150},         {".5", 0.5},             {"abs(-3)", 3},        {"sqrt(16)", 4},
        {"tanh(0) + atan(0)", 0}, {"cos(0) + sin(0)", 1}, {"log(exp(2))", 2},    {"pi", std::numbers::pi},
        {"p1 * t - p2", 2 * 3 - 5},
    };
    // Allows a difference of a few units in the last place, which rows such as log(exp(2)) may
    // need.
    for (const auto& row : rows) EXPECT_DOUBLE_EQ(Evaluate(Compiled(row.text), {2, 5}, 3), row.value) << row.text;
}

TEST(ModelProgram, BadTextSaysWhereAndWhy) {
    const struct {
        const char* text;
        int column;
        const char* says;
    } rows[] = {
        {"", 1, "an expression is expected"},
        {"   ", 1, "an expression is expected"},
        {"p1 +", 5, "ends too soon"},
        {"q*t", 1, "unknown name 'q' (known: p1, p2, t, pi, sqrt, exp, log, sin, cos, tan, atan, tanh, abs, atan2, min, max)"},
        {"exp p1", 5, "'exp' takes its argument in parentheses"},
        {"(p1 + t", 8, "a ')' is missing here"},
        {"sin(t", 6, "a ')' is missing here"},
        {"p1^1001", 4, "a whole exponent of ^ is from -1000 to 1000"},
        {"p1^p2^t", 6, "a ^ after a ^: write (a^b)^c or a^(b^c)"},
        {"p1 $ t", 4, "unexpected '$' after the end of the expression"},
        {"2p1", 2, "a number runs into a name"},
        {"1e999", 1, "'1e999' is not a number"},
        {"p1 * * t", 6, "unexpected '*'"},
        {"p1^(-2", 7, "a ')' is missing here"},
        {"p1^()", 5, "unexpected ')'"},
        {"p1^", 4, "ends too soon"},
    };
    for (const auto& row : rows) {
        Program program;
        CompileError error;
        EXPECT_FALSE(Compile(row.text, p12, program, error)) << row.text;
        EXPECT_EQ(error.column, row.column) << row.text << ": " << error.message;
        EXPECT_NE(error.message.find(row.says), std::string::npos) << row.text << ": " << error.message;
    }
    CompileError error;
    Program program;
    ASSERT_FALSE(Compile("p1 + q", p12, program, error));
    EXPECT_EQ(model::Describe("p1 + q", error),
              "column 6: unknown name 'q' (known: p1, p2, t, pi, sqrt, exp, log, sin, cos, tan, atan, tanh, abs, atan2, min, max)\n"
              "  p1 + q\n"
              "       ^");
}

// Subexpressions are one node only when they are equal: different
// exponents, parameters, constants, functions or operand orders are not.
TEST(ModelProgram, OnlyEqualSubexpressionsAreMerged) {
    // The values would change if unlike nodes were merged: p1^2 + p1^3 is 4 + 8 = 12, but sharing
    // one power would give 8 or 16, and (p1 - p2) + (p2 - p1) would give -6 or 6 instead of 0.
    const struct {
        const char* text;
        double value;  // at p1 = 2, p2 = 5, t = 3
    } rows[] = {
        {"p1^2 + p1^3", 12},
        {"p1^-1 + p1^-2", 0.75},
        {"p1*t + p2*t", 21},
        {"2*t + 3*t", 15},
        {"0.1 + 0.2 + 0.1", 0.1 + 0.2 + 0.1},
        {"sin(t) - cos(t)", std::sin(3.0) - std::cos(3.0)},
        {"exp(p1) - exp(p2)", std::exp(2.0) - std::exp(5.0)},
        {"(p1 - p2) + (p2 - p1)", 0},
        {"(p1 / p2) * (p2 / p1)", 1},
        {"-p1 + p1", 0},
        {"abs(p1 - p2) + (p1 - p2)", 0},
    };
    for (const auto& row : rows) EXPECT_DOUBLE_EQ(Evaluate(Compiled(row.text), {2, 5}, 3), row.value) << row.text;
    // Equal ones are: p1*p2 twice is one product.
    EXPECT_EQ(Compiled("p1*p2 + p1*p2").nodes.size(), 4u);
    // The nodes are p1, p2, the two products and the sum. Multiplication commutes, but operands
    // are compared in their written order.
    EXPECT_EQ(Compiled("p1*p2 + p2*p1").nodes.size(), 5u) << "operands in another order are another node";
}

// Nesting past the limit is an error with its column, not a stack
// overflow, however it nests; up to the limit it compiles.
TEST(ModelProgram, DeepNestingIsRefusedWhereItGoesTooDeep) {
    const auto repeated = [](const std::string& s, int n) {
        std::string all;
        for (int i = 0; i < n; ++i) all += s;
        return all;
    };
    for (const std::string& open : {std::string("("), std::string("sin("), std::string("-"), std::string("- (")}) {
        // A bare minus opens nothing that needs closing; the other three each end in a
        // parenthesis.
        const std::string close = open == "-" ? "" : ")";
        // Repeating "- (" 120 times makes 240 levels if the sign and the parenthesis both count,
        // which is still within 256.
        EXPECT_DOUBLE_EQ(std::fabs(Evaluate(Compiled(repeated(open, 120) + "p1" + repeated(close, 120)), {0, 0}, 0)), 0)
            << open;
        // 257 is the first depth past the limit, and 20000 shows that the parser stops there
        // instead of recursing through the whole text.
        for (const int n : {257, 20000}) {
            const std::string text = repeated(open, n) + "p1" + repeated(close, n);
            Program program;
            CompileError error;
            ASSERT_FALSE(Compile(text, p12, program, error)) << open << " " << n;
            EXPECT_NE(error.message.find("nested more than 256 deep"), std::string::npos) << error.message;
            // Every level takes at least one character, so the one that goes too deep cannot start
            // before column 257.
            EXPECT_GT(error.column, 256) << open;
        }
    }
}

// A sum is a chain of as many nodes as it has terms: its forms are looked
// for without recursing down the chain (it overflowed the stack, in the
// browser's engine from some 12,000 terms). Past max_nodes, the written
// form or its forms, a model is refused with one plain message.
TEST(ModelProgram, ALongSumCompilesAndTooManyNodesAreRefused) {
    const auto sum = [](int n, const auto& term) {
        std::string text = term(0);
        for (int i = 1; i < n; ++i) text += " + " + term(i);
        return text;
    };
    const std::string long_sum = sum(500000, [](int) { return std::string("p1"); });
    const Program compiled = Compiled(long_sum);
    EXPECT_EQ(compiled.nodes.size(), 500000u);
    EXPECT_DOUBLE_EQ(Evaluate(compiled, {2, 0}, 0), 1e6);
    const Program forms = Compiled(sum(300, [](int i) { return "exp(p1*t + " + std::to_string(i) + ")"; }));
    EXPECT_EQ(forms.forms.size(), 300u);
    const struct {
        std::string text;
        const char* message;
    } rows[] = {
        {sum(1000001, [](int) { return std::string("p1"); }), "more than 1000000 operations"},
        {sum(600, [](int i) { return "exp(p1*t + " + std::to_string(i) + ")"; }),
         "more than 1000000 operations with the forms that keep its sum of exponentials finite"},
    };
    for (const auto& row : rows) {
        Program program;
        CompileError error;
        ASSERT_FALSE(Compile(row.text, p12, program, error)) << row.message;
        EXPECT_EQ(model::Describe(row.text, error), row.message);
    }
}

// A parenthesised exponent is the exponent, signed or not.
TEST(ModelProgram, AnExponentMayBeParenthesised) {
    for (const char* text : {"p1^(-2)", "p1^-2", "p1 ^ ( -2 )"})
        EXPECT_DOUBLE_EQ(Evaluate(Compiled(text), {2, 0}, 0), 0.25) << text;
    EXPECT_DOUBLE_EQ(Evaluate(Compiled("p1^(3)"), {2, 0}, 0), 8);
    // Any other exponent is one too, in parentheses or not.
    EXPECT_DOUBLE_EQ(Evaluate(Compiled("p1^(p2)"), {2, 5}, 0), 32);
    EXPECT_DOUBLE_EQ(Evaluate(Compiled("p1^(1.5)"), {4, 0}, 0), 8);
}

// tan, atan2(y, x), min, max and a^b for any b: their values, their
// nodes, and a whole exponent still the whole power it was, node for node.
TEST(ModelProgram, TanAtan2MinMaxAndAnyExponent) {
    const struct {
        const char* text;
        double value;  // at p1 = 2, p2 = 5, t = 3
    } rows[] = {
        {"tan(p1)", floats::Tan(2)},
        {"atan2(p1, p2)", floats::Atan2(2, 5)},
        {"atan2(-p1, -p2)", floats::Atan2(-2, -5)},
        {"atan2(0, -p1)", floats::Atan2(0, -1)},  // pi
        {"atan2(-0*p1, -p1)", floats::Atan2(0, -1)},  // 0 has no sign: pi too
        {"min(p1, p2) + max(p1, t)", 2 + 3},
        {"min(max(p1, t), p2)", 3},
        {"p1^p2", floats::Exp(5 * floats::Log(2))},
        {"p1^0.5 * t", floats::Exp(0.5 * floats::Log(2)) * 3},
        {"p2^-p1", floats::Exp(-2 * floats::Log(5))},
        {"2^t", floats::Exp(3 * floats::Log(2))},
        {"p1^(1/2)", floats::Exp((1.0 / 2) * floats::Log(2))},
        {"-p1^1.5", -floats::Exp(1.5 * floats::Log(2))},
        {"(p1^2)^t", floats::Exp(3 * floats::Log(4))},
        {"p1^(p2^2)", floats::Exp(25 * floats::Log(2))},
        {"atan2 ( p1 , p2 )", floats::Atan2(2, 5)},
    };
    for (const auto& row : rows) EXPECT_EQ(Evaluate(Compiled(row.text), {2, 5}, 3), row.value) << row.text;
    // Outside a > 0 the power of any exponent has no value; a whole one has.
    EXPECT_TRUE(std::isnan(Evaluate(Compiled("p1^p2"), {-2, 2}, 0)));
    EXPECT_TRUE(std::isnan(Evaluate(Compiled("p1^0.5"), {0, 2}, 0)));
    EXPECT_EQ(Evaluate(Compiled("p1^2"), {-2, 0}, 0), 4);
    EXPECT_EQ(Evaluate(Compiled("p1^2.0"), {-2, 0}, 0), 4);

    // A whole number written as the exponent, however written, is the whole
    // power: one node, as before; any other exponent a node of its own.
    const Program whole = Compiled("p1^-2");
    ASSERT_EQ(whole.nodes.size(), 2u);
    EXPECT_EQ(whole.nodes[1].op, model::Op::pow);
    EXPECT_EQ(whole.nodes[1].exponent, -2);
    for (const char* text : {"p1^(-2)", "p1 ^ - 2", "p1^-2.0", "p1^(-2e0)", "p1^-0x2"})
        EXPECT_EQ(Compiled(text).nodes, whole.nodes) << text;
    EXPECT_EQ(Compiled("p1^0x10").nodes[1].exponent, 16);
    const Program any = Compiled("p1^2.5");
    ASSERT_EQ(any.nodes.size(), 3u);
    EXPECT_EQ(any.nodes[2].op, model::Op::powr);
    EXPECT_EQ(any.nodes[2].a, 0);
    EXPECT_EQ(any.nodes[2].b, 1);
    EXPECT_EQ(any.nodes[1].value, 2.5);
    const Program angle = Compiled("atan2(p2, p1)");
    ASSERT_EQ(angle.nodes.size(), 3u);
    EXPECT_EQ(angle.nodes[2].op, model::Op::atan2);
    EXPECT_EQ(angle.nodes[angle.nodes[2].a].index, 1) << "the first argument is y";
    EXPECT_EQ(angle.nodes[angle.nodes[2].b].index, 0);
    EXPECT_NE(Compiled("min(p1, p2)").nodes, Compiled("min(p2, p1)").nodes) << "operands in another order";
    EXPECT_EQ(Compiled("max(p1, p2) + max(p1, p2)").nodes.size(), 4u);
}

// The new syntax's mistakes say where, with the caret under the column.
TEST(ModelProgram, ArgumentsAndExponentsThatAreWrongSayWhere) {
    const struct {
        const char* text;
        const char* described;
    } rows[] = {
        {"atan2(p1)", "column 9: 'atan2' takes 2 arguments, not 1\n  atan2(p1)\n          ^"},
        {"sin(p1, p2)", "column 7: 'sin' takes 1 argument, not 2\n  sin(p1, p2)\n        ^"},
        {"min(p1, p2, t, 1)", "column 11: 'min' takes 2 arguments, not 4\n  min(p1, p2, t, 1)\n            ^"},
        {"max p1", "column 5: 'max' takes its arguments in parentheses\n  max p1\n      ^"},
        {"tan p1", "column 5: 'tan' takes its argument in parentheses\n  tan p1\n      ^"},
        {"atan2(p1, )", "column 11: unexpected ')'\n  atan2(p1, )\n            ^"},
        {"atan2(p1 p2)", "column 10: a ')' is missing here\n  atan2(p1 p2)\n           ^"},
        {"p1^2^3", "column 5: a ^ after a ^: write (a^b)^c or a^(b^c)\n  p1^2^3\n      ^"},
        {"p1^-1e4", "column 4: a whole exponent of ^ is from -1000 to 1000\n  p1^-1e4\n     ^"},
        {"p1^2x", "column 5: a number runs into a name: put an operator between them\n  p1^2x\n      ^"},
        {"p1^q", "column 4: unknown name 'q' (known: p1, p2, t, pi, sqrt, exp, log, sin, cos, tan, atan, tanh, abs, "
                 "atan2, min, max)\n  p1^q\n     ^"},
    };
    for (const auto& row : rows) {
        Program program;
        CompileError error;
        ASSERT_FALSE(Compile(row.text, p12, program, error)) << row.text;
        EXPECT_EQ(model::Describe(row.text, error), row.described) << row.text;
    }
    // The new functions are names of their own, not parameters.
    for (const char* name : {"tan", "atan2", "min", "max"}) {
        Program program;
        CompileError error;
        EXPECT_FALSE(Compile("1", {name}, program, error)) << name;
        EXPECT_EQ(error.message, std::string("'") + name + "' is a function, not a parameter");
    }
    // Minus signs before an exponent nest, and are refused past the limit.
    std::string deep = "p1^";
    for (int i = 0; i < 300; ++i) deep += "-";
    Program program;
    CompileError error;
    ASSERT_FALSE(Compile(deep + "p2", p12, program, error));
    EXPECT_NE(error.message.find("nested more than 256 deep"), std::string::npos) << error.message;
}

// The caret line shows whole characters, and escapes control bytes and
// broken sequences: the caret stands under the character at fault.
TEST(ModelProgram, TheCaretLineShowsWholeCharacters) {
    // The bytes C3 A9 form one UTF-8 character and are shown as they are, while a lone C3 is a
    // broken sequence and is written out as \xc3. An escape takes four places on the line, and the
    // caret stands under its first.
    const struct {
        std::string text;
        std::string described;
    } rows[] = {
        {"p1 + \xC3\xA9", "column 6: unexpected '\xC3\xA9'\n  p1 + \xC3\xA9\n       ^"},
        {"\xC3\xA9 + q", "column 1: unexpected '\xC3\xA9'\n  \xC3\xA9 + q\n  ^"},
        {"p1 + \x01", "column 6: unexpected '\\x01'\n  p1 + \\x01\n       ^"},
        {"\x01 + \xC3", "column 1: unexpected '\\x01'\n  \\x01 + \\xc3\n  ^"},
        {"p1\x7F", "column 3: unexpected '\\x7f' after the end of the expression\n  p1\\x7f\n    ^"},
    };
    for (const auto& row : rows) {
        Program program;
        CompileError error;
        ASSERT_FALSE(Compile(row.text, p12, program, error));
        // Describe is found through the namespace of its CompileError argument, so it needs no
        // qualifier here.
        EXPECT_EQ(Describe(row.text, error), row.described);
    }
}

TEST(ModelProgram, ParameterNamesAreIdentifiersOfTheirOwn) {
    // The first three names already belong to the language, the fourth list repeats a name, and
    // the rest are not identifiers. The expression "1" uses no name at all, so the refusal can
    // come only from the list.
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>>{
             {"t"}, {"pi"}, {"exp"}, {"a", "a"}, {"1a"}, {""}, {"a-b"}}) {
        Program program;
        CompileError error;
        EXPECT_FALSE(Compile("1", names, program, error)) << names.back();
        EXPECT_FALSE(error.message.empty());
    }
    EXPECT_DOUBLE_EQ(Evaluate(Compiled("k_1 * x2", {"k_1", "x2"}), {3, 4}, 0), 12);
}

// A number written exactly as a double is enclosed as that point; any
// other (0.1, the nearest double to the text only) a double each way, and
// a hex float as before.
TEST(ModelProgram, AConstantWrittenExactlyIsItsOwnPoint) {
    const struct {
        const char* text;
        bool exact;
    } cases[] = {
        {"0.5", true},   {"12", true},     {"1e3", true},     {"2.5e-1", true},  {"0.0625", true},
        {"1250e-3", true}, {"0", true},    {"0.1", false},    {"1e23", false},   {"3.3", false},
        {"4.9406564584124654e-324", false}, {"9007199254740993", false},
        {"0x1p-1", false},
    };
    for (const auto& c : cases) {
        Program program;
        CompileError error;
        ASSERT_TRUE(Compile(c.text, {"a"}, program, error)) << c.text;
        const model::Node& node = program.nodes[static_cast<std::size_t>(program.result)];
        ASSERT_EQ(node.op, model::Op::constant) << c.text;
        EXPECT_EQ(node.exact, c.exact) << c.text;
        const rigorous::Interval x = model::Forward(node, {}, {});
        if (c.exact) {
            EXPECT_EQ(x.lo, node.value) << c.text;
            EXPECT_EQ(x.hi, node.value) << c.text;
        } else {
            EXPECT_LT(x.lo, node.value) << c.text;
            EXPECT_GT(x.hi, node.value) << c.text;
        }
    }
}

}  // namespace
