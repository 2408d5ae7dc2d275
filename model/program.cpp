/*
 * Compiles the text of an expression into a list of nodes and evaluates such a list in doubles.
 * Compiler descends through the text once and adds operands before the node that uses them, so
 * later passes, the marking in Compile and the sweep in Evaluate, go through the list once from
 * front to back. Compile then adds equivalent forms where the program reads no inputs besides t,
 * and only after that sizes the per-node marks. Errors carry a column counted in bytes from 1, or
 * 0 when they have no place in the text; Describe turns them into a message with a caret.
 */
#include "model/program.h"

#include "model/equivalent_forms.h"
#include "model/node_table.h"
#include "floats/elementary.h"
#include "floats/float_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>

namespace model {
namespace {

struct Function {
    const char* name;
    Op op;
    // Table entries that leave this out take one argument. Primary stores at most two, so a
    // function of three needs a larger array there as well.
    int arguments = 1;
};

// Those of one argument, then those of two; in this order in messages.
constexpr Function functions[] = {
    {"sqrt", Op::sqrt}, {"exp", Op::exp},   {"log", Op::log},        {"sin", Op::sin},    {"cos", Op::cos},
    {"tan", Op::tan},   {"atan", Op::atan}, {"tanh", Op::tanh},      {"abs", Op::abs},    {"atan2", Op::atan2, 2},
    {"min", Op::min, 2}, {"max", Op::max, 2},
};

// The message in Power spells this range out, so the two change together.
constexpr int max_exponent = 1000;
// Parentheses, function calls and unary minus nested deeper than this are
// refused: the descent is recursive, and a stack is not unbounded.
constexpr int max_nesting = 256;

// How many bytes the UTF-8 character at text[pos] takes; 0 when the bytes
// there are not one.
std::size_t Utf8Length(const std::string& text, std::size_t pos) {
    // Bytes are compared as unsigned: where char is signed, a lead byte of 0xC3 would be negative
    // and pass for one below 0x80.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // Lead bytes 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids. The
    // length test comes before the loop so that a sequence cut off by the end of the text is not
    // read past it.
    if (n == 0 || (n == 2 && lead < 0xC2) || pos + n > text.size()) return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
    return n;
}

// The character at text[pos] as a message may show it: whole, or escaped
// when it is a control byte or no character at all.
std::string Shown(const std::string& text, std::size_t pos) {
    const std::size_t n = Utf8Length(text, pos);
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    // Control bytes would break the line or the caret's alignment: a newline is shown as \x0a, a
    // stray byte 0xFF as \xff.
    if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
        static const char digits[] = "0123456789abcdef";
        return std::string("\\x") + digits[c >> 4] + digits[c & 15];
    }
    return text.substr(pos, n);
}

// The cast is needed because isalpha and isalnum are undefined for negative values other than EOF,
// which a plain char may hold for bytes outside ASCII.
bool IdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Recursive descent over the text, each node added once: a node equal to
// one already there is that one.
//   sum      := product (('+' | '-') product)*
//   product  := unary (('*' | '/') unary)*
//   unary    := '-' unary | power
//   power    := primary ('^' (whole | exponent))?, and no '^' after it
//   whole    := '('? '-'? number ')'?, a whole number: Op::pow
//   exponent := '-' exponent | primary: Op::powr
//   primary  := number | name | function '(' sum (',' sum)* ')' | '(' sum ')'
// Whether the decimal `digits` (digits, a point, an exponent) is exactly
// `value`: N·10^e is a double where N / 5^-e, or N·5^e, is a whole number
// of at most 53 bits. False where it cannot tell (too many digits).
bool ExactDecimal(std::string_view digits, double value) {
    // Works through integers: the digits become N·10^e, the tens go out of N, and 10^e is split
    // into 5^e, taken into the whole number, and 2^e, left to ldexp. For 1.25, N = 125 and e = -2;
    // dividing by 5 twice leaves 5, and 5·2^-2 is 1.25. For 0.1, N = 1 cannot be divided by 5, so
    // it is not exact.
    if (!std::isfinite(value)) return false;
    std::uint64_t n = 0;
    long e = 0;
    std::size_t i = 0;
    bool point = false;
    constexpr std::uint64_t limit = std::uint64_t{1} << 62;
    for (; i < digits.size() && (std::isdigit(static_cast<unsigned char>(digits[i])) || digits[i] == '.'); ++i) {
        if (digits[i] == '.') {
            point = true;
            continue;
        }
        // Checked before the multiplication, so that n * 10 + 9 stays within 64 bits.
        if (n > limit / 10) return false;
        n = n * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        if (point) --e;
    }
    if (i < digits.size()) {
        // The character skipped is the exponent's letter, the one thing that can end the loop
        // above in text that ReadDecimal has accepted.
        const std::string_view exponent = digits.substr(i + 1);
        long x = 0;
        std::size_t j = 0;
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) j = 1;
        for (; j < exponent.size(); ++j) {
            // Bounds x long before it could overflow; an exponent this large counts as one that
            // cannot be told.
            if (x > 100000) return false;
            x = x * 10 + (exponent[j] - '0');
        }
        e += negative ? -x : x;
    }
    // Zero is settled here because the loop after it would never end on n = 0.
    if (n == 0) return value == 0;
    while (n % 10 == 0) n /= 10, ++e;
    std::uint64_t m = n;
    if (e >= 0) {
        for (long k = 0; k < e; ++k) {
            if (m > limit / 5) return false;
            m *= 5;
        }
    } else {
        for (long k = 0; k < -e; ++k) {
            if (m % 5 != 0) return false;
            m /= 5;
        }
    }
    // Below 2^53 the conversion to double loses nothing. A larger m may still be exact, but the
    // answer is then false, the cautious one.
    if (m >= (std::uint64_t{1} << 53)) return false;
    const double mantissa = static_cast<double>(m);
    // Scaling back as well catches a value that lost bits among the subnormal numbers: there the
    // first comparison can hold between two equally rounded values, while the way back no longer
    // gives the mantissa.
    return std::ldexp(mantissa, static_cast<int>(e)) == value &&
           std::ldexp(value, static_cast<int>(-e)) == mantissa;
}

