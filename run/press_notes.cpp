/*
 * Puts into words what a press's numbers leave unsaid: that a budget stopped it, that it kept no
 * box, or that certified ranges stayed wider than asked. For a proven press that kept nothing,
 * NothingExplains goes back to the engine through MeasurementsNoVectorMeets, so asking for the
 * notes can cost up to 100000 further contractions.
 */
#include "run/press_notes.h"

#include "floats/float_text.h"
#include "run/pave.h"

namespace {

// The rows checked one by one, and those named.
constexpr std::size_t rows_checked = 100000, rows_named = 8;

std::string NothingExplains(const PavingRequest& request, int press) {
    std::string line = "press " + std::to_string(press) + ": no parameter explains the data";
    if (request.outliers > 0) line += " (all but " + std::to_string(request.outliers) + " of the measurements)";
    // Returns before the check of single rows, which rests on proofs that the estimated arithmetic
    // cannot give.
    if (!IsProven(request)) return line + " (in the estimated arithmetic: not a proof)";
    const std::vector<std::size_t> unmet = MeasurementsNoVectorMeets(request, rows_checked);
    if (unmet.empty()) {
        if (request.rows.size() > rows_checked)
            return line + "; each of the first " + std::to_string(rows_checked) +
                   " measurements alone is met by some vector of the box";
        return line + "; each measurement alone is met by some vector of the box, not all together";
    }
    line += unmet.size() > 1 ? "; no vector of the box meets measurements" : "; no vector of the box meets measurement";
    // `unmet` holds row indices in rising order. With 11 of them, the first 8 are named and the
    // line ends in "and 3 more".
    for (std::size_t k = 0; k < unmet.size() && k < rows_named; ++k) {
        const MeasurementRow& m = request.rows[unmet[k]];
        // A table's row of several outputs: its number, the output named.
        std::size_t number = unmet[k];
        std::string output = "y";
        if (const model::QuantityModel* q = request.quantities.get()) {
            // Here `number` turns from a row index into a table row's number, so the output below
            // is looked up by unmet[k] again. Both count from 0; the text adds 1.
            number = q->rows.measurement[number];
            output = q->outputs[q->rows.output[unmet[k]]].name;
        }
        line += std::string(k == 0 ? " " : ", ") + std::to_string(number + 1) + " (t in [" + floats::Shortest(m.t1) +
                ", " + floats::Shortest(m.t2) + "], " + output + " in [" + floats::Shortest(m.y1) + ", " +
                floats::Shortest(m.y2) + "])";
    }
    if (unmet.size() > rows_named) line += " and " + std::to_string(unmet.size() - rows_named) + " more";
    return line;
}

}  // namespace

std::vector<std::string> PressNotes(const PavingRequest& request, const PressSummary& press) {
    std::vector<std::string> notes;
    // Comes first because a stopped paving has not examined every box: finding none kept would not
    // show that no parameter explains the data.
    if (press.stopped != StopReason::none) {
        notes.push_back("press " + std::to_string(press.press) + ": stopped by --" + StopReasonName(press.stopped) +
                        " after " + std::to_string(press.counts.contractions) + " boxes contracted; the " +
                        std::to_string(press.counts.unexamined) + " boxes still waiting are accepted unexamined");
    } else if (press.mode == 0 && press.counts.accepted + press.counts.inside == 0) {
        // Reached only in mode 0, where the parameter plane is paved, and when neither accepted
        // nor inside boxes were counted.
        notes.push_back(NothingExplains(request, press.press));
    }
    // Added whichever branch was taken, so a stopped press can carry these lines too.
    for (std::string& line : ShortBracketNotes(press.ranges_short)) notes.push_back(std::move(line));
    return notes;
}

// Each line has to end in a newline: "a\nb\n" gives two notes, while text after the last newline
// gives none. An empty string gives no notes.
std::vector<std::string> ShortBracketNotes(const std::string& short_of_width) {
    std::vector<std::string> notes;
    std::size_t from = 0;
    for (std::size_t end; (end = short_of_width.find('\n', from)) != std::string::npos; from = end + 1)
        notes.push_back("certified range " + short_of_width.substr(from, end - from));
    return notes;
}
