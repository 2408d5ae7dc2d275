/*
 * Turns the texts of a model into compiled programs in two passes, since what an expression may
 * read depends on which quantities the other relations give. The first pass looks at text alone
 * and gathers the outputs; the data's remaining quantities become the inputs. The second splits
 * each text at its sign, takes it as an output or a constraint, and compiles it against that
 * settled list. The first error stops the work with its relation and 1-based column, and leaves
 * the result partly filled. Helpers cut a model into lines beforehand and look for unread
 * quantities afterwards.
 */
#include "model/relations.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace model {
namespace {

enum class Sign { none, at_most, equal, at_least };

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
// The cast matters: isalpha and isalnum are undefined for a negative char, which a byte outside
// ASCII can be.
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A text split at its one relation sign: the sides, each with the byte it
// starts at.
struct Split {
    Sign sign = Sign::none;
    std::string left, right;
    // Stays 0 when there is no sign, as the right side is then the whole text.
    std::size_t right_from = 0;
};

// Takes an offset from 0 and stores a column from 1. The result is false whatever is passed, so a
// caller can return it directly.
bool Fail(CompileError& error, std::size_t at, std::string message) {
    error = {static_cast<int>(at) + 1, std::move(message)};
    return false;
}

// For "a<=b" the sign is at 1 with length 2, so left is "a", right_from is 3 and right is "b". The
// scan goes on to the end of the text after a sign is found, so that a second one is refused.
bool SplitAtSign(const std::string& text, Split& split, CompileError& error) {
    std::size_t sign_at = 0, sign_length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=' && c != '<' && c != '>') continue;
        const bool two = (c == '<' || c == '>') && i + 1 < text.size() && text[i + 1] == '=';
        // A lone < or > stops here, so "a=<b" fails at its second sign character with this
        // message, before the count of signs is looked at.
        if (!two && c != '=') return Fail(error, i, std::string(c == '<' ? "<=" : ">=") + " is expected: a paving is of closed sets");
        if (split.sign != Sign::none)
            return Fail(error, i, "a relation has one sign (=, <= or >=): this is a second one");
        split.sign = c == '=' ? Sign::equal : c == '<' ? Sign::at_most : Sign::at_least;
        sign_at = i;
        sign_length = two ? 2 : 1;
        // Steps over the = of <= or >=, which would otherwise count as a second sign.
        if (two) ++i;
    }
    if (split.sign == Sign::none) {
        split.right = text;
        return true;
    }
    split.left = text.substr(0, sign_at);
    split.right_from = sign_at + sign_length;
    split.right = text.substr(split.right_from);
    return true;
}

// The name a side is, when it is a name alone; empty otherwise.
std::string NameAlone(const std::string& side) {
    std::size_t from = 0, to = side.size();
    while (from < to && Blank(side[from])) ++from;
    while (to > from && Blank(side[to - 1])) --to;
    // The emptiness test comes first, so a blank side is never indexed. " k1 " gives "k1", while
    // "2a", "a b" and "a+b" give nothing.
    if (from == to || !NameStart(side[from])) return {};
    for (std::size_t i = from; i < to; ++i)
        if (!NamePart(side[i])) return {};
    return side.substr(from, to - from);
}

// The byte at which `name` first stands as a name of its own in `text`
// (not inside a longer name or a number such as 0x1p-3); npos when it
// does not.
std::size_t NameAt(const std::string& text, const std::string& name) {
    // Walks token by token, so a match can only begin where a name begins. Looking for e in
    // "2e-3*e" passes over the number 2e-3 as a whole and returns 5.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
            // A number, its exponent's sign with it.
            ++i;
            // A sign belongs to the number only right after an exponent letter: "2e-3" is one
            // token, but "2-3" ends at the minus.
            while (i < text.size() && (NamePart(text[i]) || text[i] == '.' ||
                                       ((text[i] == '+' || text[i] == '-') &&
                                        std::string("eEpP").find(text[i - 1]) != std::string::npos)))
                ++i;
        } else if (NameStart(c)) {
            const std::size_t from = i;
            while (i < text.size() && NamePart(text[i])) ++i;
            if (text.compare(from, i - from, name) == 0 && i - from == name.size()) return from;
        } else {
            ++i;
        }
    }
    return std::string::npos;
}

bool UsesInput(const Program& program) {
    return std::any_of(program.nodes.begin(), program.nodes.end(),
                       [](const Node& n) { return n.op == Op::time || n.op == Op::input; });
}