// One pass over one text. The grammar's methods each return the number of the node they built, or
// -1 once the error is set, and callers pass the -1 up at once. It holds references to the
// caller's strings, lists, program and error, so these must outlive it.
class Compiler {
public:
    Compiler(const std::string& text, const std::vector<std::string>& parameters,
             const std::vector<std::string>& inputs, const std::string& cut, Program& program, CompileError& error)
        : text_(text), parameters_(parameters), inputs_(inputs), cut_(cut), program_(program), error_(error) {}

    bool Run() {
        program_ = Program{};
        // The table indexes the nodes present when it is made, so it is made after the program is
        // emptied; otherwise it would hand out numbers of nodes that are gone.
        table_.emplace(program_);
        program_.parameters = parameters_;
        for (const std::string& name : parameters_)
            if (!ValidParameterName(name)) return false;
        // The cut input becomes Op::time and gets no number: with inputs t and x and the cut t, x
        // is input 0.
        for (const std::string& name : inputs_)
            if (name != cut_) program_.inputs.push_back(name);
        Skip();
        if (pos_ == text_.size()) return Fail(1, "an expression is expected");
        const int result = Sum();
        if (result < 0) return false;
        Skip();
        // Sum stops at the first thing that cannot continue it, so leftover text such as the b of
        // "a b" is noticed here.
        if (pos_ != text_.size())
            return Fail(Column(), "unexpected '" + Shown(text_, pos_) + "' after the end of the expression");
        program_.result = result;
        return true;
    }

private:
    // Counted in bytes; Describe converts it to characters.
    int Column() const { return static_cast<int>(pos_) + 1; }

    bool Fail(int column, const std::string& message) {
        // The first error is kept, since it is the one nearest the cause.
        if (!failed_) error_ = {column, message};
        failed_ = true;
        return false;
    }
    int FailNode(int column, const std::string& message) {
        Fail(column, message);
        return -1;
    }

    bool ValidParameterName(const std::string& name) {
        bool valid = !name.empty() && IdentifierStart(name[0]);
        for (char c : name) valid = valid && IdentifierPart(c);
        if (!valid) return Fail(0, "'" + name + "' is not a name for a parameter");
        if (name == "t" || name == "pi") return Fail(0, "'" + name + "' cannot name a parameter");
        for (const Function& f : functions)
            if (name == f.name) return Fail(0, "'" + name + "' is a function, not a parameter");
        // The name itself is in the list, so a count of 1 is the normal case.
        int count = 0;
        for (const std::string& other : parameters_) count += other == name;
        if (count > 1) return Fail(0, "parameter '" + name + "' is named twice");
        return true;
    }

