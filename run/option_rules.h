#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/output_rows.h"
#include "model/program.h"
#include "paving/measurements.h"
#include "paving/quantities.h"
#include "model/relations.h"
#include "rigorous/interval.h"

// The rules of the options that shape a paving, written once for every
// door that takes them as text (sivia-cli's command line, the page's Node
// entry), each with its message in sivia-cli's words.

// The initial box from the texts of --param (NAME=LO,HI, blanks around it
// allowed): without a model of one's own, p1 and p2 over the built-in box
// unless given; with one, every name in the order given, 1 to
// model::max_parameters of them, each once. Nothing when they are right.
std::optional<std::string> ReadParameters(const std::vector<std::string>& texts, bool own_model,
                                          std::vector<std::string>& names, std::vector<rigorous::Interval>& initial);

// A model's text that is only blanks, in the compiler's column-and-caret
// form; nothing for any other text (the compiler judges it).
std::optional<std::string> EmptyModel(const std::string& text);

// The model's text compiled over the parameters' names, or what is wrong
// with it ("--model: ..." with its column and caret).
std::variant<std::shared_ptr<const model::Program>, std::string> CompileModel(const std::string& text,
                                                                              const std::vector<std::string>& names);

// A model of relations: its output's program (null when there is none) and
// its constraints (null when there are none).
struct CompiledModel {
    std::shared_ptr<const model::Program> program;
    std::shared_ptr<const std::vector<model::Constraint>> constraints;
    std::shared_ptr<const model::Relations> relations;  // all of them
};

// The relations compiled over the parameters' names, or what is wrong with
// the first wrong one, named by where it came from (`origins`, one a text:
// "--model", "--model 2", "FILE:LINE") with its column and caret.
std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names);
// The same over a table's quantities, `cut` the input whose windows are
// cut into pieces (none when empty).
std::variant<CompiledModel, std::string> CompileRelations(const std::vector<std::string>& texts,
                                                          const std::vector<std::string>& origins,
                                                          const std::vector<std::string>& names,
                                                          const QuantityTable& table, const std::string& cut = "t");

// How a table's measurements are met beyond their intervals: the outputs
// compared modulo a turn (--angle), the inputs met all over their
// intervals (--for-all) rather than at some value.
struct MeasurementOptions {
    std::vector<std::string> angles, for_all;
};

// Today's rows as a table of the quantities t and y.
QuantityTable TableOf(MeasurementRows rows);

// Whether a table is one of today's measurements: t and y alone, y on every
// row. Its relations are then compiled as over the built-in table, and it
// is read as MeasurementRow rows (unless measured with MeasurementOptions).
bool IsTimeAndOutput(const QuantityTable& table);
std::vector<MeasurementRow> RowsOf(const QuantityTable& table);

struct PavingRequest;

// A model of one's own as every door takes it: the relations (`texts`,
// each named by its origin) over the request's parameters (`names` and
// `initial` already set), and the data, a table of named quantities or,
// without one, the request's rows (the built-in table unless set). Sets the
// request's program, constraints and quantities, its rows when the table
// gives them, and the proven arithmetic. Constraints alone without a table
// pave their own set: no rows. What is wrong otherwise, as
// CompileRelations says it or, of the table named `data_name`, in its
// words ("FILE:LINE: what").
std::optional<std::string> UseModel(PavingRequest& request, const std::vector<std::string>& texts,
                                    const std::vector<std::string>& origins, const QuantityTable* table,
                                    const std::string& data_name, const MeasurementOptions& options = {});


