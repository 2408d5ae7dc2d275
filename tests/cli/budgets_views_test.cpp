// What a run promises about its budget, its certified ranges and the views
// it fits: held whatever the options and thread counts.
#include <gtest/gtest.h>

#include <QProcess>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <cmath>
#include <limits>

#include "plot/view.h"
#include "tests/cli/child_cpu.h"
#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

QJsonObject FirstPress(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object()["presses"].toArray()[0].toObject();
}

double Hex(const QJsonValue& v) { return std::strtod(v.toString().toStdString().c_str(), nullptr); }

// The brackets the boxes themselves give: for each parameter the lowest
// bound of every box and of the inside ones, and the highest likewise.
struct Extremes {
    double all_lo = INFINITY, inside_lo = INFINITY, inside_hi = -INFINITY, all_hi = -INFINITY;
};

std::vector<Extremes> ExtremesOf(const QJsonArray& boxes, int dim) {
    std::vector<Extremes> e(static_cast<std::size_t>(dim));
    for (const QJsonValue& b : boxes) {
        const QJsonArray c = b.toObject()["components"].toArray();
        const bool inside = b.toObject()["inside"].toBool();
        for (int i = 0; i < dim; ++i) {
            const double lo = Bound(c[i].toObject(), "inf"), hi = Bound(c[i].toObject(), "sup");
            Extremes& x = e[static_cast<std::size_t>(i)];
            x.all_lo = std::min(x.all_lo, lo);
            x.all_hi = std::max(x.all_hi, hi);
            if (inside) {
                x.inside_lo = std::min(x.inside_lo, lo);
                x.inside_hi = std::max(x.inside_hi, hi);
            }
        }
    }
    return e;
}

// --ranges-only: the brackets alone, as JSON or text, each saying how it
// ended; nothing written under --out; a budget that ends a search early is
// exit 3, as for a paving.
TEST_F(SiviaCli, RangesOnlySearchesWithoutPaving) {
    const QStringList model = {"--model", "20*exp(-p1*t) - 8*exp(-p2*t)", "--param", "p1=-1000,1000",
                               "--param", "p2=-1000,1000", "--out", Out(), "--ranges-only"};
    const Result json = RunCli(model + QStringList{"--json", "--range-width", "0.05"});
    ASSERT_EQ(json.status, 0) << json.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    for (const char* name : {"p1", "p2"}) {
        const QJsonObject r = root["ranges"].toObject()[name].toObject();
        const double lo = r["min_decimal"].toArray()[0].toString().toDouble(),
                     hi = r["min_decimal"].toArray()[1].toString().toDouble();
        EXPECT_LE(hi - lo, 0.05) << name;
        EXPECT_EQ(root["ranges_ended"].toObject()[name].toObject()["min"].toString(), "width") << name;
    }
    // The hull of the proven paving's boxes holds the extremes: so do the brackets.
    EXPECT_LE(root["ranges"].toObject()["p1"].toObject()["min_decimal"].toArray()[0].toString().toDouble(), 0.2962);
    EXPECT_FALSE(QDir(Out()).exists()) << "nothing is written but the ranges";

    const Result text = RunCli(model + QStringList{"--max-boxes", "4", "--range-width", "1e-9"});
    EXPECT_EQ(text.status, 3) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith("p1: min ")) << text.out.toStdString();
    // Each bracket short of its width is named on standard error, with why.
    for (const char* bracket : {"p1 min in [", "p1 max in [", "p2 min in [", "p2 max in ["})
        EXPECT_TRUE(text.err.contains(QByteArray("sivia-cli: certified range ") + bracket)) << text.err.toStdString();
    EXPECT_EQ(text.err.count("wide, not 1e-09: the budget was spent"), 4) << text.err.toStdString();
}

