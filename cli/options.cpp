/*
 * Turns the argument list of sivia-cli into a ParsedCommandLine: options to run with, or a text
 * and an exit status. QCommandLineParser splits the arguments; then five readers each check one
 * group, write the values into a shared CliOptions and return an empty string or the line that
 * says what is wrong. Their order matters: ReadModel makes the paving rigorous when a model is
 * given and ReadViewsAndFiles sets the view, and ReadProven tests both. Help, version and faults
 * end the parse with run still false. ParameterNames works on the finished options.
 */
#include "cli/options.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <fstream>

#include "io/measurement_csv.h"
#include "io/number_text.h"
#include "io/parameter_range.h"
#include "model/program.h"
#include "model/relations.h"
#include "run/option_rules.h"
#include "run/paving_request.h"

namespace {

// The help texts and the error messages spell these limits out as literals, so a limit changed
// here has to be changed there too.
constexpr int max_presses = 1000;
constexpr int min_side = 16;
constexpr int max_side = 8192;
// Below this the number of boxes, and the time, grow quickly.
constexpr double small_epsilon = 0.001;
constexpr long max_boxes = 1000000000000;
constexpr double max_timeout = 1e9;

// A refused command line: run keeps its initial false, so the caller has a text and status 2 and
// nothing to run. The result is built afresh, which drops the options read so far and a pending
// warning.
ParsedCommandLine Bad(const QString& line) {
    ParsedCommandLine parsed;
    parsed.exit_status = 2;
    parsed.text = "sivia-cli: " + line;
    return parsed;
}

// An empty text, a sign or a decimal point does not match. The value is written before its range
// is tested, so after a false return it may hold a number out of range; the callers turn false
// into an error at once.
bool WholeNumber(const QString& text, int lo, int hi, int& value) {
    // At most nine digits, so toInt cannot overflow: 999999999 is still below the int limit of
    // 2147483647. Static, so the pattern is built once.
    static const QRegularExpression digits("^[0-9]{1,9}$");
    if (!digits.match(text).hasMatch()) return false;
    value = text.toInt();
    return value >= lo && value <= hi;
}

// The number syntax of the data files (decimal or hex float, '.' whatever
// the locale), finite.
bool FiniteNumber(const QString& text, double& value) {
    // Blanks around the number are dropped first, so a view written as '-2, 2, -2, 2' reads like
    // '-2,2,-2,2'. The isfinite test lets the callers compare the value without a thought for NaN.
    const std::string s = text.trimmed().toStdString();
    return ParseNumber(s, value) && std::isfinite(value);
}

// The view is changed only on success. With 'auto' just the kind changes and the four bounds stay
// as they were, so they mean something only when the kind is given.
bool ParseView(const QString& text, CliOptions::ViewOption& view) {
    if (text == "auto") {
        view.kind = CliOptions::ViewOption::fitted;
        return true;
    }
    const QStringList parts = text.split(',');
    if (parts.size() != 4) return false;
    double v[4];
    for (int i = 0; i < 4; ++i)
        if (!FiniteNumber(parts[i], v[i])) return false;
    // Strict comparisons, so a window without width or height is refused: '0,0,-2,2' fails because
    // 0 < 0 is false.
    if (!(v[0] < v[1]) || !(v[2] < v[3])) return false;
    // Filled by position: this relies on ViewOption declaring its fields in the order kind, x1,
    // x2, y1, y2.
    view = {CliOptions::ViewOption::given, v[0], v[1], v[2], v[3]};
    return true;
}

// The options of sivia-cli, as --help lists them.
struct Options {
    const QCommandLineOption help_option{QStringList{"h", "help"}, "Shows this help."};
    const QCommandLineOption version_option{"version", "Shows the version."};
    // For the options with a default here (this one, --out, --size, --format and --epsilon)
    // value() gives the default when the option is not set, so they are read without an isSet
    // test. The same defaults stand in CliOptions and in the help texts, and the three have to
    // agree.
    const QCommandLineOption presses_option{"presses", "Number of presses of Go, 1 to 1000 (default 2).", "N", "2"};
    const QCommandLineOption out_option{"out", "Folder of the pictures, created if missing (default .).", "DIR", "."};
    const QCommandLineOption size_option{"size", "Client area in pixels, each side 16 to 8192 (default 696x480).",
                                         "WxH", "696x480"};
    const QCommandLineOption format_option{"format", "Picture format: png, svg or pdf (default png).", "FORMAT", "png"};
    const QCommandLineOption trace_option{"trace", "Also writes the drawing calls of each press to OUT/press-K.trace."};
    const QCommandLineOption json_option{"json", "Writes one JSON document instead of the plain reports."};
    const QCommandLineOption epsilon_option{"epsilon", "Precision of the paving, a number above 0 (default 0.2).", "E",
                                            "0.2"};
    const QCommandLineOption rigorous_option{
        "rigorous", "Paves with outward rounding and true infinities: a proof, not an estimate."};
    const QCommandLineOption max_boxes_option{
        "max-boxes", "Stops a press after contracting N boxes, 1 to 10^12; what waits is accepted as undetermined.",
        "N"};
    const QCommandLineOption timeout_option{
        "timeout", "Stops a press after SECONDS, a number above 0; what waits is accepted as undetermined.", "SECONDS"};
    const QCommandLineOption data_option{
        "data", "Reads the measurements from a CSV file with the columns t_lo,t_hi,y_lo,y_hi, or with --model a "
                "table of named quantities (NAME, or NAME_lo and NAME_hi).",
        "FILE"};
    const QCommandLineOption write_data_option{
        "write-data", "Writes the built-in measurements to FILE in the format of --data, and nothing else.", "FILE"};
    const QCommandLineOption param_option{
        "param", "The initial range of a parameter, p1 or p2 (default -1000,1000 each); repeatable.", "NAME=LO,HI"};
    const QCommandLineOption view_option{
        "view", "World window of the parameter plane, or auto to fit the accepted boxes (default -2,2,-2,2).",
        "X1,X2,Y1,Y2|auto"};
    const QCommandLineOption data_view_option{
        "data-view", "World window of the data plane, or auto to fit the measurements (default -1,30,-15,15).",
        "X1,X2,Y1,Y2|auto"};
    const QCommandLineOption boxes_option{
        "boxes", "Writes the accepted boxes of each paving to FILE as CSV (p1_lo,p1_hi,p2_lo,p2_hi,inside).", "FILE"};
    const QCommandLineOption outliers_option{
        "outliers", "With --rigorous: a solution may miss up to Q of the measurements (default 0).", "Q"};
    const QCommandLineOption ranges_option{
        "ranges", "With --rigorous: after each report, the proven brackets of each parameter's extremes."};
    const QCommandLineOption ranges_only_option{
        "ranges-only", "Certified ranges alone, without the paving: a search toward each extreme of each parameter."};
    const QCommandLineOption range_width_option{
        "range-width", "With --ranges-only: how narrow each bracket must be (default a hundredth of the range).", "W"};
    const QCommandLineOption model_option{
        "model", "A model of your own, y(t) in the parameters named by --param and t (EXPR or y = EXPR), an "
                 "output of the data's quantities (NAME = EXPR), or a constraint of the parameters alone "
                 "(EXPR <= EXPR, EXPR = EXPR, EXPR >= EXPR); repeatable; always paved with the proven arithmetic.",
        "RELATION"};
    const QCommandLineOption model_file_option{
        "model-file", "The relations of --model, one a line (blank lines and # comments allowed).", "FILE"};
    const QCommandLineOption angle_option{
        "angle", "With --model: the output NAME is an angle, met modulo a turn (2 pi); repeatable.", "NAME"};
    const QCommandLineOption for_all_option{
        "for-all", "With --model: the input NAME must meet each row all over its interval, not at some value of "
                   "it; repeatable.",
        "NAME"};
    const QCommandLineOption time_pieces_option{
        "time-pieces", "With --model: each measurement's time window is contracted in N pieces, 1 to 256 (default "
                       "16); 1 is the classic forward-backward revise, more converge closer to the solutions.",
        "N"};
    const QCommandLineOption plot_option{"plot", "With --model: the two parameters the parameter plane shows.",
                                         "NAME,NAME"};
    const QCommandLineOption threads_option{
        "threads", "Threads that pave with the proven arithmetic, 1 to 1024 (default: every core); the outputs are "
                   "the same for any number.",
        "N"};
    const QCommandLineOption split_option{
        "split", "Paves only one of K parts (1 to 4096) of a proven paving, for many machines; the JSON of every part "
                 "goes to 'sivia-cli merge'.",
        "K"};
    const QCommandLineOption part_option{"part", "With --split: the part to pave, 1 to K.", "I"};
    const QCommandLineOption mpi_option{
        "mpi", "Paves with every rank of an MPI job (mpirun -n R, srun), work moving between them as it runs; rank 0 "
               "writes the outputs of one process. Each rank's threads: --threads, or its share of the cores."};
    const QCommandLineOption progress_option{
        "progress", "A line of progress on standard error every SECONDS, each on a line of its own (default: one line "
                    "redrawn on a terminal, else a line every 30 s).",
        "SECONDS"};
    const QCommandLineOption quiet_option{"quiet", "No progress on standard error; warnings and errors still."};
    const QCommandLineOption axes_option{
        "axes", "Draws axes with ticks, their names, a legend and a caption around the client area."};

