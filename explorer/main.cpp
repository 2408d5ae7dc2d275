// sivia-explorer: a live window for set inversion. Both planes follow every
// change at once; a paving can be replayed event by event.
#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "explorer/control_request.h"
#include "explorer/explorer_window.h"
#include "explorer/window_parts.h"
#include "explorer/window_settings.h"
#include "io/measurement_csv.h"
#include "io/number_text.h"

namespace {

// Returns the exit code for bad input, so that main can print the reason and leave in one
// statement.
int Bad(const QString& line) {
    std::fprintf(stderr, "sivia-explorer: %s\n", line.toUtf8().constData());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first: widgets need it, and it takes Qt's own options out of the arguments before the
    // parser reads them.
    QApplication app(argc, argv);
    // Set before ReadSettings is called: a QSettings made without arguments finds its store by
    // these two names.
    QApplication::setOrganizationName("sivia");
    QApplication::setApplicationName("sivia-explorer");
    QApplication::setApplicationVersion(SIVIA_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A live window for set inversion: the parameter plane and the data plane side by side,\n"
        "repaved at once on every change, and any paving replayed event by event.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption epsilon_option("epsilon", "Precision of the paving, 0.00001 to 0.5 (default 0.2).", "E");
    const QCommandLineOption data_option("data", "Reads the measurements from a CSV file (t_lo,t_hi,y_lo,y_hi).", "FILE");
    const QCommandLineOption rigorous_option("rigorous", "Starts with the proven arithmetic.");
    const QCommandLineOption model_option("model", "A model of your own, y(t) in the parameters of --param.", "EXPR");
    const QCommandLineOption param_option("param", "A parameter's initial range; repeatable (default p1 and p2 in "
                                                   "-1000,1000).",
                                          "NAME=LO,HI");
    const QCommandLineOption plot_option("plot", "The two parameters the parameter plane shows (A,B), or every pair "
                                                 "of three to six (pairs).",
                                         "A,B|pairs");
    const QCommandLineOption export_option("export", "Renders the initial view to FILE (.png, .svg or .pdf) and exits.",
                                           "FILE");
    const QCommandLineOption step_option("step", "With --export: the view after the first N events of the paving.",
                                         "N");
    parser.addOptions(
        {epsilon_option, data_option, rigorous_option, model_option, param_option, plot_option, export_option,
         step_option});
    // parse, unlike process, neither prints nor exits by itself, so errors go through Bad with
    // code 2, and help and version are answered by hand below.
    if (!parser.parse(QApplication::arguments())) return Bad(parser.errorText());
    if (parser.isSet("help")) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("sivia-explorer %s\n", SIVIA_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) return Bad("unexpected argument '" + parser.positionalArguments()[0] + "'");

    // What the last run left, unless the command line says otherwise.
    explorer::StartUp start;
    const explorer::KeptSettings kept = explorer::ReadSettings(start.epsilon, false);
    // A kept precision out of range is pulled to the nearest limit, whereas one typed on the
    // command line is refused.
    start.epsilon = std::clamp(kept.epsilon, explorer::finest, explorer::coarsest);
    start.proven = kept.proven;
    if (parser.isSet(epsilon_option)) {
        const bool ok = ParseNumber(parser.value(epsilon_option).trimmed().toStdString(), start.epsilon);
        // Written as a negated range so that a NaN, which fails every comparison, would be refused
        // too. Both ends are accepted: 0.5 passes, 0.6 does not.
        if (!ok || !(start.epsilon >= 1e-5 && start.epsilon <= 0.5))
            return Bad("--epsilon '" + parser.value(epsilon_option) + "': a number from 0.00001 to 0.5 is accepted");
    }
    // The option can only turn the proven arithmetic on; without it the kept choice stands.
    if (parser.isSet(rigorous_option)) start.proven = true;
    start.data = parser.value(data_option);
    // A data file that cannot be read is bad input, said before any window.
    if (!start.data.isEmpty()) {
        std::vector<MeasurementRow> rows;
        std::string error;
        // The rows are read only to find a fault early; the window loads the file again itself.
        if (!ReadMeasurements(start.data.toStdString(), rows, error)) return Bad(QString::fromStdString(error));
    }
    start.model = parser.value(model_option);
    // Given ranges replace the default ones altogether. `--param a=0,1 --param b=2,3` becomes
    // \"a=0,1 b=2,3\", which the request splits at the spaces again.
    if (parser.isSet(param_option)) start.parameters = parser.values(param_option).join(' ');
    start.plot = parser.value(plot_option);
    // A plot of parameters the box does not name is bad input too (a box or
    // model that cannot be paved is the window's to say).
    if (!start.plot.isEmpty()) {
        explorer::ControlTexts controls;
        // One row fills the table because a request is built from measurements too; the plot check
        // below uses only the parameter names.
        controls.table = {{"0", "0", "0", "0"}};
        controls.box = start.parameters.toStdString();
        controls.model = start.model.toStdString();
        std::string error;
        if (const std::optional<PavingRequest> request = explorer::RequestOf(controls, error)) {
            const std::string wrong = explorer::PlotWrong(start.plot.toStdString(), request->names);
            if (!wrong.empty()) return Bad(QString::fromStdString(wrong));
        }
    }

    explorer::ExplorerWindow window(start);
    if (parser.isSet(export_option)) {
        // Overrides any geometry the constructor restored, so the size of the last window does not
        // shape the picture.
        window.resize(1280, 560);
        window.ensurePolished();
        window.show();  // lays the planes out, offscreen too
        // Delivers the pending show and layout events, so the planes have their sizes before
        // anything is fitted to them.
        QApplication::processEvents();
        // Paves on this thread, as no event loop runs here to deliver a worker's result. On
        // failure the status holds the error's words.
        if (!window.PaveNow()) return Bad(window.Status());
        // Show fits only a first result or changed pairs, so the fit is asked for here whatever
        // was shown before.
        window.Fit();
        if (parser.isSet(step_option)) {
            bool ok = false;
            // Text that is no whole number, or one too large for the type, clears ok. A number
            // beyond the last event is accepted, and ReplayTo stops at the end.
            const long long n = parser.value(step_option).toLongLong(&ok);
            if (!ok || n < 0) return Bad("--step '" + parser.value(step_option) + "': a whole number from 0 is accepted");
            window.ReplayTo(static_cast<std::size_t>(n));
        }
        QString error;
        if (!window.Export(parser.value(export_option), error)) return Bad(error);
        return 0;
    }
    window.show();
    // The repave timer the constructor started and the queued results are served by this loop.
    return app.exec();
}