// --ranges-only --max-boxes N contracts at most N boxes in all, the proofs
// of its guesses among them, however few the boxes against the searches:
// it once told 1951 contractions for 1000, and 8 for 1.
TEST_F(SiviaCli, RangesOnlyContractsNoMoreThanItsBudget) {
    const QStringList engines[] = {
        {"--rigorous"},
        {"--model", "a*exp(-k*t) + c", "--param", "a=0,30", "--param", "k=0.01,2", "--param", "c=-5,5", "--data",
         QString(SIVIA_SOURCE_DIR) + "/docs/decay.csv"},
    };
    for (const QStringList& engine : engines)
        for (const int boxes : {1, 3, 50, 400}) {
            const Result r = RunCli(engine + QStringList{"--out", Out(), "--ranges-only", "--json", "--range-width",
                                                         "1e-9", "--max-boxes", QString::number(boxes)});
            const std::string what = engine.join(' ').toStdString() + ", " + std::to_string(boxes) + " boxes";
            EXPECT_EQ(r.status, 3) << what << ": " << r.err.toStdString();
            const QJsonObject root = QJsonDocument::fromJson(r.out).object();
            ASSERT_TRUE(root["contractions"].isDouble()) << what;
            EXPECT_LE(root["contractions"].toInt(), boxes) << what;
            EXPECT_GE(root["contractions"].toInt(), 1) << what;
        }
}

// --ranges narrows the paving's brackets on what the paving left of the
// budget: where that ends before a bracket is as narrow as the refinement
// asks (a sixteenth of the precision), the run ends with exit 3 and names
// it, though the paving itself was whole (it once exited 0 in silence).
TEST_F(SiviaCli, RangesRefinedShortOfTheirWidthExitThree) {
    const QStringList base = {"--out", Out(), "--presses", "1", "--rigorous", "--epsilon", "0.01", "--ranges"};
    const Result whole = RunCli(base);
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.err.isEmpty()) << whole.err.toStdString();
    // The paving takes 103 contractions: a few more leave the refinement short.
    const Result refined = RunCli(base + QStringList{"--max-boxes", "110"});
    EXPECT_EQ(refined.status, 3) << refined.err.toStdString();
    EXPECT_FALSE(refined.err.contains("press 1: stopped")) << "the paving ended: " << refined.err.toStdString();
    EXPECT_TRUE(refined.err.contains("sivia-cli: certified range p1 min in [")) << refined.err.toStdString();
    EXPECT_TRUE(refined.err.contains("not 0.000625: the budget was spent")) << refined.err.toStdString();
    EXPECT_TRUE(refined.out.contains("p1: min in [")) << "the brackets are still printed";
}

// Without --ranges the JSON's brackets are exactly what the boxes give, the
// inside ones included in the outer ends; --ranges narrows them, never past
// a solution the paving proved.
TEST_F(SiviaCli, CertifiedRangesComeFromThePavingAndRangesNarrowsThem) {
    struct Case {
        QStringList arguments;
        QStringList names;
    };
    const QString everything = dir.filePath("everything.csv");
    {
        // Every vector of the box explains this measurement: all inside.
        QFile f(everything);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("t_lo,t_hi,y_lo,y_hi\n0,1,-100,100\n");
    }
    const Case cases[] = {
        {{"--rigorous", "--epsilon", "0.01"}, {"p1", "p2"}},
        {{"--model", "a + b*t", "--param", "a=-1,1", "--param", "b=0,2", "--data", everything, "--epsilon", "0.5"},
         {"a", "b"}},
    };
    for (const Case& c : cases) {
        const QStringList base = QStringList{"--out", Out(), "--presses", "1", "--json"} + c.arguments;
        const Result plain = RunCli(base);
        ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
        const QJsonObject press = FirstPress(plain.out);
        const std::vector<Extremes> e = ExtremesOf(press["boxes"].toArray(), static_cast<int>(c.names.size()));
        const Result refined = RunCli(base + QStringList{"--ranges"});
        ASSERT_EQ(refined.status, 0) << refined.err.toStdString();
        const QJsonObject narrowed = FirstPress(refined.out)["ranges"].toObject();
        bool narrower = false;
        for (int i = 0; i < c.names.size(); ++i) {
            const QJsonObject r = press["ranges"].toObject()[c.names[i]].toObject();
            const Extremes& x = e[static_cast<std::size_t>(i)];
            const std::string where = c.arguments.join(' ').toStdString() + " " + c.names[i].toStdString();
            EXPECT_EQ(Hex(r["min"].toArray()[0]), x.all_lo) << where;
            EXPECT_EQ(Hex(r["min"].toArray()[1]), x.inside_lo) << where;
            EXPECT_EQ(Hex(r["max"].toArray()[0]), x.inside_hi) << where;
            EXPECT_EQ(Hex(r["max"].toArray()[1]), x.all_hi) << where;
            const QJsonObject n = narrowed[c.names[i]].toObject();
            // The search may narrow the outer ends too, never past what the
            // paving proved inside.
            EXPECT_GE(Hex(n["min"].toArray()[0]), x.all_lo) << where;
            EXPECT_LE(Hex(n["min"].toArray()[0]), x.inside_lo) << where;
            EXPECT_LE(Hex(n["max"].toArray()[1]), x.all_hi) << where;
            EXPECT_GE(Hex(n["max"].toArray()[1]), x.inside_hi) << where;
            EXPECT_LE(Hex(n["min"].toArray()[1]), x.inside_lo) << where;
            EXPECT_GE(Hex(n["max"].toArray()[0]), x.inside_hi) << where;
            narrower = narrower || Hex(n["min"].toArray()[1]) < x.inside_lo || Hex(n["max"].toArray()[0]) > x.inside_hi;
        }
        if (c.names[0] == "p1") {
            EXPECT_TRUE(narrower) << "the search finds solutions further out";
        }
    }
}

