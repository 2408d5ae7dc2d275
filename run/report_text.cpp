/*
 * Builds the text of a press's report, with BoxText supplying the box in the middle; the window's
 * tests compare its spaces and line breaks exactly.
 */
#include "run/report_text.h"

#include "platform/float_to_str.h"

std::string BoxText(const box& b) {
    std::string text = "\n";
    if (b.empty) return text + "empty";
    for (int i = 1; i <= b.dim; ++i) {
        text += "[" + FloatToStr(Inf(b[i])) + " , " + FloatToStr(Sup(b[i])) + "]";
        // Only between components, not after the last.
        if (i != b.dim) text += " X ";
    }
    return text;
}

std::string ReportText(double epsilon, const box& P, double seconds) {
    return "SIVIA without Reduction;     \n Epsilon = " + FloatToStr(epsilon) + "   P0   = " + BoxText(P) +
           "--- \n Temps de calcul = " + FloatToStr(seconds);
}
