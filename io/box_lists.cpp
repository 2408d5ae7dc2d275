/*
 * Turns the accepted boxes of a paving into text as the events arrive, as CSV lines in a file or
 * as JSON elements in a spool. In both observers Accepted and Inside end in one Write and differ
 * only in the flag they pass. The CSV header goes out on construction, before the first box. A
 * failed write to the file stops the rows that would follow it.
 */
#include "io/box_lists.h"

#include "io/exact_numbers.h"
#include "io/measurement_csv.h"

namespace {

std::string Header(const std::vector<std::string>& names) {
    std::string header;
    for (const std::string& name : names) header += name + "_lo," + name + "_hi,";
    return header + "inside\n";
}

}  // namespace

BoxCsvWriter::BoxCsvWriter(SafeFile& file, const std::vector<std::string>& names)
    : file_(file), ok_(file.Write(Header(names))) {}

void BoxCsvWriter::Accepted(const box& X, const Explained&, Acceptance, int) { Write(X, false); }
void BoxCsvWriter::Inside(const box& X, const Explained&, int) { Write(X, true); }

void BoxCsvWriter::Write(const box& X, bool inside) {
    if (!ok_) return;
    std::string line;
    // Inf and Sup make a point print its one bound twice, rather than whatever `sup` holds.
    for (int i = 1; i <= X.dim; ++i) line += ShortestDecimal(Inf(X[i])) + "," + ShortestDecimal(Sup(X[i])) + ",";
    line += inside ? "true\n" : "false\n";
    ok_ = file_.Write(line);
}

std::string BoxJson(const box& b) {
    std::string text = "{\"components\": [";
    for (int i = 1; i <= b.dim; ++i) {
        const interval& x = b[i];
        if (i > 1) text += ", ";
        text += "{\"empty\": " + std::string(x.empty ? "true" : "false") + ", \"inf\": \"" + HexFloat(Inf(x)) +
                "\", \"inf_decimal\": \"" + Decimal17(Inf(x)) + "\", \"sup\": \"" + HexFloat(Sup(x)) +
                "\", \"sup_decimal\": \"" + Decimal17(Sup(x)) + "\", \"wide\": " + (x.wide ? "true" : "false") + "}";
    }
    return text + "], \"empty\": " + (b.empty ? "true" : "false") + "}";
}

BoxJsonSpool::BoxJsonSpool(int indent) : spool_(indent) {}

void BoxJsonSpool::Accepted(const box& X, const Explained&, Acceptance, int) { Write(X, false); }
void BoxJsonSpool::Inside(const box& X, const Explained&, int) { Write(X, true); }

void BoxJsonSpool::Write(const box& X, bool inside) { spool_.Append(AcceptedBoxJson(X, inside)); }

std::string AcceptedBoxJson(const box& X, bool inside) {
    std::string element = BoxJson(X);
    // The flag goes in just before the closing brace: `"empty": false}` becomes `"empty": false,
    // "inside": true}`. This relies on BoxJson ending with that brace.
    element.insert(element.size() - 1, inside ? ", \"inside\": true" : ", \"inside\": false");
    return element;
}
