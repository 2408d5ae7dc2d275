/*
 * Turns the texts of --param and --model, and a table of measurements when there is one, into what
 * a paving request needs: parameter names, an initial box, compiled programs and rows. The
 * functions that can fail hand back a message that names the option or data file at fault, and an
 * empty optional stands for success. UseModel reads the parameter names from the request, so they
 * must be in place before it runs. It then takes one of two paths: a table of named quantities
 * becomes a quantity model, while plain times and outputs become a single program with rows.
 */
#include "run/option_rules.h"

#include "run/paving_request.h"

#include <algorithm>

#include "io/number_text.h"
#include "io/parameter_range.h"
#include "paving/measurements.h"

// Works in two modes. Without an own model the parameters are fixed as p1 and p2, and a text only
// narrows or moves one of them; with one, the texts themselves define the parameters and their
// order. An error return can leave `names` and `initial` partly filled, so callers should use them
// only on success.
std::optional<std::string> ReadParameters(const std::vector<std::string>& texts, bool own_model,
                                          std::vector<std::string>& names, std::vector<rigorous::Interval>& initial) {
    if (!own_model) {
        names = {"p1", "p2"};
        initial = {rigorous::Interval(-initial_bound, initial_bound), rigorous::Interval(-initial_bound, initial_bound)};
        for (const std::string& text : texts) {
            ParameterRange p;
            if (!ParseParameterRange(WithoutBlanks(text), p) || (p.name != "p1" && p.name != "p2"))
                return "--param '" + text + "': p1=LO,HI or p2=LO,HI with finite LO <= HI is accepted";
            // Parameters not mentioned keep the default range: "p2=0,3" alone gives p1 in
            // [-initial_bound, initial_bound] and p2 in [0, 3]. A parameter given twice takes its
            // last range here, whereas an own model refuses the repetition.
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
        // Names are compared after blanks are removed, so "a=0,1" and "a = 2,3" clash.
        for (const std::string& other : names)
            if (other == p.name) return "--param '" + text + "': " + p.name + " is given twice";
        // Both lists grow together, so index i means the same parameter in `names` and in the
        // initial box.
        names.push_back(p.name);
        initial.emplace_back(p.lo, p.hi);
    }
    // Checked after the loop, so a malformed or repeated text is reported before a wrong count. No
    // text at all is an error too.
    if (names.empty() || names.size() > static_cast<std::size_t>(model::max_parameters))
        return "--model: name 1 to " + std::to_string(model::max_parameters) + " parameters with --param NAME=LO,HI";
    return std::nullopt;
}

std::optional<std::string> EmptyModel(const std::string& text) {
    if (!WithoutBlanks(text).empty()) return std::nullopt;
    // The text is indented by two blanks and so is the caret, which puts the caret under column 1.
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

// `quantities` picks the compiler's overload: null compiles without a table's names, and `cut` is
// then not used.
std::variant<CompiledModel, std::string> Compiled(const std::vector<std::string>& texts,
                                                  const std::vector<std::string>& origins,
                                                  const std::vector<std::string>& names,
                                                  const std::vector<std::string>* quantities, const std::string& cut) {
    auto relations = std::make_shared<model::Relations>();
    model::RelationError error;
    const bool compiled = quantities == nullptr
                              ? model::CompileRelations(texts, names, *relations, error)
                              : model::CompileRelations(texts, names, *quantities, *relations, error, cut);
    if (!compiled) {
        const std::size_t r = error.relation;
        // `origins` may be shorter than `texts`; a relation without an origin is reported under
        // --model.
        return (r < origins.size() ? origins[r] : std::string("--model")) + ": " +
               model::Describe(texts[r], error.error);
    }
    CompiledModel model;
    // `program` is set just for a model whose only output is y, the case that plain time and
    // output rows can serve. UseModel takes its absence to mean that there is no such output to
    // compare with measurements.
    if (const model::Program* only = relations->OnlyOutput(); only != nullptr && relations->outputs[0].name == "y")
        model.program = relations->outputs[0].program;
    // This pointer shares ownership of the whole Relations object while pointing at its
    // constraints, so they stay alive without a copy even if `relations` is dropped.
    if (!relations->constraints.empty())
        model.constraints = std::shared_ptr<const std::vector<model::Constraint>>(relations, &relations->constraints);
    // Moved last, because the lines above still read through `relations`.
    model.relations = std::move(relations);
    return model;
}

}  // namespace

std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names) {
    return Compiled(texts, origins, names, nullptr, "t");
}

std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names,
                                                          const QuantityTable& table, const std::string& cut) {
    return Compiled(texts, origins, names, &table.names, cut);
}

// The columns may stand in either order: names {y, t} give t = 1 and y = 0. One row lacking either
// value makes the answer false, while a table with no rows passes.
bool IsTimeAndOutput(const QuantityTable& table) {
    const std::size_t t = table.Find("t"), y = table.Find("y");
    if (table.names.size() != 2 || t >= 2 || y >= 2) return false;
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        if (!table.Given(r, t) || !table.Given(r, y)) return false;
    return true;
}

// Needs both t and y among the names, since the indices found are used unchecked. UseModel gets
// here only once IsTimeAndOutput has held.
std::vector<MeasurementRow> RowsOf(const QuantityTable& table) {
    const std::size_t t = table.Find("t"), y = table.Find("y");
    std::vector<MeasurementRow> rows;
    rows.reserve(table.RowCount());
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        rows.push_back({table.lo[table.At(r, t)], table.hi[table.At(r, t)], table.lo[table.At(r, y)],
                        table.hi[table.At(r, y)]});
    return rows;
}

