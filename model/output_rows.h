#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/relations.h"
#include "paving/measurements.h"
#include "paving/quantities.h"
#include "rigorous/interval.h"

// A table of quantities as the rows the proven engine takes: one a
// measured output of a row of the table, the rows of one measurement one
// after the other. Each carries the row's time (t; 0 when the data have
// none) as the window the engine cuts into pieces and the output's
// measured bounds; the row's other inputs travel beside it.
namespace model {

using rigorous::Interval;

struct OutputRows {
    std::vector<MeasurementRow> rows;
    std::vector<std::uint32_t> output;       // by row: which of the relations' outputs
    std::vector<std::uint32_t> measurement;  // by row: its row of the table (from 0)
    std::vector<std::uint32_t> end;          // by row: the row after the last of its measurement
    std::size_t input_count = 0;             // the inputs other than t
    std::vector<Interval> inputs;            // by row, input_count of them, in the programs' order
    std::size_t widest = 1;                  // the most rows one measurement makes
    // By output: compared modulo a turn (2 pi), an angle.
    std::vector<std::uint8_t> angle;
    // By input (the programs' order): the row must be met for every value
    // of its interval rather than for some.
    std::vector<std::uint8_t> for_all;

    bool IsAngle(std::size_t row) const { return !angle.empty() && angle[output[row]] != 0; }
    bool AnyForAll() const {
        for (std::uint8_t f : for_all)
            if (f != 0) return true;
        return false;
    }

    const Interval* InputsOf(std::size_t row) const {
        return input_count == 0 ? nullptr : &inputs[row * input_count];
    }
};

// A model of outputs over named inputs and the table's rows they are
// measured on, as a request carries them.
struct QuantityModel {
    std::vector<Output> outputs;
    std::vector<std::string> inputs;  // the data's inputs, t among them when the data have it
    OutputRows rows;
};

// The row alone, as a model of its own.
QuantityModel RowAlone(const QuantityModel& model, std::size_t row);

// The table's rows for the relations' outputs and inputs (compiled over
// the table's quantities), or what is wrong, "LINE: what" with the
// table's line: a row that measures none of the outputs, or leaves out an
// input that the outputs it measures read.
std::optional<std::string> RowsOfTable(const QuantityTable& table, const Relations& relations, OutputRows& rows);

}  // namespace model
