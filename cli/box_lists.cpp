/*
 * Turns the boxes a paving reports into rows of a CSV file or elements of a JSON array. Both
 * writers take accepted and inside boxes through the same pair of callbacks and add a flag that
 * tells the two apart. A failed write clears ok_, and boxes that come after it are dropped. The
 * JSON elements gather in a temporary file, so that CopyArrayTo can place them in a document later
 * without holding them in memory.
 */
#include "cli/box_lists.h"

#include "cli/exact_numbers.h"
#include "io/measurement_csv.h"

namespace {

// Names a and k give a_lo,a_hi,k_lo,k_hi,inside: each name ends in a comma because the flag's
// column follows.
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

BoxJsonSpool::BoxJsonSpool(int indent) : spool_(std::tmpfile(), &std::fclose), indent_(indent), ok_(spool_ != nullptr) {}

void BoxJsonSpool::Accepted(const box& X, const Explained&, Acceptance, int) { Write(X, false); }
void BoxJsonSpool::Inside(const box& X, const Explained&, int) { Write(X, true); }

void BoxJsonSpool::Write(const box& X, bool inside) {
    if (!ok_) return;
    std::string element = BoxJson(X);
    // Goes in before the closing brace BoxJson ends with, so the flag becomes the object's last
    // member.
    element.insert(element.size() - 1, inside ? ", \"inside\": true" : ", \"inside\": false");
    // The separator leads each element, so no comma is left after the last one.
    const std::string line = std::string(count_ == 0 ? "\n" : ",\n") + std::string(indent_, ' ') + element;
    ok_ = std::fwrite(line.data(), 1, line.size(), spool_.get()) == line.size();
    ++count_;
}

bool BoxJsonSpool::CopyArrayTo(std::FILE* out, int closing_indent) {
    // ok_ is tested first: fflush on a null stream would flush every open output stream instead of
    // failing.
    if (!ok_ || std::fflush(spool_.get()) != 0) return false;
    std::rewind(spool_.get());
    if (std::fputc('[', out) == EOF) return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, spool_.get())) > 0)
        if (std::fwrite(buffer, 1, n, out) != n) return false;
    // fread returns 0 at the end and on an error alike; only ferror tells them apart.
    if (std::ferror(spool_.get())) return false;
    const std::string end = count_ == 0 ? "]" : "\n" + std::string(closing_indent, ' ') + "]";
    return std::fputs(end.c_str(), out) != EOF;
}