    // The parser knows only the options listed here. A new member has to be added to this list as
    // well, or parse() refuses it on the command line as unknown.
    QList<QCommandLineOption> All() const {
        return {help_option, version_option, presses_option, out_option, size_option, format_option,
                trace_option, json_option, epsilon_option, rigorous_option, max_boxes_option, timeout_option,
                data_option, write_data_option, param_option, view_option, data_view_option, boxes_option,
                axes_option, outliers_option, ranges_option, ranges_only_option, range_width_option, model_option, model_file_option,
                angle_option, for_all_option,
                plot_option, threads_option, time_pieces_option, split_option, part_option, mpi_option,
                progress_option, quiet_option};
    }
};

// Each group of options read into `o`: an empty string, or the one line
// that says what is wrong. In the order the checks have always run, so
// that the first fault named is the same.

QString ReadPictures(const QCommandLineParser& parser, const Options& x, CliOptions& o) {
    if (!WholeNumber(parser.value(x.presses_option), 1, max_presses, o.presses))
        return "--presses '" + parser.value(x.presses_option) + "': a whole number from 1 to 1000 is accepted";
    // The two groups are the width and the height: '800x600' captures 800 and 600. When nothing
    // matches, the first || below ends the test before the captures are read.
    static const QRegularExpression size_pattern("^([0-9]{1,9})x([0-9]{1,9})$");
    const QString size = parser.value(x.size_option);
    const QRegularExpressionMatch m = size_pattern.match(size);
    if (!m.hasMatch() || !WholeNumber(m.captured(1), min_side, max_side, o.width) ||
        !WholeNumber(m.captured(2), min_side, max_side, o.height))
        return "--size '" + size + "': WxH with two whole numbers from 16 to 8192 is accepted";
    const QString format = parser.value(x.format_option);
    // Compared letter for letter, so 'PNG' is refused.
    if (format == "png") o.format = PictureFormat::png;
    else if (format == "svg") o.format = PictureFormat::svg;
    else if (format == "pdf") o.format = PictureFormat::pdf;
    else return "--format '" + format + "': png, svg or pdf is accepted";
    return {};
}

// Takes the whole ParsedCommandLine and not just its options, because a very small epsilon is no
// fault: it leaves a warning beside the options and the run goes ahead.
QString ReadPrecisionAndBudget(const QCommandLineParser& parser, const Options& x, ParsedCommandLine& parsed) {
    CliOptions& o = parsed.options;
    const QString epsilon = parser.value(x.epsilon_option);
    if (!FiniteNumber(epsilon, o.epsilon) || !(o.epsilon > 0))
        return "--epsilon '" + epsilon + "': a finite number greater than 0 is accepted";
    if (o.epsilon < small_epsilon)
        parsed.warning = "sivia-cli: warning: --epsilon " + epsilon +
                         " is very small; the paving grows quickly as epsilon shrinks";
    if (parser.isSet(x.max_boxes_option)) {
        // Thirteen digits, because the limit 10^12 has thirteen; WholeNumber stops at nine and at
        // the range of int.
        static const QRegularExpression digits("^[0-9]{1,13}$");
        const QString text = parser.value(x.max_boxes_option);
        // A text that is not digits becomes 0, which the range test refuses, so 'abc' and '0' end
        // in the same message. A 0 in CliOptions means no limit and comes only from leaving the
        // option out.
        o.max_boxes = digits.match(text).hasMatch() ? text.toLongLong() : 0;
        if (o.max_boxes < 1 || o.max_boxes > max_boxes)
            return "--max-boxes '" + text + "': a whole number from 1 to 1000000000000 is accepted";
    }
    if (parser.isSet(x.timeout_option)) {
        const QString text = parser.value(x.timeout_option);
        // As with the boxes, 0 stands for no limit, so a given timeout has to be above it.
        if (!FiniteNumber(text, o.timeout) || !(o.timeout > 0) || o.timeout > max_timeout)
            return "--timeout '" + text + "': a number of seconds above 0 and at most 10^9 is accepted";
    }
    return {};
}

// The lines of --model-file that hold a relation, each with its origin.
QString ReadModelFile(const QString& path, CliOptions& o) {
    constexpr std::streamsize max_bytes = 1 << 20;
    // Binary, so that the bytes counted against the limit are the bytes of the file, with no line
    // ends translated on the way.
    std::ifstream file(path.toStdString(), std::ios::binary);
    // On some platforms a directory opens as a stream without an error, so it is asked about
    // separately.
    if (!file || QFileInfo(path).isDir()) return "--model-file " + path + ": cannot be read";
    // Room for one byte more than the limit. If all 1048577 bytes arrive the file is too long, and
    // that is known without reading the rest; a file of exactly 1048576 bytes passes.
    std::string text(static_cast<std::size_t>(max_bytes) + 1, '\0');
    file.read(text.data(), max_bytes + 1);
    // A file shorter than the buffer ends the read with eof and fail set, which is the usual case
    // here. Only bad means that the reading itself went wrong.
    if (file.bad()) return "--model-file " + path + ": cannot be read";
    // Cuts off the zero bytes that the read did not fill, so that they do not reach RelationLines
    // as text.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > static_cast<std::size_t>(max_bytes)) return "--model-file " + path + ": more than 1 MiB";
    const std::vector<model::RelationLine> lines = model::RelationLines(text);
    // model_texts and model_origins grow together, here and in ReadModel: entry i of one belongs
    // to entry i of the other.
    for (const model::RelationLine& line : lines) {
        o.model_texts.push_back(line.text);
        o.model_origins.push_back(path.toStdString() + ":" + std::to_string(line.number));
    }
    if (lines.empty()) return "--model-file " + path + ": no relation in it";
    return {};
}

// A model of one's own: its text, its parameters, the two plotted and its
// time pieces; without a model, --param names p1 or p2.
QString ReadModel(const QCommandLineParser& parser, const Options& x, CliOptions& o) {
    const QStringList models = parser.values(x.model_option);
    // A model counts as given when either option is there, even if its text later proves empty;
    // that case is then reported as a fault and not taken for a run without a model.
    const bool own = !models.isEmpty() || parser.isSet(x.model_file_option);
    // These options mean nothing without a model, so they are refused before anything is stored.
    // The message takes the name from the option itself.
    for (const QCommandLineOption* option : {&x.plot_option, &x.time_pieces_option, &x.angle_option, &x.for_all_option})
        if (!own && parser.isSet(*option)) return "--" + option->names().front() + ": only with --model";
    // The names are stored as given and not compared with the model's relations here.
    for (const QString& name : parser.values(x.angle_option)) o.measured.angles.push_back(name.toStdString());
    for (const QString& name : parser.values(x.for_all_option)) o.measured.for_all.push_back(name.toStdString());
    for (qsizetype i = 0; i < models.size(); ++i) {
        const std::string text = models[i].toStdString();
        if (const std::optional<std::string> empty = EmptyModel(text)) return QString::fromStdString(*empty);
        // Numbered from 1, and only when --model is repeated: the second of two has the origin
        // '--model 2', a single one just '--model'.
        const std::string origin = models.size() > 1 ? "--model " + std::to_string(i + 1) : "--model";
        // A text of several lines is several relations; one of comments
        // alone is none (and no model of one's own either).
        const std::vector<model::RelationLine> lines = model::RelationLines(text);
        if (lines.empty()) return QString::fromStdString(origin + ": no relation in it");
        for (const model::RelationLine& line : lines) {
            o.model_texts.push_back(line.text);
            o.model_origins.push_back(origin);
        }
    }
    // After the loop above, so the relations of the file follow those of the command line in
    // model_texts and in the joined text.
    if (parser.isSet(x.model_file_option))
        if (const QString wrong = ReadModelFile(parser.value(x.model_file_option), o); !wrong.isEmpty()) return wrong;
    // One text with a relation a line, from both sources. ParameterNames tests it for emptiness to
    // tell whether there is a model.
    for (const std::string& text : o.model_texts)
        o.model += (o.model.isEmpty() ? "" : "\n") + QString::fromStdString(text);
    std::vector<std::string> texts, given;
    for (const QString& text : parser.values(x.param_option)) texts.push_back(text.toStdString());
    // Runs in step with the names: initial[i] is the range of given[i]. Without a model the first
    // two entries are taken as p1 and p2, in that order.
    std::vector<rigorous::Interval> initial;
    if (const std::optional<std::string> wrong = ReadParameters(texts, own, given, initial))
        return QString::fromStdString(*wrong);
    if (!own) {
        o.p1_lo = initial[0].lo, o.p1_hi = initial[0].hi;
        o.p2_lo = initial[1].lo, o.p2_hi = initial[1].hi;
        return {};
    }
    // A model makes the paving rigorous whether or not --rigorous is given. It has to be set
    // before ReadProven runs, which tests it for outliers, ranges and parts.
    o.rigorous = true;
    for (std::size_t i = 0; i < given.size(); ++i)
        o.parameters.push_back({QString::fromStdString(given[i]), initial[i].lo, initial[i].hi});
    if (parser.isSet(x.plot_option)) {
        o.plot = parser.value(x.plot_option).split(',');
        QStringList names;
        for (const CliOptions::ModelParameter& p : o.parameters) names << p.name;
        // Two names are wanted, or one when the model has a single parameter. With the parameters
        // a, b and c, '--plot a,c' is accepted, while '--plot a' fails on the count and '--plot
        // a,d' on the name d.
        bool known = o.plot.size() == std::min<qsizetype>(2, names.size());
        for (const QString& name : o.plot) known = known && names.contains(name);
        if (!known)
            return "--plot '" + parser.value(x.plot_option) + "': two of the parameters (" + names.join(", ") +
                   ") are accepted";
    }
    if (parser.isSet(x.time_pieces_option) &&
        !WholeNumber(parser.value(x.time_pieces_option), 1, max_time_pieces, o.time_pieces))
        return "--time-pieces '" + parser.value(x.time_pieces_option) + "': a whole number from 1 to 256 is accepted";
    return {};
}

QString ReadViewsAndFiles(const QCommandLineParser& parser, const Options& x, CliOptions& o) {
    // Without the option the kind stays standard, which is neither a given window nor a fitted
    // one.
    if (parser.isSet(x.view_option) && !ParseView(parser.value(x.view_option), o.view))
        return "--view '" + parser.value(x.view_option) +
               "': X1,X2,Y1,Y2 with finite X1 < X2 and Y1 < Y2, or auto, is accepted";
    if (parser.isSet(x.data_view_option) && !ParseView(parser.value(x.data_view_option), o.data_view))
        return "--data-view '" + parser.value(x.data_view_option) +
               "': X1,X2,Y1,Y2 with finite X1 < X2 and Y1 < Y2, or auto, is accepted";
    o.data = parser.value(x.data_option);
    o.write_data = parser.value(x.write_data_option);
    o.boxes = parser.value(x.boxes_option);
    // In CliOptions an empty path means that the option was not given. An explicit empty path is
    // therefore refused; else --data '' would quietly run on the built-in table.
    if (parser.isSet(x.data_option) && o.data.isEmpty()) return "--data '': a file path is accepted";
    if (parser.isSet(x.write_data_option) && o.write_data.isEmpty()) return "--write-data '': a file path is accepted";
    if (parser.isSet(x.boxes_option) && o.boxes.isEmpty()) return "--boxes '': a file path is accepted";
    o.axes = parser.isSet(x.axes_option);
    return {};
}

// The ranges without the paving: only what the search uses.
QString ReadRangesOnly(const QCommandLineParser& parser, const Options& x, CliOptions& o) {
    // Relies on o.rigorous being settled, which is why ReadProven calls it only after looking at
    // --rigorous.
    o.ranges_only = parser.isSet(x.ranges_only_option);
    if (parser.isSet(x.range_width_option)) {
        if (!o.ranges_only) return "--range-width: only with --ranges-only";
        const QString text = parser.value(x.range_width_option);
        // A width of 0 in CliOptions stands for the default, a hundredth of the range, so a given
        // width has to be above 0.
        if (!FiniteNumber(text, o.range_width) || !(o.range_width > 0))
            return "--range-width '" + text + "': a finite number greater than 0 is accepted";
    }
    if (!o.ranges_only) return {};
    if (!o.rigorous) return "--ranges-only: only the proven pavings (--rigorous or --model) certify ranges";
    // Refused rather than ignored, so that nobody waits for an output that is not written. An
    // option added later that works on the paving's boxes or pictures belongs in this list.
    for (const QCommandLineOption* paving_only : {&x.split_option, &x.part_option, &x.boxes_option, &x.trace_option,
                                                  &x.ranges_option, &x.view_option, &x.axes_option})
        if (parser.isSet(*paving_only))
            return "--ranges-only: --" + paving_only->names().first() + " needs the paving, which is not made";
    return {};
}

// What only the proven pavings do: outliers, certified ranges, threads and
// parts.
QString ReadProven(const QCommandLineParser& parser, const Options& x, CliOptions& o) {
    // The || keeps what ReadModel set for a model; a plain assignment would lose it when
    // --rigorous is not given as well.
    o.rigorous = o.rigorous || parser.isSet(x.rigorous_option);
    if (parser.isSet(x.outliers_option)) {
        if (!o.rigorous) return "--outliers: only the proven paving (--rigorous) can leave measurements out";
        // The upper limit is one less than the largest number of measurements, so even a full
        // table keeps one that has to be met.
        if (!WholeNumber(parser.value(x.outliers_option), 0, static_cast<int>(max_measurements) - 1, o.outliers))
            return "--outliers '" + parser.value(x.outliers_option) + "': a whole number from 0 is accepted";
    }
    o.ranges = parser.isSet(x.ranges_option);
    if (o.ranges && !o.rigorous) return "--ranges: only the proven paving (--rigorous) certifies ranges";
    if (const QString wrong = ReadRangesOnly(parser, x, o); !wrong.isEmpty()) return wrong;
    if (parser.isSet(x.threads_option) && !WholeNumber(parser.value(x.threads_option), 1, max_threads, o.threads))
        return "--threads '" + parser.value(x.threads_option) + "': a whole number from 1 to 1024 is accepted";
    o.mpi = parser.isSet(x.mpi_option);
    if (o.mpi && (parser.isSet(x.split_option) || parser.isSet(x.part_option)))
        return "--mpi: the ranks share the whole paving as it runs; --split and --part are for separate runs";
    // Either option alone goes on to the tests below, which ask for both. An unset --split has an
    // empty value, which WholeNumber refuses, so '--part 2' alone ends in the message about
    // --split.
    if (!parser.isSet(x.split_option) && !parser.isSet(x.part_option)) return {};
    if (!WholeNumber(parser.value(x.split_option), 1, max_parts, o.split_parts))
        return "--split '" + parser.value(x.split_option) + "': a whole number of parts from 1 to 4096 is accepted";
    // The upper limit is the number of parts read just above, so the order of the two tests
    // matters: '--split 4 --part 4' passes and '--split 4 --part 5' does not.
    if (!WholeNumber(parser.value(x.part_option), 1, o.split_parts, o.split_part))
        return "--part '" + parser.value(x.part_option) + "': with --split K, a part from 1 to K is accepted";
    if (!o.rigorous) return "--split: only the proven paving (--rigorous or --model) is split into parts";
    if (parser.isSet(x.max_boxes_option) || parser.isSet(x.timeout_option))
        return "--split: a part runs to its end; --max-boxes and --timeout would leave it incomplete";
    // A part sees only its own accepted boxes, so a window fitted to them would differ from part
    // to part. The view was read by ReadViewsAndFiles before this.
    if (o.view.kind == CliOptions::ViewOption::fitted)
        return "--split: --view auto needs the whole paving; give it to 'sivia-cli merge'";
    return {};
}

}  // namespace

