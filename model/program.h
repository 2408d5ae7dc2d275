#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A model as text compiled once into a flat program: a directed acyclic
// graph in which equal subexpressions are one node, laid out so that every
// node comes after its operands. A forward sweep runs it front to back, a
// backward sweep back to front.
namespace model {

enum class Op : std::uint8_t {
    constant,   // `value`
    parameter,  // parameter number `index`
    time,       // t
    add,
    sub,
    mul,
    div,
    neg,
    pow,  // a ^ `exponent`, a whole number
    sqrt,
    exp,
    log,
    sin,
    cos,
    atan,
    tanh,
    abs,
    tan,
    atan2,  // atan2(a, b): the angle of the point (b, a), in (-pi, pi]
    min,
    max,
    powr,  // a ^ b for any b: e^(b·ln a), defined for a > 0
    input, // the row's input number `index` (among Program::inputs), other than t
};

struct Node {
    Op op;
    int a = -1;  // operands: earlier nodes
    int b = -1;
    int exponent = 0;
    int index = 0;
    double value = 0;
    // A constant that is its text exactly (0.5, 12, 1e3), not the double
    // nearest to it (0.1, pi): its enclosure is the point itself.
    bool exact = false;

    friend bool operator==(const Node&, const Node&) = default;
};

struct Program {
    std::vector<Node> nodes;
    std::vector<std::string> parameters;  // by number
    std::vector<std::string> inputs;      // the data's inputs other than the cut one (t), by number
    int result = -1;                      // the node that is y(t)
    std::vector<std::uint8_t> varies;     // by node: it depends on a parameter, t or an input
    // Forms exactly equal to the written one that stay finite where it
    // overflows (model/equivalent_forms.h): their roots, each y(t) too, and
    // how many nodes the written form has; theirs come after.
    std::vector<int> forms;
    std::size_t written = 0;
    // By node: its place among the nodes that depend on the parameters but
    // not on t nor another input, -1 for the others. What a contraction narrows such a node to
    // holds for the whole box, so it is kept from one measurement to the
    // next as the parameters are (the difference p1 - p2 of two rates, say).
    std::vector<int> kept_slot;
    int kept_count = 0;
};

// The nodes of the written form: all of them when there are no other forms.
inline std::size_t WrittenNodes(const Program& program) {
    return program.forms.empty() ? program.nodes.size() : program.written;
}

// Where and why a text is not a model. `column` counts from 1.
// A model names 1 to this many parameters: the engines pave boxes of as
// many components, and each more multiplies the work.
inline constexpr int max_parameters = 12;

// A compiled model holds at most this many nodes, its equivalent forms
// (model/equivalent_forms.h) included: a sum of n exponentials adds n forms
// of n terms or more, and a paving's work and memory grow with the nodes.
inline constexpr std::size_t max_nodes = 1000000;

struct CompileError {
    int column = 0;
    std::string message;
};

// Compiles `text`, an expression in the parameters, t, decimal and hex
// numbers, pi, + - * / ^, unary minus, parentheses, sqrt exp log sin cos
// tan atan tanh abs of one argument and atan2(y, x) min max of two. A
// whole number written as the exponent (a^2, a^-3, a^(2.0)) is Op::pow,
// any a's whole power; any other exponent (a^1.5, a^b, a^(1/2)) is
// Op::powr, defined for a > 0. a^b^c is refused: it is written
// (a^b)^c or a^(b^c). False with `error` set.
bool Compile(const std::string& text, const std::vector<std::string>& parameters, Program& program,
             CompileError& error);
// The same over the named inputs of a row (`inputs`, t among them or not)
// instead of t alone: the input `cut` (the one whose windows are cut into
// pieces; none when it is not among them) is Op::time, any other
// Op::input. A model with inputs other than it has no other forms.
bool Compile(const std::string& text, const std::vector<std::string>& parameters,
             const std::vector<std::string>& inputs, Program& program, CompileError& error,
             const std::string& cut = "t");

// Whether the program reads an input other than t.
bool HasInputs(const Program& program);

// The error as the user sees it: the message with its column, then the
// text with a caret under the column, each on a line of its own.
std::string Describe(const std::string& text, const CompileError& error);

// y(t) for the parameter values, in plain doubles rounded to nearest and
// the functions of floats/elementary.h, the same bits on every platform: a
// reference for tests and a point evaluation.
double Evaluate(const Program& program, const std::vector<double>& parameters, double t);
// The same with the inputs other than t, by number.
double Evaluate(const Program& program, const std::vector<double>& parameters, double t,
                const std::vector<double>& inputs);

}  // namespace model
