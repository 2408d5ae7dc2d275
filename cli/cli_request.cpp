/*
 * Turns parsed options into the request a paving runs on: the two-parameter box is set first, then
 * replaced when a model is named.
 */
#include "cli/cli_request.h"


PavingRequest RequestOf(const CliOptions& o, const DataSet* data, int cores) {
    PavingRequest r;
    r.arithmetic = o.rigorous ? Arithmetic::proven : Arithmetic::estimated;
    r.epsilon = o.epsilon;
    r.initial = {rigorous::Interval(o.p1_lo, o.p1_hi), rigorous::Interval(o.p2_lo, o.p2_hi)};
    if (!o.model.isEmpty()) {
        // A model of one's own is paved with proven arithmetic, whatever o.rigorous says.
        r.arithmetic = Arithmetic::proven;
        r.names = ParameterNames(o);
        r.initial.clear();
        for (const CliOptions::ModelParameter& p : o.parameters) r.initial.emplace_back(p.lo, p.hi);
        r.time_pieces = o.time_pieces;
    }
    if (data != nullptr) r.rows.assign(data->Rows().begin(), data->Rows().end());
    r.outliers = o.outliers;
    r.threads = o.threads > 0 ? o.threads : cores;
    r.max_boxes = o.max_boxes;
    r.seconds = o.timeout;
    r.parts = o.split_parts;
    // The option counts parts from 1, the request from 0: part 3 becomes 2.
    r.part = o.split_part - 1;
    return r;
}
