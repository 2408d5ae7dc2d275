/*
 * Searches for the parameters' ranges under a budget and prints them as text or as one JSON
 * document. Only the result goes to stdout, while progress and notes go to stderr, so the output
 * can be piped. The exit status tells a finished search from one that fell short or was
 * interrupted.
 */
#include "cli/ranges_only.h"

#include <cstdio>
#include <string>

#include "floats/float_text.h"
#include "io/progress_line.h"

#include "cli/messages.h"
#include "cli/press_record.h"
#include "cli/stop_signals.h"
#include "run/pave.h"
#include "run/press_notes.h"

namespace {

// Gives each name an object with "min" and "max"; both lists of ends must be at least as long as
// `names`, since its size alone bounds the loop.
JsonValue EndsValue(const rigorous::SearchedRanges& s, const std::vector<std::string>& names) {
    JsonValue ends = JsonValue::Object();
    for (std::size_t i = 0; i < names.size(); ++i) {
        ends[names[i]]["min"] = rigorous::RangeEndName(s.min_ends[i]);
        ends[names[i]]["max"] = rigorous::RangeEndName(s.max_ends[i]);
    }
    return ends;
}

}  // namespace

int RunRangesOnly(const CliOptions& o, const PavingRequest& request) {
    Budget budget = BudgetOf(request, &StopRequested());
    ProgressOutput progress(stderr, ProgressStyleFor(stderr, o.quiet, o.progress_every));
    const rigorous::SearchedRanges searched =
        SearchRanges(request, o.range_width, budget, [&](long contractions, int done, int brackets) {
            // Read once, so that the test, the text and the line shown all go by the same time.
            const double now = progress.Elapsed();
            if (!progress.Due(now)) return;
            progress.Show("ranges: " + std::to_string(contractions) + " contractions, " + std::to_string(done) + " of " +
                              std::to_string(brackets) + " brackets done, " + floats::Printed(now, 'f', 0) + " s",
                          now);
        });
    progress.Erase();
    const double seconds = progress.Elapsed();
    // Leaves before anything reaches stdout, so an interrupted search prints no partial ranges;
    // signal 2 gives status 130.
    if (StopRequested()) return 128 + CaughtSignal();
    // Every bracket wider than asked is said, with why: a budget spent, too
    // many boxes waiting or machine resolution, never silently.
    const std::string short_of_width = rigorous::ShortOfWidth(searched, request.names);
    QString text = RangesText(searched.ranges, request.names);
    if (o.json) {
        JsonValue root = JsonValue::Object();
        root["rigorous"] = true;
        root["parameters"] = JsonValue::Array();
        for (const std::string& name : request.names) root["parameters"].Append(name);
        root["ranges"] = RangesValue(searched.ranges, request.names);
        root["ranges_ended"] = EndsValue(searched, request.names);
        root["contractions"] = searched.contractions;
        root["seconds"] = seconds;
        text = QString::fromStdString(DocumentText(root));
    }
    std::fputs(text.toUtf8().constData(), stdout);
    for (const std::string& note : ShortBracketNotes(short_of_width))
        PrintLine(stderr, "sivia-cli: " + QString::fromStdString(note));
    // The ranges are already printed by now, so status 3 comes with a whole result, not in place
    // of one.
    return short_of_width.empty() ? 0 : 3;
}
