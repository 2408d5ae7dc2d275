/*
 * Turns a table of quantities into the flat rows the proven engine takes, and lifts one such row
 * out as a model of its own. RowsOfTable goes through the table row by row and, within each,
 * output by output, appending to the rows, output, measurement and inputs arrays together so that
 * one row number serves them all. The end of a measurement is known once its outputs are through,
 * so it is filled in last. On an error the message is returned and the rows built so far stay in
 * the caller's structure.
 */
#include "model/output_rows.h"

#include <algorithm>

namespace model {
namespace {

// Whether the program reads the input number `index` (t when it is -1).
bool Reads(const Program& program, int index) {
    // Looks for the node itself, so x - x counts as reading x although its value cancels.
    return std::any_of(program.nodes.begin(), program.nodes.end(), [&](const Node& n) {
        return index < 0 ? n.op == Op::time : n.op == Op::input && n.index == index;
    });
}

std::string Line(const QuantityTable& table, std::size_t row) {
    // A missing line number or a 0 falls back on the row counted from 1: row 4 is shown as "row
    // 5".
    const long line = row < table.lines.size() ? table.lines[row] : 0;
    return line > 0 ? std::to_string(line) : "row " + std::to_string(row + 1);
}

}  // namespace

QuantityModel RowAlone(const QuantityModel& model, std::size_t row) {
    QuantityModel alone{model.outputs, model.inputs, {}};
    OutputRows& r = alone.rows;
    r.rows = {model.rows.rows[row]};
    r.output = {model.rows.output[row]};
    // Renumbered for a model of one row: it belongs to measurement 0, which ends before row 1.
    r.measurement = {0};
    r.end = {1};
    r.input_count = model.rows.input_count;
    const Interval* inputs = model.rows.InputsOf(row);
    if (inputs != nullptr) r.inputs.assign(inputs, inputs + r.input_count);
    return alone;
}

std::optional<std::string> RowsOfTable(const QuantityTable& table, const Relations& relations, OutputRows& rows) {
    rows = {};
    // An index of names.size() or more stands for no such column; the tests below compare against
    // it before they touch the table.
    const std::size_t time = relations.cut.empty() ? table.names.size() : table.Find(relations.cut);
    // The inputs other than t, in the programs' order (the relations' own).
    std::vector<std::size_t> columns;
    std::vector<std::string> names;
    for (const std::string& name : relations.inputs)
        if (name != relations.cut) {
            columns.push_back(table.Find(name));
            names.push_back(name);
        }
    rows.input_count = columns.size();
    std::vector<std::size_t> outputs;
    for (const Output& o : relations.outputs) outputs.push_back(table.Find(o.name));
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const std::size_t first = rows.rows.size();
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            const std::size_t q = outputs[k];
            if (q >= table.names.size() || !table.Given(r, q)) continue;
            const Program& program = *relations.outputs[k].program;
            MeasurementRow m{0, 0, table.lo[table.At(r, q)], table.hi[table.At(r, q)]};
            if (time < table.names.size()) {
                if (table.Given(r, time)) {
                    m.t1 = table.lo[table.At(r, time)];
                    m.t2 = table.hi[table.At(r, time)];
                } else if (Reads(program, -1)) {
                    return Line(table, r) + ": " + relations.cut + " is not given, and " + relations.outputs[k].name +
                           " reads it";
                }
            }
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const std::size_t c = columns[i];
                const bool given = c < table.names.size() && table.Given(r, c);
                // The programs number their inputs as the relations list them.
                const auto number = std::find(program.inputs.begin(), program.inputs.end(), names[i]);
                const int index = static_cast<int>(number - program.inputs.begin());
                if (!given && number != program.inputs.end() && Reads(program, index))
                    return Line(table, r) + ": " + names[i] + " is not given, and " + relations.outputs[k].name +
                           " reads it";
                // An input not given still takes its place, as the whole line: InputsOf finds a
                // row's inputs at row * input_count, so a skipped one would shift those of the
                // rows after it.
                rows.inputs.push_back(given ? Interval(table.lo[table.At(r, c)], table.hi[table.At(r, c)])
                                            : rigorous::Entire());
            }
            rows.rows.push_back(m);
            rows.output.push_back(static_cast<std::uint32_t>(k));
            rows.measurement.push_back(static_cast<std::uint32_t>(r));
        }
        if (rows.rows.size() == first) return Line(table, r) + ": none of the outputs is measured";
        rows.widest = std::max(rows.widest, rows.rows.size() - first);
        // resize fills the new entries alone: with 3 rows before and 2 outputs measured here,
        // end[3] and end[4] become 5 and the earlier ends stay.
        rows.end.resize(rows.rows.size(), static_cast<std::uint32_t>(rows.rows.size()));
    }
    return std::nullopt;
}

}  // namespace model
