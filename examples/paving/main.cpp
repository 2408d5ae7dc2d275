// Paves a model of one's own on a table of measurements with the proven
// engine through a paving request, and prints the hull of the boxes kept and the counts:
//   pave_model DATA.csv MODEL NAME=LO,HI... [EPSILON]
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/measurement_csv.h"
#include "io/number_text.h"
#include "io/parameter_range.h"
#include "model/program.h"
#include "paving/box_hull.h"
#include "paving/counts.h"
#include "run/pave.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: pave_model DATA.csv MODEL NAME=LO,HI... [EPSILON]\n");
        return 2;
    }
    std::vector<MeasurementRow> rows;
    std::string error;
    if (!ReadMeasurements(argv[1], rows, error)) {
        std::fprintf(stderr, "pave_model: %s\n", error.c_str());
        return 2;
    }
    // One paving as any program asks for it: here the model engine.
    PavingRequest request;
    request.arithmetic = Arithmetic::proven;
    request.epsilon = 0.05;
    request.rows = rows;
    request.names.clear();
    request.initial.clear();
    for (int i = 3; i < argc; ++i) {
        ParameterRange range;
        if (ParseParameterRange(argv[i], range)) {
            request.names.push_back(range.name);
            request.initial.emplace_back(range.lo, range.hi);
        } else if (i + 1 != argc || !ParseNumber(argv[i], request.epsilon)) {
            std::fprintf(stderr, "pave_model: '%s' is neither NAME=LO,HI nor a precision\n", argv[i]);
            return 2;
        }
    }
    auto program = std::make_shared<model::Program>();
    model::CompileError compile_error;
    if (!model::Compile(argv[2], request.names, *program, compile_error)) {
        std::fprintf(stderr, "pave_model: %s\n", model::Describe(argv[2], compile_error).c_str());
        return 2;
    }
    request.program = program;
    if (const std::optional<std::string> wrong = Validate(request)) {
        std::fprintf(stderr, "pave_model: %s\n", wrong->c_str());
        return 2;
    }

    // Listeners hear every event of the paving; these keep the hull and the counts.
    BoxHull hull;
    CountKeeper counter;
    ObserverList both{&hull, &counter};
    Pave(request, PavingRun{&both});

    std::printf("%ld boxes accepted, %ld proven inside, %ld rejected\n", counter.counts.accepted,
                counter.counts.inside, counter.counts.rejected);
    for (std::size_t i = 0; i < request.names.size() && hull.Any(); ++i)
        std::printf("%s in [%.17g, %.17g]\n", request.names[i].c_str(), Inf(hull.Component(static_cast<int>(i) + 1)),
                    Sup(hull.Component(static_cast<int>(i) + 1)));
    return 0;
}