// Errors of syntax come first, then help, version, stray arguments and at last the values. So
// '--help --presses 0' prints the help, while '--help' beside an unknown option is refused.
ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Presses Go on the estimation window without showing it, and writes the picture of each\n"
        "press to OUT/press-K.png (or .svg, .pdf) and its report to standard output.\n"
        "\n"
        "  sivia-cli merge PART.json... [--out DIR] [--json] [--boxes FILE] [...]\n"
        "combines the JSON of every part of a paving run with --split K --part I into the\n"
        "outputs one run gives; only options of the outputs may be added.");
    const Options x;
    parser.addOptions(x.All());

    // parse() only reports a failure, where process() would print a message and exit by itself;
    // the exit status stays with the caller.
    if (!parser.parse(arguments)) return Bad(parser.errorText() + " (see --help)");
    if (parser.isSet(x.help_option)) {
        ParsedCommandLine parsed;
        // The parser names the program after the application object, which
        // may not exist yet: the first line is ours.
        const QString help = parser.helpText();
        // Keeps everything from the first line end on, the line end included, and puts our usage
        // line in front of it.
        parsed.text = "Usage: sivia-cli [options]" + help.mid(help.indexOf('\n'));
        return parsed;
    }
    if (parser.isSet(x.version_option)) {
        ParsedCommandLine parsed;
        parsed.text = "sivia-cli " SIVIA_VERSION "\n";
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty())
        return Bad("unexpected argument '" + parser.positionalArguments().first() + "': only options are accepted");

    ParsedCommandLine parsed;
    CliOptions& o = parsed.options;
    // The braces call all five readers, from left to right, before the loop looks at the first
    // result. A fault does not stop the readers after it, so each has to cope with options that an
    // earlier one left half filled. The loop then reports the first fault in that order.
    for (const QString& wrong : {ReadPictures(parser, x, o), ReadPrecisionAndBudget(parser, x, parsed),
                                 ReadModel(parser, x, o), ReadViewsAndFiles(parser, x, o), ReadProven(parser, x, o)})
        if (!wrong.isEmpty()) return Bad(wrong);
    o.out = parser.value(x.out_option);
    if (o.out.isEmpty()) return Bad("--out '': a folder path is accepted");
    o.trace = parser.isSet(x.trace_option);
    o.quiet = parser.isSet(x.quiet_option);
    if (parser.isSet(x.progress_option)) {
        if (o.quiet) return Bad("--progress: --quiet shows no progress; give one of them");
        const QString every = parser.value(x.progress_option);
        bool ok = false;
        o.progress_every = every.toDouble(&ok);
        // Written as the negation of 'in range', so that NaN, for which both comparisons are
        // false, is refused too. Left out, the option keeps progress_every at 0.
        if (!ok || !(o.progress_every >= 0.1 && o.progress_every <= 86400))
            return Bad("--progress '" + every + "': seconds from 0.1 to 86400 are accepted");
    }
    o.json = parser.isSet(x.json_option) || o.split_parts > 0;  // a part is its JSON
    o.arguments = arguments;
    // Set only here, once every check has passed.
    parsed.run = true;
    return parsed;
}

std::vector<std::string> ParameterNames(const CliOptions& o) {
    // The model's text decides, not the list of parameters, which ReadModel fills only for a
    // model. The names come in the order of that list.
    if (o.model.isEmpty()) return {"p1", "p2"};
    std::vector<std::string> names;
    for (const CliOptions::ModelParameter& p : o.parameters) names.push_back(p.name.toStdString());
    return names;
}