// The first of the inputs that stands as a name in the side.
std::size_t FirstInputAt(const std::string& side, const std::vector<std::string>& inputs, std::string& which) {
    // npos is the largest size_t, so the first name found replaces it and later ones only when
    // further left. When none is found the result is 0, the start of the side, and `which` is left
    // as it was.
    std::size_t first = std::string::npos;
    for (const std::string& input : inputs)
        if (const std::size_t at = NameAt(side, input); at < first) {
            first = at;
            which = input;
        }
    return first == std::string::npos ? 0 : first;
}

// The output a relation gives, by its text alone: NAME for NAME = EXPR
// when NAME is a quantity, y for EXPR alone; empty for a constraint.
std::string OutputNamed(const std::string& text, const std::vector<std::string>& parameters,
                        const std::vector<std::string>& quantities) {
    Split split;
    CompileError ignored;
    // The error is dropped here because the second pass splits the same text again and reports it.
    if (!SplitAtSign(text.substr(0, text.find('#')), split, ignored)) return {};
    if (split.sign == Sign::none) return "y";
    if (split.sign != Sign::equal) return {};
    const std::string named = NameAlone(split.left);
    const bool quantity = std::find(quantities.begin(), quantities.end(), named) != quantities.end();
    const bool parameter = std::find(parameters.begin(), parameters.end(), named) != parameters.end();
    // A name that is both a parameter and a quantity counts as the parameter, so its relation is a
    // constraint and gives no output.
    return quantity && !parameter ? named : std::string();
}

std::string Listed(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// One side compiled on its own, its errors at their column in the whole
// relation.
bool CompileSide(const std::string& side, std::size_t from, const std::vector<std::string>& parameters,
                 const std::vector<std::string>& inputs, const std::string& cut, Program& program,
                 CompileError& error) {
    if (Compile(side, parameters, inputs, program, error, cut)) return true;
    // The compiler counts columns from the start of the side. In "y = a*" the right side starts at
    // byte 3, so an error at its column 2 is moved to column 5.
    error.column += static_cast<int>(from);
    return false;
}

}  // namespace

std::vector<RelationLine> RelationLines(const std::string& text) {
    std::vector<RelationLine> lines;
    std::size_t from = 0;
    // The number goes up for blank and comment lines too, so it stays that of the line in the
    // whole text. The bound is <= so that a last line without a newline is handled; from then
    // becomes size + 1 and ends the loop.
    for (int number = 1; from <= text.size(); ++number) {
        std::size_t to = text.find('\n', from);
        if (to == std::string::npos) to = text.size();
        std::string line = text.substr(from, to - from);
        const std::string kept = line.substr(0, line.find('#'));
        // Only the test ignores the comment: the line is stored with it.
        if (std::any_of(kept.begin(), kept.end(), [](char c) { return !Blank(c); }))
            lines.push_back({number, std::move(line)});
        from = to + 1;
    }
    return lines;
}