namespace {

// A quantity of the table that is also a parameter, in the words of
// `name` (the data file); nothing when there is none.
std::optional<std::string> ParameterClash(const QuantityTable& table, const std::string& name,
                                          const std::vector<std::string>& parameters) {
    for (const std::string& q : table.names)
        if (std::find(parameters.begin(), parameters.end(), q) != parameters.end())
            return name + ": " + q + " is both a quantity of the data and a parameter (--param " + q + ")";
    return std::nullopt;
}

// A table of named quantities and the relations over it as a request's
// model: its outputs over the table's rows. What is wrong otherwise, in
// the words of `name` (the data file): no output, a quantity that no
// relation uses, a row that measures no output or lacks an input that it
// reads, an --angle or --for-all of no such quantity.
std::optional<std::string> UseTable(const QuantityTable& table, const std::string& name, const CompiledModel& model,
                                    std::shared_ptr<const model::QuantityModel>& quantities,
                                    const MeasurementOptions& options) {
    // Stays null until the last step, so a failure never leaves a half-built model with the
    // caller.
    quantities = nullptr;
    const model::Relations& relations = *model.relations;
    if (relations.outputs.empty()) return name + ": no relation gives an output of the data (NAME = EXPR)";
    if (const std::vector<std::string> unused = model::UnusedQuantities(relations); !unused.empty()) {
        std::string list;
        for (const std::string& q : unused) list += (list.empty() ? "" : ", ") + q;
        return name + ": no relation reads or gives " + list + (unused.size() > 1 ? " (typos?)" : " (a typo?)");
    }
    auto made = std::make_shared<model::QuantityModel>();
    made->outputs = relations.outputs;
    made->inputs = relations.inputs;
    // A file's line joins its name ("FILE:12: ..."), a row of a table held
    // in memory follows it ("data: row 3: ...").
    if (std::optional<std::string> wrong = model::RowsOfTable(table, relations, made->rows))
        return name + (wrong->starts_with("row ") ? ": " : ":") + *wrong;
    model::OutputRows& rows = made->rows;
    // One flag for each output, in the order of the relations: with outputs x and a, "--angle a"
    // gives {0, 1}.
    rows.angle.assign(relations.outputs.size(), 0);
    for (const std::string& a : options.angles) {
        std::size_t k = 0;
        while (k < relations.outputs.size() && relations.outputs[k].name != a) ++k;
        if (k == relations.outputs.size()) return "--angle " + a + ": not an output of the model";
        rows.angle[k] = 1;
    }
    // By the programs' numbers of the inputs.
    const std::vector<std::string>& numbered = relations.outputs.front().program->inputs;
    rows.for_all.assign(numbered.size(), 0);
    for (const std::string& f : options.for_all) {
        const auto at = std::find(numbered.begin(), numbered.end(), f);
        if (at == numbered.end()) return "--for-all " + f + ": not an input of the data";
        rows.for_all[static_cast<std::size_t>(at - numbered.begin())] = 1;
    }
    // Published only after every check has passed.
    quantities = std::move(made);
    return std::nullopt;
}

}  // namespace

// Bounds are laid out row by row, t before y, so the y of the second row is at index 3 of `lo` and
// `hi`.
QuantityTable TableOf(MeasurementRows rows) {
    QuantityTable table;
    table.names = {"t", "y"};
    table.exact = {false, false};
    for (const MeasurementRow& m : rows) {
        table.lo.insert(table.lo.end(), {m.t1, m.y1});
        table.hi.insert(table.hi.end(), {m.t2, m.y2});
        table.lines.push_back(0);
    }
    return table;
}


// Clears the model fields first, so nothing of an earlier model survives, even when an error is
// returned.
std::optional<std::string> UseModel(PavingRequest& request, const std::vector<std::string>& texts,
                                    const std::vector<std::string>& origins, const QuantityTable* table,
                                    const std::string& data_name, const MeasurementOptions& options) {
    request.arithmetic = Arithmetic::proven;
    request.program = nullptr;
    request.constraints = nullptr;
    request.quantities = nullptr;
    // Angles and inputs met all over are a table's: the built-in one is
    // the quantities t and y.
    const bool told = !options.angles.empty() || !options.for_all.empty();
    // Declared outside the `if` because `table` may point into it until the function returns.
    std::optional<QuantityTable> rows_table;
    if (told && table == nullptr) table = &rows_table.emplace(TableOf(request.rows));
    // A complete table of t and y takes the plain path, unless an angle or for-all option is
    // given; a third quantity or a missing value makes it named.
    const bool named = table != nullptr && (told || !IsTimeAndOutput(*table));
    if (named)
        if (std::optional<std::string> clash = ParameterClash(*table, data_name, request.names)) return clash;
    // A time that must be met all over its window is an input like any other.
    const bool time_for_all = std::find(options.for_all.begin(), options.for_all.end(), "t") != options.for_all.end();
    // With t under --for-all, an empty `cut` is passed in place of "t".
    auto relations = named ? CompileRelations(texts, origins, request.names, *table, time_for_all ? "" : "t")
                           : CompileRelations(texts, origins, request.names);
    if (std::string* error = std::get_if<std::string>(&relations)) return std::move(*error);
    const CompiledModel& compiled = std::get<CompiledModel>(relations);
    request.constraints = compiled.constraints;
    if (named) {
        if (std::optional<std::string> wrong =
                UseTable(*table, data_name, compiled, request.quantities, options))
            return wrong;
        // The request's rows come from the quantity model, so both describe the same measurements.
        request.rows = request.quantities->rows.rows;
        return std::nullopt;
    }
    request.program = compiled.program;
    // With a program but no table, the rows already in the request are kept.
    if (table != nullptr) request.rows = RowsOf(*table);
    // Constraints alone are a set of their own: without data, no rows.
    else if (request.program == nullptr) request.rows.clear();
    return std::nullopt;
}