// The refinement of the ranges spends what the paving left of --timeout,
// and a fitted view's first paving half of it. On 100,000 measurements at
// ε 0.02 the refinement alone needs some six seconds of processor time on
// two threads; once it took them whatever the timeout. The work is bounded
// in processor time, which a busy machine does not stretch as it stretches
// the clock: what the reading and writing cost (a run without the search,
// stopped after one box) and the two threads' one second.
TEST_F(SiviaCli, RangesAreRefinedWithinTheTimeout) {
    const QString data = SimulatedData(dir.filePath("many.csv"), 100000);
    const QStringList run{"--out", Out(), "--rigorous", "--data", data, "--presses", "1", "--epsilon",
                          "0.02", "--json", "--timeout", "1", "--threads", "2"};
    const auto work = [&](const QStringList& more) {
        const double reaped_before = ReapedChildrenCpuSeconds();
        const Result r = RunCli(run + more);
        EXPECT_TRUE(r.status == 0 || r.status == 3) << more.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(FirstPress(r.out).contains("ranges"));
        return ReapedChildrenCpuSeconds() - reaped_before;
    };
    for (const QStringList& more : {QStringList{}, QStringList{"--view", "auto"}}) {
        const double fixed = work(more + QStringList{"--max-boxes", "1"});
        const double bounded = work(more + QStringList{"--ranges"});
        EXPECT_LT(bounded, fixed + 2 * 1.0 + 1.0) << more.join(' ').toStdString() << ": " << fixed << " s to read";
    }
}

// A model whose linearisation over a wide box has coefficients past 1e300
// (exp(40 t) for t up to 24): its linear programmes once aborted the run,
// the solver's words on standard output instead of the JSON. Now the run
// ends by its budget or its searches, the JSON alone on standard output.
TEST_F(SiviaCli, LinearProgrammesWithOverflowingCoefficientsNoLongerAbortTheRun) {
    const QString five = "a*exp(-k*t)+c+d*t+e*sin(t)";
    QStringList wide;
    for (const char* name : {"a", "k", "c", "d", "e", "f"}) wide << "--param" << QString(name) + "=-40,40";
    const struct {
        QString model;
        int parameters;
        QString search;
    } runs[] = {{five, 5, "--ranges-only"}, {five, 5, "--ranges"}, {five + "+f*cos(t)", 6, "--ranges-only"}};
    for (const auto& run : runs) {
        const QString name = run.model + " " + run.search;
        const Result r = RunCli(QStringList{"--model", run.model, "--data", SIVIA_SOURCE_DIR "/docs/decay.csv",
                                            "--out", Out(), run.search, "--timeout", "1", "--threads", "1", "--json"} +
                                wide.mid(0, 2 * run.parameters));
        EXPECT_TRUE(r.status == 0 || r.status == 3)
            << name.toStdString() << ": " << r.status << " " << r.err.toStdString();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << name.toStdString() << ": " << r.out.left(200).toStdString();
        EXPECT_EQ(doc.object()["parameters"].toArray().size(), run.parameters) << name.toStdString();
    }
}