    int Add(const Node& node) {
        const int id = table_->Add(node);
        // Checked after adding, so a node that was already there costs nothing towards the limit.
        // The error has no column because it concerns the whole expression.
        if (program_.nodes.size() > max_nodes)
            return FailNode(0, "more than " + std::to_string(max_nodes) + " operations");
        return id;
    }

    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    bool Accept(char c) {
        Skip();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // operand (('x' | 'y') operand)*, left to right.
    int LeftToRight(int (Compiler::*operand)(), char first, Op first_op, char second, Op second_op) {
        // A loop rather than recursion, so a - b - c becomes (a - b) - c and a long sum uses up no
        // nesting depth. A failed Add leaves left at -1, which ends the loop and is returned.
        int left = (this->*operand)();
        while (left >= 0) {
            Op op;
            if (Accept(first)) op = first_op;
            else if (Accept(second)) op = second_op;
            else break;
            const int right = (this->*operand)();
            if (right < 0) return -1;
            left = Add({op, left, right});
        }
        return left;
    }

    int Sum() { return LeftToRight(&Compiler::Product, '+', Op::add, '-', Op::sub); }
    int Product() { return LeftToRight(&Compiler::Unary, '*', Op::mul, '/', Op::div); }

    // One level deeper, at the current column; false (and the error set)
    // past the limit.
    bool Deeper() {
        // Callers lower depth_ again after the nested part returns. On failure here it stays
        // raised, which does no harm because the whole compilation is given up.
        if (++depth_ <= max_nesting) return true;
        return Fail(Column(), "nested more than " + std::to_string(max_nesting) + " deep");
    }

    int Unary() {
        // The minus is taken before the power, so -p^2 is -(p^2).
        if (Accept('-')) {
            if (!Deeper()) return -1;
            const int operand = Unary();
            --depth_;
            return operand < 0 ? -1 : Add({Op::neg, operand});
        }
        return Power();
    }

    int Power() {
        const int base = Primary();
        if (base < 0 || !Accept('^')) return base;
        Skip();
        const int column = Column();
        int power;
        if (const std::optional<double> whole = WholeExponent()) {
            // Tested before the cast to int, which would be undefined for an exponent such as
            // 1e300.
            if (std::fabs(*whole) > max_exponent)
                return FailNode(column, "a whole exponent of ^ is from -1000 to 1000");
            Node node{Op::pow, base};
            node.exponent = static_cast<int>(*whole);
            power = Add(node);
        } else {
            const int exponent = Exponent();
            if (exponent < 0) return -1;
            power = Add({Op::powr, base, exponent});
        }
        // Accept has already stepped past the second ^, hence the column less one.
        if (power >= 0 && Accept('^')) return FailNode(Column() - 1, "a ^ after a ^: write (a^b)^c or a^(b^c)");
        return power;
    }

    // A whole number written as the exponent, signed or not, in
    // parentheses or not (p^2, p^-2, p^(-2), p^2.0, p^0x10): its value,
    // the position past it. Anything else leaves the position as it was.
    std::optional<double> WholeExponent() {
        // The start is kept because only the whole pattern counts: in p^(2+1) the parenthesis and
        // the 2 are read, no ')' follows, and the position goes back for Exponent to read it all
        // again.
        const std::size_t start = pos_;
        const bool parenthesised = Accept('(');
        Skip();
        const bool negative = pos_ < text_.size() && text_[pos_] == '-';
        if (negative) {
            ++pos_;
            Skip();
        }
        double value = 0;
        int column = 0;
        std::string message;
        const bool number = pos_ < text_.size() &&
                            (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.') &&
                            ReadNumber(value, column, message);
        // An error from ReadNumber is dropped here; Exponent meets the same text again and reports
        // it. A fraction such as 0.5 fails the floor test and becomes the constant exponent of a
        // powr.
        if (number && (!parenthesised || Accept(')')) && value == std::floor(value)) return negative ? -value : value;
        pos_ = start;
        return std::nullopt;
    }

    // Any other exponent: a primary, minus signs before it.
    int Exponent() {
        // Takes a primary and not a power, which leaves the second ^ of p^q^r for Power to refuse.
        if (Accept('-')) {
            if (!Deeper()) return -1;
            const int operand = Exponent();
            --depth_;
            return operand < 0 ? -1 : Add({Op::neg, operand});
        }
        return Primary();
    }

    int Number() {
        double value = 0;
        int column = 0;
        std::string message;
        if (!ReadNumber(value, column, message)) return FailNode(column, message);
        Node node{Op::constant};
        node.value = value;
        // ReadNumber has just set exact_ for this very number; nothing may be read between the
        // two.
        node.exact = exact_;
        return Add(node);
    }

    // The number at the position, read without adding it: true with its
    // value and the position past it; false with where and why it is not one.
    bool ReadNumber(double& value, int& column, std::string& message) {
        column = Column();
        const std::size_t start = pos_;
        const bool hex = text_.compare(pos_, 2, "0x") == 0 || text_.compare(pos_, 2, "0X") == 0;
        if (hex) pos_ += 2;
        // In hexadecimal e is a digit, so 0x1e is 30 and the exponent's letter is p instead.
        auto digit = [&](char c) { return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0; };
        while (pos_ < text_.size() && (digit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
        if (pos_ < text_.size() && (hex ? (text_[pos_] == 'p' || text_[pos_] == 'P') : (text_[pos_] == 'e' || text_[pos_] == 'E'))) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        }
        const char* first = text_.data() + start + (hex ? 2 : 0);
        const char* last = text_.data() + pos_;
        const std::string_view digits(first, static_cast<std::size_t>(last - first));
        const bool read = hex ? floats::ReadHexDigits(digits, value) : floats::ReadDecimal(digits, value);
        // ExactDecimal relies on well-formed digits, so it runs after ReadDecimal has accepted
        // them. Hexadecimal numbers are left unmarked.
        exact_ = read && !hex && ExactDecimal(digits, value);
        // first equals last for a bare 0x, which has no digits at all.
        if (!read || first == last || !std::isfinite(value)) {
            message = "'" + text_.substr(start, pos_ - start) + "' is not a number";
            return false;
        }
        // Refuses 2p instead of reading it as a product; the column moves to the p.
        if (pos_ < text_.size() && IdentifierPart(text_[pos_])) {
            column = Column();
            message = "a number runs into a name: put an operator between them";
            return false;
        }
        return true;
    }

    std::string Known() const {
        std::string known;
        for (const std::string& p : parameters_) known += p + ", ";
        for (const std::string& input : inputs_) known += input + ", ";
        known += "pi";
        for (const Function& f : functions) known += std::string(", ") + f.name;
        return known;
    }

    int Primary() {
        Skip();
        if (pos_ == text_.size()) return FailNode(Column(), "the expression ends too soon");
        const char c = text_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return Number();
        if (c == '(') {
            ++pos_;
            if (!Deeper()) return -1;
            const int inner = Sum();
            --depth_;
            if (inner < 0) return -1;
            if (!Accept(')')) return FailNode(Column(), "a ')' is missing here");
            // Parentheses leave no node of their own, so (a) and a are the same node.
            return inner;
        }
        if (!IdentifierStart(c)) return FailNode(Column(), "unexpected '" + Shown(text_, pos_) + "'");
        const int column = Column();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IdentifierPart(text_[pos_])) ++pos_;
        const std::string name = text_.substr(start, pos_ - start);
        // A name is tried as an input, then as pi, then as a parameter and last as a function; the
        // first match decides.
        for (std::size_t i = 0; i < inputs_.size(); ++i) {
            if (name != inputs_[i]) continue;
            if (name == cut_) return Add({Op::time});
            Node node{Op::input};
            // The number is the place in the program's list, which lacks the cut input, and not
            // the place in inputs_.
            node.index = static_cast<int>(std::find(program_.inputs.begin(), program_.inputs.end(), name) -
                                          program_.inputs.begin());
            return Add(node);
        }
        if (name == "pi") {
            Node node{Op::constant};
            node.value = std::numbers::pi;  // nearest double: the proven step widens it
            return Add(node);
        }
        for (std::size_t i = 0; i < parameters_.size(); ++i)
            if (name == parameters_[i]) {
                Node node{Op::parameter};
                node.index = static_cast<int>(i);
                return Add(node);
            }
        for (const Function& f : functions) {
            if (name != f.name) continue;
            if (!Accept('('))
                return FailNode(Column(), "'" + name + "' takes its argument" + (f.arguments > 1 ? "s" : "") +
                                              " in parentheses");
            if (!Deeper()) return -1;
            // The arguments, separated by commas; where the first one too many begins.
            int arguments[2] = {-1, -1};
            int given = 0, surplus = 0;
            while (true) {
                const int argument = Sum();
                if (argument < 0) return -1;
                // Arguments beyond the second are parsed but not stored, so that the message can
                // give their true count.
                if (given < 2) arguments[given] = argument;
                ++given;
                Skip();
                const int comma = Column();
                if (!Accept(',')) break;
                // Marks the comma before the first argument too many: in sin(a, b) the only comma,
                // in min(a, b, c) the second.
                if (given == f.arguments) surplus = comma;
            }
            --depth_;
            const int close = Column();
            if (!Accept(')')) return FailNode(close, "a ')' is missing here");
            if (given != f.arguments) {
                const std::string takes = "'" + name + "' takes " + std::to_string(f.arguments) + " argument" +
                                          (f.arguments > 1 ? "s" : "") + ", not " + std::to_string(given);
                // With too few arguments the column is that of the closing parenthesis, where the
                // missing one would stand.
                return FailNode(given > f.arguments ? surplus : close, takes);
            }
            // A second operand of -1 means none; the passes over the nodes test for it before they
            // index.
            return Add({f.op, arguments[0], f.arguments > 1 ? arguments[1] : -1});
        }
        return FailNode(column, "unknown name '" + name + "' (known: " + Known() + ")");
    }

    const std::string& text_;
    const std::vector<std::string>& parameters_;
    const std::vector<std::string>& inputs_;
    const std::string& cut_;
    Program& program_;
    CompileError& error_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool failed_ = false;
    bool exact_ = false;  // the number last read is its text exactly
    std::optional<NodeTable> table_;  // over the program once it is emptied
};

}  // namespace

bool HasInputs(const Program& program) {
    // t does not count, being Op::time.
    return std::any_of(program.nodes.begin(), program.nodes.end(), [](const Node& n) { return n.op == Op::input; });
}

bool Compile(const std::string& text, const std::vector<std::string>& parameters, Program& program,
             CompileError& error) {
    static const std::vector<std::string> time{"t"};
    return Compile(text, parameters, time, program, error);
}

bool Compile(const std::string& text, const std::vector<std::string>& parameters,
             const std::vector<std::string>& inputs, Program& program, CompileError& error, const std::string& cut) {
    if (!Compiler(text, parameters, inputs, cut, program, error).Run()) return false;
    // This may add nodes, so it has to come before the arrays below, which hold one entry a node.
    if (!HasInputs(program) && !AddEquivalentForms(program)) {
        error = {0, "more than " + std::to_string(max_nodes) +
                        " operations with the forms that keep its sum of exponentials finite"};
        return false;
    }
    // Marks the nodes whose value depends on a parameter, t or an input; 2 * pi stays 0. One pass
    // is enough because the operands of a node are marked before it.
    program.varies.assign(program.nodes.size(), 0);
    for (std::size_t i = 0; i < program.nodes.size(); ++i) {
        const Node& n = program.nodes[i];
        const auto operand = [&](int k) { return k >= 0 && program.varies[static_cast<std::size_t>(k)] != 0; };
        program.varies[i] =
            n.op == Op::parameter || n.op == Op::time || n.op == Op::input || operand(n.a) || operand(n.b);
    }
    std::vector<std::uint8_t> has_t(program.nodes.size(), 0);
    program.kept_slot.assign(program.nodes.size(), -1);
    for (std::size_t i = 0; i < program.nodes.size(); ++i) {
        const Node& n = program.nodes[i];
        const auto operand = [&](int k) { return k >= 0 && has_t[static_cast<std::size_t>(k)] != 0; };
        has_t[i] = n.op == Op::time || n.op == Op::input || operand(n.a) || operand(n.b);
        // A slot goes to each computed node that depends on parameters but on neither t nor an
        // input, as its value is the same for every row. In sqrt(p) * t the square root gets slot
        // 0, while p, t and the product keep -1.
        if (program.varies[i] != 0 && has_t[i] == 0 && n.op != Op::parameter) program.kept_slot[i] = program.kept_count++;
    }
    return true;
}

std::string Describe(const std::string& text, const CompileError& error) {
    if (error.column <= 0) return error.message;
    // The text shown a character at a time, control bytes and broken
    // sequences escaped, and the caret under the character of the column.
    std::string shown;
    std::size_t before = 0;  // characters shown before the column
    const std::size_t at = static_cast<std::size_t>(error.column - 1);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::string c = Shown(text, pos);
        // An escaped byte takes four places on the screen and a whole character is counted as one,
        // however many bytes it has. In "é + $" the $ is at byte column 6, but four characters
        // stand before it, so the message says column 5.
        if (pos < at) before += c.size() > 1 && c[0] == '\\' ? c.size() : 1;
        shown += c;
        // Steps at least one byte, or a broken sequence of length 0 would hold the loop in place.
        pos += std::max<std::size_t>(1, Utf8Length(text, pos));
    }
    if (at >= text.size()) before += at - text.size();
    return "column " + std::to_string(before + 1) + ": " + error.message + "\n  " + shown + "\n  " +
           std::string(before, ' ') + "^";
}

