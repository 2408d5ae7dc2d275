#include "explorer/control_request.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "io/number_text.h"
#include "io/parameter_range.h"
#include "model/program.h"

namespace explorer {
namespace {

// The numbers of the data files: decimals with a point, or hex floats. A
// cell that holds no number is named by its column; the rows, once read,
// are measurements as every door takes them.
bool ReadRows(const ControlTexts& c, PavingRequest& r, std::string& error) {
    for (std::size_t i = 0; i < c.table.size(); ++i) {
        double v[4];
        for (std::size_t k = 0; k < 4; ++k)
            if (!ParseNumber(WithoutBlanks(c.table[i][k]), v[k])) {
                error = "row " + std::to_string(i + 1) + ", column " + std::to_string(k + 1) + ": not a finite number";
                return false;
            }
        r.rows.push_back({v[0], v[1], v[2], v[3]});
    }
    if (const std::optional<std::string> fault = MeasurementsFault(r.rows)) error = *fault;
    return error.empty();
}

bool ReadBox(const ControlTexts& c, PavingRequest& r, std::string& error) {
    // Separated by spaces, as many as one likes.
    for (std::size_t start = 0, end; start < c.box.size(); start = end + 1) {
        // Without a further space, find gives npos and min cuts it to the text's end, which also
        // ends the loop. In "p1=0,1  p2=0,1" the second space yields an empty piece, skipped
        // below.
        end = std::min(c.box.find(' ', start), c.box.size());
        const std::string text = c.box.substr(start, end - start);
        if (text.empty()) continue;
        ParameterRange p;
        if (!ParseParameterRange(text, p) || p.name == "t") {
            error = "initial box: '" + text + "' is not NAME=LO,HI with LO <= HI";
            return false;
        }
        r.names.push_back(p.name);
        r.initial.emplace_back(p.lo, p.hi);
    }
    return true;
}

bool ReadModel(const ControlTexts& c, PavingRequest& r, std::string& error) {
    const std::string model(WithoutBlanks(c.model));
    if (!ModelOfOnesOwn(model)) {
        if (r.names == std::vector<std::string>{"p1", "p2"}) return true;
        error = "initial box: the built-in model takes p1 and p2";
        return false;
    }
    if (r.names.empty() || r.names.size() > static_cast<std::size_t>(model::max_parameters)) {
        error = "initial box: name 1 to " + std::to_string(model::max_parameters) + " parameters";
        return false;
    }
    auto program = std::make_shared<model::Program>();
    model::CompileError compile_error;
    if (!model::Compile(model, r.names, *program, compile_error)) {
        const std::string described = model::Describe(model, compile_error);
        error = "model: " + described.substr(0, described.find('\n'));
        return false;
    }
    r.program = std::move(program);
    r.arithmetic = Arithmetic::proven;
    r.time_pieces = c.time_pieces;
    return true;
}

}  // namespace

bool ModelOfOnesOwn(const std::string& model) { return !WithoutBlanks(model).empty(); }

std::optional<PavingRequest> RequestOf(const ControlTexts& c, std::string& error) {
    PavingRequest r;
    // Filled from the controls, not the built-in problem's.
    r.rows.clear();
    r.names.clear();
    r.initial.clear();
    r.arithmetic = c.proven ? Arithmetic::proven : Arithmetic::estimated;
    r.epsilon = c.epsilon;
    if (!ReadRows(c, r, error) || !ReadBox(c, r, error) || !ReadModel(c, r, error)) return std::nullopt;
    r.outliers = IsProven(r) ? std::min(c.outliers, static_cast<int>(r.rows.size()) - 1) : 0;
    // What the controls cannot rule out themselves, such as a name given twice.
    if (const std::optional<std::string> wrong = Validate(r)) {
        error = *wrong;
        return std::nullopt;
    }
    return r;
}

}  // namespace explorer