// --timeout on many threads with every writer stops at it: the events the
// threads had recorded ahead were once all written after the clock ran out
// (twice the time, and over ten times on a model). The work done after the
// child's second second is bounded, in processor time, which a busy machine
// does not stretch. What is written is whole and says what stopped it.
TEST_F(SiviaCli, ATimeoutOnManyThreadsWithEveryWriterEndsWithinThreeSecondsOfIt) {
    for (const bool fitted : {false, true}) {
        QStringList arguments = QStringList{"--out", Out(), "--json", "--boxes", Out() + ".csv", "--trace", "--threads",
                                            "4", "--timeout", "2"} +
                                LongModelRun();
        if (fitted) arguments << "--view" << "auto";
        const double reaped_before = ReapedChildrenCpuSeconds();
        QProcess process;
        // Into a file: the work is the program's, not a pipe's reader's.
        process.setStandardOutputFile(Out() + ".json");
        process.start(SIVIA_CLI, arguments);
        ASSERT_TRUE(process.waitForStarted());
        const pid_t pid = static_cast<pid_t>(process.processId());
        double at_deadline = 0;
        while (!process.waitForFinished(20)) {
            const double age = AgeSecondsOf(pid);
            const double cpu = CpuSecondsOf(pid);
            if (age < 0 || cpu < 0) continue;
            at_deadline = cpu;
            if (age >= 2) break;
        }
        ASSERT_TRUE(process.state() == QProcess::NotRunning || process.waitForFinished(120000));
        const double after_deadline = ReapedChildrenCpuSeconds() - reaped_before - at_deadline;
        const QByteArray err = process.readAllStandardError();
        EXPECT_LT(after_deadline, 3) << (fitted ? "with --view auto " : "") << err.toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 3) << err.toStdString();
        const QJsonObject press = FirstPress(Read(Out() + ".json"));
        EXPECT_EQ(press["stopped_by"].toString(), "timeout");
        EXPECT_GT(press["counts"].toObject()["unexamined"].toInt(), 0);
        EXPECT_EQ(Read(Out() + ".csv").count('\n') - 1, press["counts"].toObject()["accepted"].toInt() +
                                                              press["counts"].toObject()["inside"].toInt());
    }
}

// The caption and the JSON give one reason, at any thread count, with the
// view fitted or not.
TEST_F(SiviaCli, TheCaptionSaysWhatStoppedThePavingAsTheJsonDoes) {
    for (const char* threads : {"1", "4", "15"})
        for (const bool fitted : {false, true}) {
            QStringList arguments = {"--out", Out(), "--rigorous", "--epsilon", "1e-9", "--timeout", "0.3", "--json",
                                     "--axes", "--format", "svg", "--presses", "1", "--threads", threads};
            if (fitted) arguments << "--view" << "auto";
            const Result r = RunCli(arguments);
            EXPECT_EQ(r.status, 3) << r.err.toStdString();
            const QString json = FirstPress(r.out)["stopped_by"].toString();
            const QRegularExpressionMatch caption =
                QRegularExpression("stopped: ([a-z-]+)").match(QString::fromUtf8(Read(Out() + "/press-1.svg")));
            ASSERT_TRUE(caption.hasMatch()) << threads;
            EXPECT_EQ(caption.captured(1), json) << threads << (fitted ? " fitted" : "");
        }
}

