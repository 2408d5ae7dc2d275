#include "run/option_rules.h"

#include "run/paving_request.h"

#include <algorithm>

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

namespace {

std::variant<CompiledModel, std::string> Compiled(const std::vector<std::string>& texts,
                                                  const std::vector<std::string>& origins,
                                                  const std::vector<std::string>& names,
                                                  const std::vector<std::string>* quantities) {
    auto relations = std::make_shared<model::Relations>();
    model::RelationError error;
    const bool compiled = quantities == nullptr ? model::CompileRelations(texts, names, *relations, error)
                                                : model::CompileRelations(texts, names, *quantities, *relations, error);
    if (!compiled) {
        const std::size_t r = error.relation;
        return (r < origins.size() ? origins[r] : std::string("--model")) + ": " +
               model::Describe(texts[r], error.error);
    }
    CompiledModel model;
    if (const model::Program* only = relations->OnlyOutput(); only != nullptr && relations->outputs[0].name == "y")
        model.program = relations->outputs[0].program;
    if (!relations->constraints.empty())
        model.constraints = std::shared_ptr<const std::vector<model::Constraint>>(relations, &relations->constraints);
    model.relations = std::move(relations);
    return model;
}

}  // namespace

std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names) {
    return Compiled(texts, origins, names, nullptr);
}

std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names,
                                                          const QuantityTable& table) {
    if (IsTimeAndOutput(table)) return Compiled(texts, origins, names, nullptr);
    return Compiled(texts, origins, names, &table.names);
}

bool IsTimeAndOutput(const QuantityTable& table) {
    const std::size_t t = table.Find("t"), y = table.Find("y");
    if (table.names.size() != 2 || t >= 2 || y >= 2) return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        if (!table.Given(r, t) || !table.Given(r, y)) return false;
    return true;
}

std::vector<MeasurementRow> RowsOf(const QuantityTable& table) {
    const std::size_t t = table.Find("t"), y = table.Find("y");
    std::vector<MeasurementRow> rows;
    rows.reserve(table.RowCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        rows.push_back({table.lo[table.At(r, t)], table.hi[table.At(r, t)], table.lo[table.At(r, y)],
                        table.hi[table.At(r, y)]});
    return rows;
}

std::optional<std::string> ParameterClash(const QuantityTable& table, const std::string& name,
                                          const std::vector<std::string>& parameters) {
    for (const std::string& q : table.names)
        if (std::find(parameters.begin(), parameters.end(), q) != parameters.end())
            return name + ": " + q + " is both a quantity of the data and a parameter (--param " + q + ")";
    return std::nullopt;
}

std::optional<std::string> UseTable(const QuantityTable& table, const std::string& name, const CompiledModel& model,
                                    const std::vector<std::string>& parameters,
                                    std::shared_ptr<const model::QuantityModel>& quantities) {
    quantities = nullptr;
    if (std::optional<std::string> clash = ParameterClash(table, name, parameters)) return clash;
    const model::Relations& relations = *model.relations;
    if (relations.outputs.empty()) return name + ": no relation gives an output of the data (NAME = EXPR)";
    if (const std::vector<std::string> unused = model::UnusedQuantities(relations); !unused.empty()) {
        std::string list;
        for (const std::string& q : unused) list += (list.empty() ? "" : ", ") + q;
        return name + ": no relation reads or gives " + list + (unused.size() > 1 ? " (typos?)" : " (a typo?)");
    }
    if (relations.outputs.empty()) return std::nullopt;
    auto made = std::make_shared<model::QuantityModel>();
    made->outputs = relations.outputs;
    made->inputs = relations.inputs;
    if (std::optional<std::string> wrong = model::RowsOfTable(table, relations, made->rows))
        return name + ":" + *wrong;
    quantities = std::move(made);
    return std::nullopt;
}


std::optional<std::string> UseModel(PavingRequest& request, const std::vector<std::string>& texts,
                                    const std::vector<std::string>& origins, const QuantityTable* table,
                                    const std::string& data_name) {
    request.arithmetic = Arithmetic::proven;
    request.program = nullptr;
    request.constraints = nullptr;
    request.quantities = nullptr;
    const bool named = table != nullptr && !IsTimeAndOutput(*table);
    if (named)
        if (std::optional<std::string> clash = ParameterClash(*table, data_name, request.names)) return clash;
    auto relations = named ? CompileRelations(texts, origins, request.names, *table)
                           : CompileRelations(texts, origins, request.names);
    if (std::string* error = std::get_if<std::string>(&relations)) return std::move(*error);
    const CompiledModel& compiled = std::get<CompiledModel>(relations);
    request.constraints = compiled.constraints;
    if (named) {
        if (std::optional<std::string> wrong = UseTable(*table, data_name, compiled, request.names, request.quantities))
            return wrong;
        request.rows = request.quantities->rows.rows;
        return std::nullopt;
    }
    request.program = compiled.program;
    if (table != nullptr) request.rows = RowsOf(*table);
    // Constraints alone are a set of their own: without data, no rows.
    else if (request.program == nullptr) request.rows.clear();
    return std::nullopt;
}
