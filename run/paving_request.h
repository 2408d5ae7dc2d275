#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paving/measurements.h"
#include "model/model_paver.h"
#include "model/program.h"
#include "model/output_rows.h"
#include "model/relations.h"
#include "rigorous/interval.h"

// One paving as any front door asks for it (the command line, the
// explorer, the window): which engine, at what precision, from which box,
// against which measurements, and what it may spend. A plain value: it can
// be copied to a worker thread, kept with its result and asked again.

// The arithmetic of a paving: the specified plain doubles of the window,
// or the proven outward rounding. The model is the request's other axis:
// the built-in one, or a program of the user's (always proven).
enum class Arithmetic { estimated, proven };

// The arithmetics as a front door names them ("estimated", "proven"), in
// one table.
struct ArithmeticName {
    Arithmetic arithmetic;
    const char* name;
};
inline constexpr ArithmeticName arithmetic_names[] = {{Arithmetic::estimated, "estimated"},
                                                     {Arithmetic::proven, "proven"}};
const char* NameOf(Arithmetic arithmetic);
std::optional<Arithmetic> ArithmeticNamed(std::string_view name);

// How far a request may go.
inline constexpr int max_threads = 1024;
inline constexpr int max_parts = 4096;
inline constexpr int max_time_pieces = 256;

// The cores of this machine, at least 1 and at most the threads a request
// takes: the threads a door gives a request unless told.
int CoresHere();

struct PavingRequest {
    Arithmetic arithmetic = Arithmetic::estimated;
    double epsilon = 0.2;
    std::vector<std::string> names{"p1", "p2"};  // the parameters', in order
    std::vector<rigorous::Interval> initial{rigorous::Interval(-initial_bound, initial_bound),
                                            rigorous::Interval(-initial_bound, initial_bound)};
    std::vector<MeasurementRow> rows{std::begin(MeasurementTable), std::end(MeasurementTable)};
    std::shared_ptr<const model::Program> program;  // the model: null for the built-in one, else compiled over `names`
    // Relations of the parameters alone that every solution meets; with
    // them and no program, the set they describe is paved, with no rows.
    std::shared_ptr<const std::vector<model::Constraint>> constraints;
    // Outputs over named inputs, measured on the rows of a table of
    // quantities: then `rows` are its rows (one a measured output) and
    // `program` is null.
    std::shared_ptr<const model::QuantityModel> quantities;
    int outliers = 0;                               // measurements a solution may miss (proven engines)
    int time_pieces = model::default_time_pieces;   // the model engine's
    int threads = 1;                                // the proven engines'
    long max_boxes = 0;                             // 0: no limit
    double seconds = 0;                             // 0: no limit
    int parts = 0;                                  // 0: the whole paving; else the part `part` (from 0) of `parts`
    int part = 0;
};

// What is wrong with a request, as the command line says it; nothing when
// it can be paved. The checks a request's own fields decide, the ones every
// front door needs: its rows among them (MeasurementsFault), whoever made
// them.
std::optional<std::string> Validate(const PavingRequest& request);

inline bool IsProven(const PavingRequest& request) { return request.arithmetic == Arithmetic::proven; }
// A model of the user's rather than the built-in one.
inline bool HasConstraints(const PavingRequest& request) {
    return request.constraints != nullptr && !request.constraints->empty();
}
inline bool HasOwnModel(const PavingRequest& request) {
    return request.program != nullptr || HasConstraints(request) || request.quantities != nullptr;
}
// What paves it, as the documents name it: "estimated", "proven" (the
// built-in model) or "model" (one's own).
const char* EngineNameOf(const PavingRequest& request);

// The measurements: the rows, or the table's rows when a row measures
// several outputs.
inline std::size_t MeasurementsOf(const PavingRequest& request) {
    if (request.quantities == nullptr || request.quantities->rows.measurement.empty()) return request.rows.size();
    return request.quantities->rows.measurement.back() + std::size_t{1};
}

// The rows as the engines read them.
inline MeasurementRows RowsOf(const PavingRequest& request) { return request.rows; }