namespace {

// `outputs`: those the data give, whatever the relations say (y of a
// table of t and y).
bool CompileOver(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                 const std::vector<std::string>& quantities, std::vector<std::string> outputs, Relations& relations,
                 RelationError& error, const std::string& cut) {
    relations = {};
    relations.cut = cut;
    // A table of named quantities, rather than one whose output is y.
    const bool named = outputs.empty();
    // The outputs first: what is not one is an input that expressions read.
    for (const std::string& text : texts) {
        // This string hides the flag of the same name for the length of the loop body.
        const std::string named = OutputNamed(text, parameters, quantities);
        // EXPR alone names y, which the data may lack.
        if (!named.empty() && named != "t" && std::find(quantities.begin(), quantities.end(), named) != quantities.end() &&
            std::find(outputs.begin(), outputs.end(), named) == outputs.end())
            outputs.push_back(named);
    }
    // Those the data hold, or y as the messages name it.
    std::vector<std::string> named_outputs = outputs;
    // Serves the messages only. The inputs are worked out from `outputs` itself, without this
    // stand-by y.
    if (named_outputs.empty()) named_outputs.push_back("y");
    for (const std::string& q : quantities)
        if (std::find(outputs.begin(), outputs.end(), q) == outputs.end()) relations.inputs.push_back(q);
    const std::vector<std::string>& inputs = relations.inputs;
    for (std::size_t r = 0; r < texts.size(); ++r) {
        // Set before anything can fail, so that an error from any step below names the right
        // relation.
        error.relation = r;
        // A comment ends the line.
        const std::string text = texts[r].substr(0, texts[r].find('#'));
        Split split;
        if (!SplitAtSign(text, split, error.error)) return false;
        const std::string alone = split.sign == Sign::equal ? NameAlone(split.left) : std::string();
        const bool parameter = std::find(parameters.begin(), parameters.end(), alone) != parameters.end();
        // With k a parameter, "y = k*t" is an output while "k = 2" and "k+1 = 3" are constraints.
        // An unknown name alone on the left also comes in here, to be refused by name below.
        if (split.sign == Sign::none || (!alone.empty() && !parameter && alone != "pi")) {
            // An output: NAME = EXPR, or EXPR alone (y).
            const std::string output = split.sign == Sign::none ? "y" : alone;
            const std::size_t at = split.sign == Sign::none ? 0 : NameAt(split.left, alone);
            // The first pass made an output of every other quantity given this way, so t is the
            // one name that can end here.
            if (std::find(inputs.begin(), inputs.end(), output) != inputs.end())
                return Fail(error.error, at, output + " is an input of the data: an output (" + Listed(named_outputs) +
                                                 ") or a constraint of the parameters is expected");
            if (std::find(outputs.begin(), outputs.end(), output) == outputs.end())
                return Fail(error.error, at,
                            output + (named ? " is neither a quantity of the data (" + Listed(quantities)
                                            : " is neither an output of the data (" + Listed(named_outputs)) +
                                ") nor a parameter (" + Listed(parameters) + ")");
            // The first pass keeps a repeated name once without complaint, so a second definition
            // is caught here, against the outputs already compiled.
            if (std::any_of(relations.outputs.begin(), relations.outputs.end(),
                            [&](const Output& o) { return o.name == output; }))
                return Fail(error.error, at, output + " is given by an earlier relation");
            auto program = std::make_shared<Program>();
            if (!CompileSide(split.right, split.right_from, parameters, inputs, cut, *program, error.error))
                return false;
            relations.outputs.push_back({output, std::move(program)});
            continue;
        }
        Constraint c;
        c.text = texts[r];
        const std::pair<const std::string*, std::size_t> sides[] = {{&split.left, 0},
                                                                   {&split.right, split.right_from}};
        // Each side is compiled alone first so that its errors get their true column, which the
        // joined text below would shift. The program is overwritten each time, and in the end by
        // the difference.
        for (const auto& [side, from] : sides) {
            if (!CompileSide(*side, from, parameters, inputs, cut, c.program, error.error)) return false;
            std::string which;
            // Only places and words the message; whether an input is used is decided on the
            // compiled nodes.
            const std::size_t at = FirstInputAt(*side, inputs, which);
            if (UsesInput(c.program))
                return Fail(error.error, from + at,
                            which + " is an input of the data: a constraint is of the parameters alone");
        }
        // The two sides as one difference; each compiled above, so is it.
        if (!Compile("(" + split.left + ")-(" + split.right + ")", parameters, inputs, c.program, error.error, cut))
            return false;
        // "a + 1 <= 3" is compiled as "(a + 1)-(3)" and held in [-inf, 0], which allows a up to 2.
        // The parentheses keep the minus over the whole right side.
        constexpr double infinity = std::numeric_limits<double>::infinity();
        c.lo = split.sign == Sign::at_most ? -infinity : 0;
        c.hi = split.sign == Sign::at_least ? infinity : 0;
        relations.constraints.push_back(std::move(c));
    }
    return true;
}

}  // namespace

bool CompileRelations(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                      Relations& relations, RelationError& error) {
    // y is given as an output from the start, so it is not an input even when the texts hold only
    // constraints.
    return CompileOver(texts, parameters, {"t", "y"}, {"y"}, relations, error, "t");
}

bool CompileRelations(const std::vector<std::string>& texts, const std::vector<std::string>& parameters,
                      const std::vector<std::string>& quantities, Relations& relations, RelationError& error,
                      const std::string& cut) {
    // With no outputs given beforehand, the texts alone decide which quantities are outputs.
    return CompileOver(texts, parameters, quantities, {}, relations, error, cut);
}

std::vector<std::string> UnusedQuantities(const Relations& relations) {
    std::vector<std::string> unused;
    // Outputs are not among the inputs, and constraints cannot read any, so only the programs of
    // the outputs are searched. With constraints alone, every input but t is returned.
    for (std::size_t i = 0; i < relations.inputs.size(); ++i) {
        const std::string& name = relations.inputs[i];
        if (name == "t") continue;
        bool read = false;
        for (const Output& o : relations.outputs) {
            const auto number = std::find(o.program->inputs.begin(), o.program->inputs.end(), name);
            // Input nodes hold a position in their own program's list, so it is looked up for each
            // program. A name missing there gives the list's size, one past the last valid
            // position.
            const int index = static_cast<int>(number - o.program->inputs.begin());
            read = read || std::any_of(o.program->nodes.begin(), o.program->nodes.end(),
                                       [&](const Node& n) { return n.op == Op::input && n.index == index; });
        }
        if (!read) unused.push_back(name);
    }
    return unused;
}

}  // namespace model
