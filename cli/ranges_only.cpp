#include "cli/ranges_only.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "cli/messages.h"
#include "cli/press_record.h"
#include "cli/stop_signals.h"
#include "run/pave.h"

namespace {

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
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // On a terminal, past a second: one line, redrawn at most ten times a
    // second and erased at the end.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    double shown = 0;
    const rigorous::SearchedRanges searched =
        SearchRanges(request, o.range_width, budget, [&](long contractions, int done, int brackets) {
            const double now = elapsed();
            if (!terminal || now < 1 || now - shown < 0.1) return;
            shown = now;
            std::fprintf(stderr, "\rranges: %ld contractions, %d of %d brackets done, %.0f s\033[K", contractions, done,
                         brackets, now);
            std::fflush(stderr);
        });
    if (shown > 0) std::fputs("\r\033[K", stderr);
    const double seconds = elapsed();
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
    TellShortBrackets(short_of_width);
    return short_of_width.empty() ? 0 : 3;
}
