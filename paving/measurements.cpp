/*
 * Checks measurements before they are paved, stopping at the first fault and returning its text,
 * or nullopt when there is none.
 */
#include "paving/measurements.h"

#include <cmath>

#include "floats/float_text.h"

std::optional<std::string> MeasurementFault(const MeasurementRow& m) {
    const double bounds[4] = {m.t1, m.t2, m.y1, m.y2};
    static constexpr const char* names[4] = {"t_lo", "t_hi", "y_lo", "y_hi"};
    for (int c = 0; c < 4; ++c)
        if (!std::isfinite(bounds[c])) return std::string(names[c]) + " " + floats::Shortest(bounds[c]) + " is not finite";
    // The loop above has already turned away NaN and infinities, so only the order is left to
    // check; equal bounds pass, as in [3, 3].
    if (!(m.t1 <= m.t2)) return "t_lo " + floats::Shortest(m.t1) + " is above t_hi " + floats::Shortest(m.t2);
    if (!(m.y1 <= m.y2)) return "y_lo " + floats::Shortest(m.y1) + " is above y_hi " + floats::Shortest(m.y2);
    return std::nullopt;
}

std::optional<std::string> MeasurementsFault(MeasurementRows rows) {
    if (rows.empty()) return "no measurements";
    if (static_cast<long>(rows.size()) > max_measurements) return "more than 1000000 measurements";
    // Rows are indexed from 0 but reported from 1: a fault at i = 2 reads "row 3: ...".
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const std::optional<std::string> fault = MeasurementFault(rows[i]))
            return "row " + std::to_string(i + 1) + ": " + *fault;
    return std::nullopt;
}