// --view auto fits the plotted parameters, whichever they are: every
// accepted box lies in the picture, and they fill much of it.
TEST_F(SiviaCli, ViewAutoFitsThePlottedParameters) {
    const QString data = QString(SIVIA_SOURCE_DIR) + "/docs/decay.csv";
    for (const char* plot : {"a,k", "k,a", "c,k"}) {
        const Result r = RunCli({"--out", Out(), "--data", data, "--model", "a*exp(-k*t) + c", "--param", "a=0,30",
                                 "--param", "k=0.01,2", "--param", "c=-5,5", "--plot", plot, "--view", "auto",
                                 "--epsilon", "0.1", "--presses", "1", "--trace"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QByteArray brush;
        long area = 0;
        for (const QByteArray& line : Read(Out() + "/press-1.trace").split('\n')) {
            if (line.startsWith("brush_color")) brush = line;
            if (!line.startsWith("rect") || brush != "brush_color 0x00FFFF") continue;
            const QList<QByteArray> f = line.split(' ');
            for (int i = 1; i <= 4; ++i) {
                EXPECT_GE(f[i].toInt(), -1) << plot << ": " << line.toStdString();
                EXPECT_LE(f[i].toInt(), i % 2 ? 697 : 481) << plot << ": " << line.toStdString();
            }
            area += std::labs(static_cast<long>(f[3].toInt() - f[1].toInt()) * (f[4].toInt() - f[2].toInt()));
        }
        EXPECT_GT(area, 696L * 480 / 10) << plot << ": the accepted boxes fill a tenth of the plane at least";
    }
}

// A projection of three parameters was buried under the outlines of every
// pass, and the boxes accepted late hid the inside ones: drawn without
// outlines, the inside boxes over the rest, and the legend says so.
TEST_F(SiviaCli, AProjectionOfThreeParametersIsNotBuriedUnderOutlines) {
    const QString data = QString(SIVIA_SOURCE_DIR) + "/docs/windowed.csv";
    for (const char* plot : {"a,k", "c,k"}) {
        const Result r = RunCli({"--out", Out(), "--data", data, "--model", "a*exp(-k*t) + c", "--param", "a=0,30",
                                 "--param", "k=0.01,2", "--param", "c=-5,5", "--plot", plot, "--view", "auto",
                                 "--epsilon", "0.1", "--presses", "1", "--trace", "--axes", "--format", "svg"});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        QByteArray brush;
        // Each inside box is painted as it comes, then again once every
        // undetermined one is.
        int lines = 0, green = 0, green_after_yellow = 0;
        for (const QByteArray& line : Read(Out() + "/press-1.trace").split('\n')) {
            if (line.startsWith("brush_color")) brush = line;
            if (line.startsWith("lineto")) ++lines;
            if (!line.startsWith("rect")) continue;
            if (brush == "brush_color 0x008000") ++green, ++green_after_yellow;
            if (brush == "brush_color 0x00FFFF") green_after_yellow = 0;
        }
        EXPECT_EQ(lines, 0) << plot << ": no outline";
        EXPECT_GT(green, 0) << plot;
        EXPECT_EQ(2 * green_after_yellow, green) << plot << ": the inside boxes over the rest";
        const QByteArray svg = Read(Out() + "/press-1.svg");
        EXPECT_FALSE(svg.contains("a box at a contraction pass")) << plot;
        EXPECT_TRUE(svg.contains("proven inside")) << plot;
    }
}

// The legend listed "proven inside" where no box was: it lists what the
// picture shows.
TEST_F(SiviaCli, TheLegendListsProvenInsideOnlyWhereABoxIs) {
    const QString data = QString(SIVIA_SOURCE_DIR) + "/docs/simulated.csv";
    const struct {
        QStringList arguments;
        bool inside;
    } cases[] = {
        {{"--rigorous", "--epsilon", "0.01"}, true},
        {{"--rigorous", "--epsilon", "0.01", "--data", data}, false},
        {{"--epsilon", "0.01"}, false},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(QStringList{"--out", Out(), "--axes", "--format", "svg", "--presses", "1", "--json"} +
                                c.arguments);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(FirstPress(r.out)["counts"].toObject()["inside"].toInt() > 0, c.inside) << c.arguments.join(' ').toStdString();
        const QByteArray svg = Read(Out() + "/press-1.svg");
        EXPECT_EQ(svg.contains("proven inside"), c.inside) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(svg.contains("a box at a contraction pass")) << "two parameters keep their outlines";
    }
}

// --data-view auto shows every measurement box whole, with room around it,
// wherever in the table the extremes lie.
TEST(FittedViews, EveryMeasurementLiesInsideTheFittedDataView) {
    const std::vector<std::vector<MeasurementRow>> tables = {
        {MeasurementTable, MeasurementTable + MeasurementCount},
        {{0, 0, 5, 5}},
        {{3, 4, -1, 9}, {0, 1, 2, 3}, {1, 2, -7, 0}},
        {{-5, -4, 100, 200}, {10, 12, -300, -250}, {2, 2, 0, 1}},
        {{1e6, 1e6 + 1, 1e-3, 2e-3}, {1e6 + 2, 1e6 + 3, 5e-4, 1e-3}},
    };
    for (const std::vector<MeasurementRow>& rows : tables) {
        const View v = FittedToMeasurements(MeasurementRows(rows.data(), rows.size()));
        for (const MeasurementRow& m : rows) {
            EXPECT_LT(v.x1, m.t1);
            EXPECT_GT(v.x2, m.t2);
            EXPECT_LT(v.y1, m.y1);
            EXPECT_GT(v.y2, m.y2) << "the top of " << m.y2 << " cut off";
        }
    }
}

mode_t TypeOf(const QString& path) {
    struct stat s {};
    return lstat(path.toLocal8Bit().constData(), &s) == 0 ? (s.st_mode & S_IFMT) : 0;
}

// Outputs named by the user: a device or a FIFO, or a link to one, is
// written through and stays what it was; what is neither a file, a link
// nor a stream is refused as bad input, with nothing written.
TEST_F(SiviaCli, OutputsThatAreStreamsAreWrittenThroughAndOthersLeftAlone) {
    const QString link = dir.filePath("to-null");
    ASSERT_TRUE(QFile::link("/dev/null", link));
    for (const QStringList& arguments : {QStringList{"--boxes", "/dev/null"}, QStringList{"--boxes", link},
                                         QStringList{"--write-data", link}, QStringList{"--write-data", "/dev/null"}}) {
        const Result r = RunCli(QStringList{"--out", Out(), "--presses", "1"} + arguments);
        EXPECT_EQ(r.status, 0) << arguments.join(' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(TypeOf("/dev/null"), static_cast<mode_t>(S_IFCHR)) << arguments.join(' ').toStdString();
        EXPECT_EQ(TypeOf(link), static_cast<mode_t>(S_IFLNK)) << arguments.join(' ').toStdString();
    }

    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray heard;
    std::thread reader([&] {
        QFile f(fifo);
        if (f.open(QIODevice::ReadOnly)) heard = f.readAll();
    });
    const Result piped = RunCli({"--out", Out(), "--presses", "1", "--boxes", fifo});
    reader.join();
    EXPECT_EQ(piped.status, 0) << piped.err.toStdString();
    EXPECT_TRUE(heard.startsWith("p1_lo,p1_hi,p2_lo,p2_hi,inside\n")) << heard.left(60).toStdString();
    EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));

    const QString socket_path = dir.filePath("socket");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.toLocal8Bit().constData());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    QDir().mkpath(dir.filePath("folder"));
    // Links to what is refused are refused too, never replaced.
    const QString to_folder = dir.filePath("to-folder"), to_socket = dir.filePath("to-socket");
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), to_folder));
    ASSERT_TRUE(QFile::link(socket_path, to_socket));
    const QString fresh = dir.filePath("fresh");
    for (const QStringList& arguments :
         {QStringList{"--boxes", socket_path}, QStringList{"--write-data", socket_path},
          QStringList{"--boxes", dir.filePath("folder")}, QStringList{"--boxes", to_folder},
          QStringList{"--write-data", to_folder}, QStringList{"--boxes", to_socket}, QStringList{"--write-data", to_socket}}) {
        const Result r = RunCli(QStringList{"--out", fresh, "--presses", "1"} + arguments);
        EXPECT_EQ(r.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(QDir(fresh).exists()) << "nothing written";
        EXPECT_EQ(TypeOf(to_folder), static_cast<mode_t>(S_IFLNK));
        EXPECT_EQ(TypeOf(to_socket), static_cast<mode_t>(S_IFLNK));
    }
    EXPECT_EQ(TypeOf(socket_path), static_cast<mode_t>(S_IFSOCK));
    ::close(sock);
}