double Evaluate(const Program& program, const std::vector<double>& parameters, double t) {
    // Passes no inputs, so a program with an Op::input node throws out_of_range from the at()
    // below.
    return Evaluate(program, parameters, t, {});
}

double Evaluate(const Program& program, const std::vector<double>& parameters, double t,
                const std::vector<double>& inputs) {
    // One value a node, filled from front to back, so both operands are ready when a node is
    // reached. This is ordinary rounded arithmetic, not an enclosure.
    std::vector<double> v(program.nodes.size());
    for (std::size_t i = 0; i < program.nodes.size(); ++i) {
        const Node& n = program.nodes[i];
        const double a = n.a >= 0 ? v[static_cast<std::size_t>(n.a)] : 0;
        const double b = n.b >= 0 ? v[static_cast<std::size_t>(n.b)] : 0;
        switch (n.op) {
            case Op::constant: v[i] = n.value; break;
            case Op::parameter: v[i] = parameters[static_cast<std::size_t>(n.index)]; break;
            case Op::time: v[i] = t; break;
            case Op::input: v[i] = inputs.at(static_cast<std::size_t>(n.index)); break;
            case Op::add: v[i] = a + b; break;
            case Op::sub: v[i] = a - b; break;
            case Op::mul: v[i] = a * b; break;
            case Op::div: v[i] = a / b; break;
            case Op::neg: v[i] = -a; break;
            case Op::pow: v[i] = floats::Pown(a, n.exponent); break;
            case Op::sqrt: v[i] = std::sqrt(a); break;
            case Op::exp: v[i] = floats::Exp(a); break;
            case Op::log: v[i] = floats::Log(a); break;
            case Op::sin: v[i] = floats::Sin(a); break;
            case Op::cos: v[i] = floats::Cos(a); break;
            case Op::atan: v[i] = floats::Atan(a); break;
            case Op::tanh: v[i] = floats::Tanh(a); break;
            case Op::abs: v[i] = std::fabs(a); break;
            case Op::tan: v[i] = floats::Tan(a); break;
            // The angle of the real point: 0 is one number whatever its
            // sign, so that atan2(0, x < 0) is pi.
            case Op::atan2: v[i] = floats::Atan2(a + 0.0, b + 0.0); break;
            // std::min(a, b) returns a when b is NaN, which would hide an undefined operand; a + b
            // is NaN whenever either is.
            case Op::min: v[i] = std::isnan(a) || std::isnan(b) ? a + b : std::min(a, b); break;
            case Op::max: v[i] = std::isnan(a) || std::isnan(b) ? a + b : std::max(a, b); break;
            // e^(b·ln a), defined for a > 0.
            case Op::powr:
                // A base of zero, below zero or NaN gives NaN, even for exponents such as 2 that
                // Op::pow accepts for such a base.
                v[i] = a > 0 ? floats::Exp(b * floats::Log(a)) : std::numeric_limits<double>::quiet_NaN();
                break;
        }
    }
    return program.result >= 0 ? v[static_cast<std::size_t>(program.result)] : 0;
}

}  // namespace model
