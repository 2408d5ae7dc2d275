/*
 * Builds a paving request from the web page's values step by step, or returns the text of the
 * first fault met. Parameters are read before the model is compiled, because the compilation takes
 * their names.
 */
#include "web/engine/web_request.h"

#include <memory>

#include "run/option_rules.h"

std::variant<PavingRequest, std::string> PavingRequestOf(const WebRequest& web) {
    PavingRequest request;
    request.epsilon = web.epsilon;
    request.arithmetic = web.rigorous ? Arithmetic::proven : Arithmetic::estimated;
    if (web.model)
        if (const std::optional<std::string> empty = EmptyModel(*web.model)) return *empty;
    if (const std::optional<std::string> wrong = ReadParameters(web.params, web.model.has_value(), request.names,
                                                                request.initial))
        return *wrong;
    if (!web.model && web.time_pieces) return std::string("--time-pieces: only with --model");
    if (web.model) {
        auto compiled = CompileModel(*web.model, request.names);
        if (const std::string* error = std::get_if<std::string>(&compiled)) return *error;
        request.arithmetic = Arithmetic::proven;
        request.program = std::get<std::shared_ptr<const model::Program>>(std::move(compiled));
        if (web.time_pieces) request.time_pieces = *web.time_pieces;
    }
    // Tested after the model branch has set proven arithmetic, so a request with its own model may
    // leave measurements out even when its rigorous flag is false.
    if (web.outliers > 0 && !IsProven(request))
        return std::string("--outliers: only the proven paving (--rigorous) can leave measurements out");
    request.outliers = web.outliers;
    // A given but empty list still replaces the default rows; only absent rows keep them.
    if (web.rows) request.rows = *web.rows;
    request.max_boxes = web.max_boxes;
    if (const std::optional<std::string> wrong = Validate(request)) return *wrong;
    return request;
}