// An output on an input, or two outputs on one file, by whatever names
// (a link, a hard link, a path not yet there, a folder named through a
// link, a FIFO written through): refused as bad input before anything is
// written. (Links planted at two outputs' names are each replaced: no
// clash, see APlantedLinkIsReplacedAndItsTargetLeftAlone.)
TEST_F(SiviaCli, AnOutputOnAnInputOrTwoOutputsOnOneFileAreRefused) {
    const QString data = dir.filePath("d.csv");
    ASSERT_EQ(RunCli({"--write-data", data}).status, 0);
    const QByteArray table = Read(data);
    ASSERT_TRUE(QFile::link(data, dir.filePath("link.csv")));
    ASSERT_EQ(::link(data.toLocal8Bit().constData(), dir.filePath("hard.csv").toLocal8Bit().constData()), 0);
    const QString made = dir.filePath("made");  // an --out that is there, and a link to it
    ASSERT_TRUE(QDir().mkpath(made));
    ASSERT_TRUE(QFile::link(made, dir.filePath("made-link")));
    const QString streams = dir.filePath("streams");  // a FIFO as a trace, and a link to it
    ASSERT_TRUE(QDir().mkpath(streams));
    ASSERT_EQ(mkfifo((streams + "/press-1.trace").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(streams + "/press-1.trace", dir.filePath("to-fifo")));
    const QString part = dir.filePath("part.json");
    ASSERT_EQ(RunCli({"--out", Out("parts"), "--rigorous", "--split", "1", "--part", "1"}, part).status, 0);
    const QByteArray part_text = Read(part);
    const QString fresh = Out();  // not there: a run refused leaves it so
    struct Case {
        QStringList arguments;
        QString says;  // empty: no clash
    };
    const Case cases[] = {
        {{"--data", data, "--boxes", data}, "is the file of --data"},
        {{"--data", data, "--boxes", dir.path() + "/./d.csv"}, "is the file of --data"},
        {{"--data", data, "--boxes", dir.filePath("link.csv")}, "is the file of --data"},
        {{"--data", dir.filePath("link.csv"), "--boxes", dir.filePath("hard.csv")}, "is the file of --data"},
        {{"--data", data, "--write-data", dir.filePath("hard.csv")}, "is the file of --data"},
        {{"--out", dir.path(), "--trace", "--presses", "1", "--boxes", dir.filePath("press-1.trace")}, "are one file"},
        {{"--trace", "--boxes", fresh + "/press-1.trace"}, "--boxes " + fresh + "/press-1.trace and the trace of press 1"},
        {{"--boxes", fresh + "/../out/press-2.png"}, "and the picture of press 2"},
        {{"--format", "svg", "--boxes", fresh + "/press-1.svg", "--presses", "1"}, "and the picture of press 1"},
        {{"--out", made, "--boxes", dir.filePath("made-link") + "/press-1.png"}, "are one file"},
        {{"--out", streams, "--trace", "--presses", "1", "--boxes", dir.filePath("to-fifo")}, "are one file"},
        {{"--out", dir.path(), "--data", data, "--boxes", dir.filePath("x.csv")}, {}},
        {{"merge", part, "--boxes", part}, "is the file of the part"},
    };
    for (const Case& c : cases) {
        QStringList arguments = c.arguments;
        if (!arguments.contains("--out") && arguments.front() != "merge") arguments << "--out" << fresh;
        if (arguments.front() == "merge") arguments << "--out" << fresh;
        const Result r = RunCli(arguments);
        if (c.says.isEmpty()) {
            EXPECT_EQ(r.status, 0) << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.status, 2) << arguments.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("sivia-cli: ") && r.err.contains(c.says.toUtf8())) << r.err.toStdString();
        EXPECT_FALSE(QDir(fresh).exists()) << arguments.join(' ').toStdString();
        EXPECT_EQ(Read(data), table);
        EXPECT_EQ(Read(part), part_text);
        EXPECT_EQ(Files(made), QStringList{});
    }
}

}  // namespace
