#include "run/option_rules.h"

#include "io/number_text.h"
#include "io/parameter_range.h"
#include "paving/measurements.h"

std::optional<std::string> ReadParameters(const std::vector<std::string>& texts, bool own_model,
                                          std::vector<std::string>& names, std::vector<rigorous::Interval>& initial) {
    if (!own_model) {
        names = {"p1", "p2"};
        initial = {rigorous::Interval(-initial_bound, initial_bound), rigorous::Interval(-initial_bound, initial_bound)};
        for (const std::string& text : texts) {
            ParameterRange p;
            if (!ParseParameterRange(WithoutBlanks(text), p) || (p.name != "p1" && p.name != "p2"))
                return "--param '" + text + "': p1=LO,HI or p2=LO,HI with finite LO <= HI is accepted";
            initial[p.name == "p1" ? 0 : 1] = rigorous::Interval(p.lo, p.hi);
        }
        return std::nullopt;
    }
    names.clear();
    initial.clear();
    for (const std::string& text : texts) {
        ParameterRange p;
        if (!ParseParameterRange(WithoutBlanks(text), p))
            return "--param '" + text + "': NAME=LO,HI with a name and finite LO <= HI is accepted";
        for (const std::string& other : names)
            if (other == p.name) return "--param '" + text + "': " + p.name + " is given twice";
        names.push_back(p.name);
        initial.emplace_back(p.lo, p.hi);
    }
    if (names.empty() || names.size() > static_cast<std::size_t>(model::max_parameters))
        return "--model: name 1 to " + std::to_string(model::max_parameters) + " parameters with --param NAME=LO,HI";
    return std::nullopt;
}

std::optional<std::string> EmptyModel(const std::string& text) {
    if (!WithoutBlanks(text).empty()) return std::nullopt;
    return "--model: column 1: an expression is expected\n  " + text + "\n  ^";
}

std::variant<std::shared_ptr<const model::Program>, std::string> CompileModel(const std::string& text,
                                                                              const std::vector<std::string>& names) {
    auto program = std::make_shared<model::Program>();
    model::CompileError error;
    if (!model::Compile(text, names, *program, error)) return "--model: " + model::Describe(text, error);
    return std::shared_ptr<const model::Program>(std::move(program));
}

std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names) {
    model::Relations relations;
    model::RelationError error;
    if (!model::CompileRelations(texts, names, relations, error)) {
        const std::size_t r = error.relation;
        return (r < origins.size() ? origins[r] : std::string("--model")) + ": " +
               model::Describe(texts[r], error.error);
    }
    CompiledModel compiled;
    compiled.program = std::move(relations.output);
    if (!relations.constraints.empty())
        compiled.constraints =
            std::make_shared<const std::vector<model::Constraint>>(std::move(relations.constraints));
    return compiled;
}

std::variant<CompiledModel, std::string> CompileModelText(const std::string& text,
                                                          const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    for (const model::RelationLine& line : model::RelationLines(text)) texts.push_back(line.text);
    return CompileRelations(texts, {}, names);
}
