#include "web/engine/web_request.h"

#include <memory>

#include "io/number_text.h"
#include "io/parameter_range.h"
#include "model/program.h"

namespace {

// sivia-cli's rule: without a model, --param names p1 or p2.
std::optional<std::string> BuiltInRanges(const WebRequest& web, PavingRequest& request) {
    for (const std::string& text : web.params) {
        ParameterRange p;
        if (!ParseParameterRange(WithoutBlanks(text), p) || (p.name != "p1" && p.name != "p2"))
            return "--param '" + text + "': p1=LO,HI or p2=LO,HI with finite LO <= HI is accepted";
        request.initial[p.name == "p1" ? 0 : 1] = rigorous::Interval(p.lo, p.hi);
    }
    if (web.time_pieces) return std::string("--time-pieces: only with --model");
    return std::nullopt;
}

std::optional<std::string> ModelOf(const WebRequest& web, PavingRequest& request) {
    request.names.clear();
    request.initial.clear();
    if (WithoutBlanks(*web.model).empty()) return "--model: column 1: an expression is expected\n  " + *web.model + "\n  ^";
    for (const std::string& text : web.params) {
        ParameterRange p;
        if (!ParseParameterRange(WithoutBlanks(text), p))
            return "--param '" + text + "': NAME=LO,HI with a name and finite LO <= HI is accepted";
        for (const std::string& other : request.names)
            if (other == p.name) return "--param '" + text + "': " + p.name + " is given twice";
        request.names.push_back(p.name);
        request.initial.emplace_back(p.lo, p.hi);
    }
    if (request.names.empty() || request.names.size() > static_cast<std::size_t>(model::max_parameters))
        return "--model: name 1 to " + std::to_string(model::max_parameters) + " parameters with --param NAME=LO,HI";
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    if (!model::Compile(*web.model, request.names, *program, error)) return "--model: " + model::Describe(*web.model, error);
    request.arithmetic = Arithmetic::proven;
    request.program = program;
    if (web.time_pieces) request.time_pieces = *web.time_pieces;
    return std::nullopt;
}

}  // namespace

std::variant<PavingRequest, std::string> PavingRequestOf(const WebRequest& web) {
    PavingRequest request;
    request.epsilon = web.epsilon;
    request.arithmetic = web.rigorous ? Arithmetic::proven : Arithmetic::estimated;
    if (const std::optional<std::string> wrong = web.model ? ModelOf(web, request) : BuiltInRanges(web, request))
        return *wrong;
    if (web.outliers > 0 && !IsProven(request))
        return std::string("--outliers: only the proven paving (--rigorous) can leave measurements out");
    request.outliers = web.outliers;
    if (web.rows) request.rows = *web.rows;
    request.max_boxes = web.max_boxes;
    if (const std::optional<std::string> wrong = Validate(request)) return *wrong;
    return request;
}
