#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paving/measurements.h"
#include "model/model_paver.h"
#include "model/program.h"
#include "rigorous/interval.h"

// One paving as any front door asks for it (the command line, the
// explorer, the window): which engine, at what precision, from which box,
// against which measurements, and what it may spend. A plain value: it can
// be copied to a worker thread, kept with its result and asked again.

// The specified arithmetic on the built-in model; the proven arithmetic on
// the built-in model (its own contractor); the proven arithmetic on a
// compiled model of the user's.
enum class Engine { estimated, proven, model };

// The engines as a front door names them ("estimated", "proven", "model"),
// in one table.
struct EngineName {
    Engine engine;
    const char* name;
};
inline constexpr EngineName engine_names[] = {
    {Engine::estimated, "estimated"}, {Engine::proven, "proven"}, {Engine::model, "model"}};
const char* NameOf(Engine engine);
std::optional<Engine> EngineNamed(std::string_view name);

// How far a request may go.
inline constexpr int max_threads = 1024;
inline constexpr int max_parts = 4096;
inline constexpr int max_time_pieces = 256;

struct PavingRequest {
    Engine engine = Engine::estimated;
    double epsilon = 0.2;
    std::vector<std::string> names{"p1", "p2"};  // the parameters', in order
    std::vector<rigorous::Interval> initial{rigorous::Interval(-initial_bound, initial_bound),
                                            rigorous::Interval(-initial_bound, initial_bound)};
    std::vector<MeasurementRow> rows{std::begin(MeasurementTable), std::end(MeasurementTable)};
    std::shared_ptr<const model::Program> program;  // the model engine's; compiled over `names`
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

// Both proven engines.
inline bool IsProven(const PavingRequest& request) { return request.engine != Engine::estimated; }

// The rows as the engines read them.
inline MeasurementRows RowsOf(const PavingRequest& request) { return request.rows; }
