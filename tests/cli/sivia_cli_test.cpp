// sivia-cli as a script meets it: a process with arguments, files and
// standard streams.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QPainter>
#include <QSvgRenderer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <signal.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/unit1.h"
#include "pictures/axes.h"
#include "pictures/svg_canvas.h"
#include "io/safe_file.h"
#include "cli/headless_press.h"
#include "run/frame_run.h"
#include "paving/box_hull.h"
#include "paving/counts.h"
#include "platform/qt/form_widget.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/peer.h"
#include "rigorous/paver.h"
#include "tests/cli/child_cpu.h"
#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;


TEST_F(SiviaCli, BadArgumentsGiveOneLineExitTwoAndNoFile) {
    // A regular file where a folder is needed: --out can neither be it nor lie under it.
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The cases take in numbers out of range, numbers with a doubled sign or no digits ("--5",
    // "0x"), a decimal comma, a count written as 1e3, and options that need another one. The
    // built-in table has ten measurements, so ten outliers are one too many. /dev/zero never ends,
    // so it has to be refused without being read to its end.
    const QStringList cases[] = {
        {"--presses", "0"},     {"--presses", "many"}, {"--size", "8x8"},  {"--epsilon", "-1"},
        {"--format", "gif"},    {"--unknown"},         {"--out", dir.filePath("plain/sub")},
        {"--out", dir.filePath("plain")}, {"--max-boxes", "0"},  {"--max-boxes", "1e3"},
        {"--timeout", "0"},     {"--timeout", "inf"},  {"--timeout", "1,5"},
        {"--outliers", "1"},    {"--ranges"},          {"--rigorous", "--outliers", "10"},
        {"--rigorous", "--outliers", "-1"}, {"--epsilon", "--5"}, {"--epsilon", "+-0x1p-4"},
        {"--epsilon", "0x"},   {"--timeout", "0x-1p2"}, {"--param", "p1=--1,1"},
        {"--data", "/dev/zero"},
    };
    for (const QStringList& arguments : cases) {
        QStringList all = {"--out", Out()};
        all += arguments;
        const Result r = RunCli(all);
        EXPECT_EQ(r.status, 2) << all.join(' ').toStdString();
        // One line feed means one whole line: no usage text follows the message.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("sivia-cli: ")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // The output folder does not exist before the run, so its absence shows that the arguments
        // are checked before the folder is made.
        EXPECT_FALSE(QDir(Out()).exists()) << "nothing written for " << all.join(' ').toStdString();
    }
    // Checked once after all the cases: nothing was left beside the folder either, under a final
    // or a temporary name.
    EXPECT_EQ(Files(dir.path()), QStringList{"plain"});

    // One number syntax everywhere: hex floats as in the data files.
    const Result hex = RunCli({"--out", Out(), "--presses", "1", "--epsilon", "0x1p-4", "--json"});
    // 0x1p-4 is 1/16, which 0.0625 also gives without rounding, so the two documents may differ in
    // their times alone. Both runs write to the same folder, and the same path is taken out of
    // both.
    const Result decimal = RunCli({"--out", Out(), "--presses", "1", "--epsilon", "0.0625", "--json"});
    EXPECT_EQ(hex.status, 0) << hex.err.toStdString();
    EXPECT_EQ(WithoutPathsAndTimes(hex.out, Out()), WithoutPathsAndTimes(decimal.out, Out()));
    QDir(Out()).removeRecursively();

    // /proc exists and is a folder, yet no file can be made in it, even by root, so finding that
    // the folder exists is not enough to accept it.
    const Result proc = RunCli({"--out", "/proc"});
    EXPECT_EQ(proc.status, 2) << "a folder that takes no files is bad input";
    EXPECT_EQ(proc.err.count('\n'), 1) << proc.err.toStdString();
}

TEST_F(SiviaCli, ASmallPrecisionWarnsOnceAndRunsAnyway) {
    const Result r = RunCli({"--out", Out(), "--presses", "1", "--epsilon", "0.0009"});
    EXPECT_EQ(r.status, 0);
    // The whole of standard error is compared, so a second warning or any other line fails the
    // test.
    EXPECT_EQ(r.err, "sivia-cli: warning: --epsilon 0.0009 is very small; the paving grows quickly as epsilon shrinks\n");
    // Together with the run above this places the limit: 0.0009 warns and 0.001 no longer does.
    EXPECT_TRUE(RunCli({"--out", Out(), "--presses", "1", "--epsilon", "0.001"}).err.isEmpty());
}

// On a terminal a long press keeps one progress line up to date, and erases
// it at the end; elsewhere standard error gets nothing of it.
TEST_F(SiviaCli, ALongPressShowsProgressOnATerminalOnly) {
    ASSERT_TRUE(QDir().mkpath(Out()));
    QProcess terminal;  // script(1) gives the program a terminal
    // With -e, script returns the exit status of the command, which the check for 3 below needs;
    // -q drops its own messages, and the typescript goes to /dev/null. What the program writes to
    // its terminal, standard error included, arrives on script's standard output.
    terminal.start("script", {"-qec", QString("'%1' --out '%2' --presses 1 --epsilon 1e-9 --timeout 1.7").arg(SIVIA_CLI, Out()),
                              "/dev/null"});
    ASSERT_TRUE(terminal.waitForFinished(60000));
    const QByteArray shown = terminal.readAllStandardOutput();
    // An epsilon of 1e-9 cannot be reached in 1.7 s, so the timeout ends the press, and a stopped
    // press gives status 3.
    EXPECT_EQ(terminal.exitCode(), 3) << shown.toStdString();
    EXPECT_TRUE(shown.contains("sivia-cli: press 1: ") && shown.contains(" boxes done, ") && shown.contains(" waiting, ") &&
                shown.contains(" boxes/s, "))
        << shown.toStdString();
    // The carriage return goes back to the first column and ESC [ K clears from there to the end
    // of the line.
    EXPECT_TRUE(shown.contains("\r\033[K")) << "the line is erased";

    // Here standard error is no terminal and no --progress is given, so a run of this length
    // writes no progress at all.
    const Result plain = RunCli({"--out", Out(), "--presses", "1", "--epsilon", "1e-9", "--timeout", "1.3"});
    EXPECT_EQ(plain.status, 3);
    EXPECT_FALSE(plain.err.contains("boxes done")) << plain.err.toStdString();
}

TEST_F(SiviaCli, PlainReportsEachFollowedByALineFeed) {
    const Result r = RunCli({"--out", Out(), "--presses", "3"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // Three reports of four lines, each ended by a line feed, split into twelve lines and an empty
    // last piece. Line i of press k is at 4 * (k - 1) + i, counting i from 0.
    const QList<QByteArray> reports = r.out.split('\n');
    // Each report has four lines; three presses, a final line feed.
    ASSERT_EQ(reports.size(), 13);
    EXPECT_EQ(reports[0], "SIVIA without Reduction;     ");
    // Index 6 is the third line of the second report, the box: the data plane's press gives back
    // the whole initial box.
    EXPECT_EQ(reports[6], "[-1000 , 1000] X [-1000 , 1000]--- ");
    // Index 10 is the third line of the third report and index 2 that of the first: the presses
    // alternate between the two planes, so the third finds the first one's box again.
    EXPECT_EQ(reports[10], reports[2]) << "the third press paves again";
    EXPECT_TRUE(reports[12].isEmpty());
    EXPECT_EQ(Files(Out()), (QStringList{"press-1.png", "press-2.png", "press-3.png"}));
}

TEST_F(SiviaCli, PngDecodesToTheGivenSize) {
    // Both sides differ from the default 696 x 480, and from each other, so a swap of width and
    // height would show.
    ASSERT_EQ(RunCli({"--out", Out(), "--presses", "1", "--size", "300x200"}).status, 0);
    const QImage picture(Out() + "/press-1.png");
    EXPECT_EQ(picture.size(), QSize(300, 200));
}

// The SVG holds no more rectangles than the press fills on an image, and
// rendered it has exactly the image's pixels, at a precision where the
// same outlines are drawn many times over.
TEST_F(SiviaCli, SvgRendersToThePngsPixels) {
    for (const char* epsilon : {"0.2", "0.01"}) {
        ASSERT_EQ(RunCli({"--out", Out("svg"), "--presses", "1", "--format", "svg", "--epsilon", epsilon}).status, 0);
        ASSERT_EQ(RunCli({"--out", Out("png"), "--presses", "1", "--epsilon", epsilon}).status, 0);
        const QByteArray svg = Read(Out("svg") + "/press-1.svg");
        QXmlStreamReader xml(svg);
        int rects = 0;
        // atEnd() is also true after a parse error, so the loop ends on a broken document, and
        // hasError() below has to tell the two apart.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("rect")) ++rects;
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();

        // The same press now runs inside the test, on globals that the form reads. RunCount at 0
        // makes it a first press, as in the program just started, and Epsilon has to match the
        // command line or the pavings differ.
        RunCount = 0;
        Epsilon = std::strtod(epsilon, nullptr);
        std::unique_ptr<TForm1> form = LoadForm<TForm1>();
        form->SetClientSize(696, 480);
        QImage image(696, 480, QImage::Format_RGB32);
        PainterCanvas canvas(&image);
        PressGoOn(*form, canvas, nullptr);
        // Painting has to be over before the image is compared.
        canvas.End();
        // The SVG may leave out repeated fills, so it can hold fewer rectangles than were painted,
        // but not more. The check after it makes sure that a paving was drawn at all.
        EXPECT_LE(rects, canvas.FillCount());
        EXPECT_GT(rects, 100);

        QSvgRenderer renderer(svg);
        QImage rendered(696, 480, QImage::Format_RGB32);
        // The pixels of a new QImage are undefined. Filled black, a place that the SVG leaves
        // uncovered shows up as a difference.
        rendered.fill(Qt::black);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        // QImage's comparison takes in the pixel format, so the PNG is brought to RGB32 first.
        EXPECT_EQ(rendered, QImage(Out("png") + "/press-1.png").convertToFormat(QImage::Format_RGB32)) << epsilon;
        EXPECT_EQ(rendered, image) << epsilon;
    }
    // Other tests in this process read the same global, so the default goes back.
    Epsilon = 0.2;
}

// A fill the SVG leaves out as a repeat of a recent one is left out only
// when nothing of another colour was drawn over it since: yellow, blue,
// yellow over the same pixels (or blue over part of them) ends yellow, as
// on an image.
TEST_F(SiviaCli, EachSvgPixelHasTheColourPaintedLast) {
    struct Rect {
        int x1, y1, x2, y2;
        TColor colour;
    };
    // In the first case blue hides the whole yellow square, in the second just its corner from (5,
    // 5): the second yellow must be drawn in both. In the third the blue lies apart, so the second
    // yellow is a true repeat, but the last blue must still show. Pixel (6, 6) therefore ends
    // yellow, yellow and blue.
    const std::vector<std::vector<Rect>> cases = {
        {{2, 2, 10, 10, clYellow}, {2, 2, 10, 10, clBlue}, {2, 2, 10, 10, clYellow}},
        {{2, 2, 10, 10, clYellow}, {5, 5, 14, 14, clBlue}, {2, 2, 10, 10, clYellow}},
        {{2, 2, 10, 10, clYellow}, {12, 12, 18, 18, clBlue}, {2, 2, 10, 10, clYellow}, {4, 4, 8, 8, clBlue}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const QString path = dir.filePath(QString("order-%1.svg").arg(n));
        QImage expected(20, 20, QImage::Format_RGB32);
        expected.fill(Qt::black);
        {
            // The file and both canvases live in this block, so they are gone before the SVG is
            // read back below.
            SafeFile file;
            ASSERT_TRUE(file.Open(path.toStdString()));
            SvgCanvas svg(file, 20, 20);
            PainterCanvas image(&expected);
            // Both canvases get the same calls through their common base, so the image painted by
            // Qt says what the SVG has to look like.
            for (TCanvas* canvas : {static_cast<TCanvas*>(&svg), static_cast<TCanvas*>(&image)}) {
                // Without an outline, the pixels depend on the fills alone.
                canvas->Pen.SetStyle(psClear);
                for (const Rect& r : cases[n]) {
                    canvas->Brush.SetColor(r.colour);
                    canvas->Rectangle(r.x1, r.y1, r.x2, r.y2);
                }
            }
            image.End();
            // The order matters: Finish completes the document, and Commit then puts the completed
            // file in place under its name.
            ASSERT_TRUE(svg.Finish());
            ASSERT_TRUE(file.Commit());
        }
        QSvgRenderer renderer(Read(path));
        QImage rendered(20, 20, QImage::Format_RGB32);
        rendered.fill(Qt::black);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        // A pixel inside all the overlaps, checked by itself so that a failure prints two colours;
        // the comparison of whole images says no more than that they differ.
        EXPECT_EQ(rendered.pixelColor(6, 6), expected.pixelColor(6, 6)) << "case " << n;
        EXPECT_EQ(rendered, expected) << "case " << n;
    }
}

TEST_F(SiviaCli, PdfIsWritten) {
    ASSERT_EQ(RunCli({"--out", Out(), "--presses", "2", "--format", "pdf"}).status, 0);
    // Every PDF starts with this signature; what the page shows is not compared here.
    EXPECT_TRUE(Read(Out() + "/press-1.pdf").startsWith("%PDF"));
    EXPECT_TRUE(Read(Out() + "/press-2.pdf").startsWith("%PDF"));
}

TEST_F(SiviaCli, TracesMatchTheRecordingCanvasCallForCall) {
    // Without --presses the program makes two presses, the parameter plane and then the data
    // plane, and --trace writes one file for each.
    ASSERT_EQ(RunCli({"--out", Out(), "--trace"}).status, 0);
    EXPECT_EQ(Read(Out() + "/press-1.trace"), Read(SIVIA_TEST_DATA "/press-1.trace"));
    EXPECT_EQ(Read(Out() + "/press-2.trace"), Read(SIVIA_TEST_DATA "/press-2.trace"));
}

TEST_F(SiviaCli, RigorousTracesMatchTheRecordedOnes) {
    ASSERT_EQ(RunCli({"--out", Out(), "--trace", "--rigorous"}).status, 0);
    // The recorded traces of the proven paving lie in a neighbouring test folder, reached from the
    // data folder of this one.
    EXPECT_EQ(Read(Out() + "/press-1.trace"), Read(SIVIA_TEST_DATA "/../../rigorous/data/press-1.trace"));
    EXPECT_EQ(Read(Out() + "/press-2.trace"), Read(SIVIA_TEST_DATA "/../../rigorous/data/press-2.trace"));
}

TEST_F(SiviaCli, JsonParsesAndItsPIsTheReports) {
    const Result r = RunCli({"--out", Out(), "--trace", "--json"});
    ASSERT_EQ(r.status, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonObject root = doc.object();
    EXPECT_EQ(root["size"].toArray(), (QJsonArray{696, 480}));
    EXPECT_EQ(root["epsilon"].toDouble(), 0.2);
    const QJsonArray presses = root["presses"].toArray();
    ASSERT_EQ(presses.size(), 2);
    for (int k = 0; k < 2; ++k) {
        // Presses count from 1 and modes from 0: press 1 has mode 0, the parameter plane, and
        // press 2 has mode 1, the data plane.
        const QJsonObject press = presses[k].toObject();
        EXPECT_EQ(press["press"].toInt(), k + 1);
        EXPECT_EQ(press["mode"].toInt(), k);
        EXPECT_TRUE(QFile::exists(press["picture"].toString()));
        EXPECT_TRUE(QFile::exists(press["trace"].toString()));
        EXPECT_GE(press["seconds"].toDouble(), 0.0);
        // The report's box, rebuilt from the hex bounds.
        std::string text = "\n";
        const QJsonArray components = press["P"].toObject()["components"].toArray();
        for (int i = 0; i < components.size(); ++i) {
            const QJsonObject c = components[i].toObject();
            // The hexadecimal bound is exact. The decimal one must have enough digits to read back
            // as the same double, which is why the check below allows no tolerance.
            const double inf = std::strtod(c["inf"].toString().toStdString().c_str(), nullptr);
            const double sup = std::strtod(c["sup"].toString().toStdString().c_str(), nullptr);
            EXPECT_EQ(inf, std::strtod(c["inf_decimal"].toString().toStdString().c_str(), nullptr));
            // The text grows into "[a , b] X [c , d]", written by the function the report's own
            // numbers are expected to match. The separator follows the first component alone.
            text += "[" + FloatToStr(inf) + " , " + FloatToStr(sup) + "]" + (i == 0 ? " X " : "");
        }
        // The rebuilt text starts with a line feed because the report puts the box on the line
        // after "P0   = ".
        EXPECT_NE(press["report"].toString().toStdString().find("   P0   = " + text + "---"), std::string::npos)
            << press["report"].toString().toStdString();
    }
    const QJsonObject counts = presses[0].toObject()["counts"].toObject();
    // The built-in paving at epsilon 0.2 is deterministic, so its counts are fixed numbers; a
    // change in the order or the tests of the paving would move them.
    EXPECT_EQ(counts["passes"].toInt(), 75);
    EXPECT_EQ(counts["depth"].toInt(), 3);
    // The data plane paves nothing: its counts are its own, all zero.
    for (const QJsonValue& n : presses[1].toObject()["counts"].toObject()) EXPECT_EQ(n.toInt(), 0);
    // Each decimal is the bound of its own name.
    for (int k = 0; k < 2; ++k)
        for (const QJsonValue& c : presses[k].toObject()["P"].toObject()["components"].toArray())
            for (const char* name : {"inf", "sup"}) {
                // The name and the name with "_decimal" are read in pairs, so inf and sup
                // exchanged in one of the two notations would not pass.
                const QJsonObject bounds = c.toObject();
                EXPECT_EQ(std::strtod(bounds[name].toString().toStdString().c_str(), nullptr),
                          std::strtod(bounds[QString(name) + "_decimal"].toString().toStdString().c_str(), nullptr))
                    << name;
            }
}

// The proven paving through the same Go command: the JSON says so, and its
// P is the hull of the boxes the proven paver accepts.
TEST_F(SiviaCli, RigorousPressesReportTheProvenHull) {
    const Result r = RunCli({"--out", Out(), "--rigorous", "--json", "--epsilon", "0.01", "--presses", "1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    EXPECT_TRUE(root["rigorous"].toBool());
    const QJsonObject press = root["presses"].toArray()[0].toObject();

    // One paving inside the test feeds both observers, so the counts and the hull belong to the
    // same run. Its box and epsilon are those the program uses for this command line.
    CountKeeper counter;
    BoxHull hull;
    ObserverList both{&counter, &hull};
    rigorous::Pave({rigorous::Interval(-1000, 1000), rigorous::Interval(-1000, 1000)}, 0.01, both);
    const PavingCounts& counts = counter.counts;
    const QJsonArray components = press["P"].toObject()["components"].toArray();
    auto bound = [&](int i, const char* name) {
        return std::strtod(components[i].toObject()[name].toString().toStdString().c_str(), nullptr);
    };
    // The hull numbers its components from 1 and the JSON array from 0. Bounds written in
    // hexadecimal lose nothing, so they are compared for equality.
    EXPECT_EQ(bound(0, "inf"), Inf(hull.Component(1)));
    EXPECT_EQ(bound(0, "sup"), Sup(hull.Component(1)));
    EXPECT_EQ(bound(1, "inf"), Inf(hull.Component(2)));
    EXPECT_EQ(bound(1, "sup"), Sup(hull.Component(2)));
    EXPECT_EQ(press["counts"].toObject()["accepted"].toInt(), counts.accepted);
    // The estimated paving leaves the key out altogether; it does not write false.
    EXPECT_FALSE(QJsonDocument::fromJson(RunCli({"--out", Out(), "--json"}).out).object().contains("rigorous"));
}

TEST_F(SiviaCli, PicturesShowTheWindowsClientArea) {
    ASSERT_EQ(RunCli({"--out", Out()}).status, 0);
    // The form starts from the state of a new process, so that click k of the loop below matches
    // the program's press k.
    RunCount = 0;
    Epsilon = 0.2;
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    form->Show();
    // The form's pixels are held by the widget behind it; this cast relies on the Qt platform
    // giving every form a FormWidget.
    auto& widget = *static_cast<FormWidget*>(WidgetOf(*form));
    for (int k = 1; k <= 2; ++k) {
        form->Button1Click(form->Button1);
        const QImage window = widget.Image().convertToFormat(QImage::Format_RGB32);
        const QImage picture = QImage(Out() + QString("/press-%1.png").arg(k)).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(window, picture) << "press " << k;
    }
}

TEST_F(SiviaCli, AFailedPictureIsReportedWithExitOneAndNoPartialFile) {
    // A file cannot replace a folder, so the second picture fails when it is to take its final
    // name, after it has been drawn.
    ASSERT_TRUE(QDir().mkpath(Out() + "/press-2.png"));  // a folder where the picture goes
    const Result r = RunCli({"--out", Out()});
    // A failed write gives status 1, where bad arguments give 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("press-2.png")) << r.err.toStdString();
    // The first picture stays, since its press had succeeded. The second name in the list is the
    // folder made above.
    EXPECT_EQ(Files(Out()), (QStringList{"press-1.png", "press-2.png"})) << "no temporary file left";
    EXPECT_TRUE(QFileInfo(Out() + "/press-2.png").isDir());
}

TEST_F(SiviaCli, ABudgetStopsAPressWithExitThreeAndSaysSoInTheJsonAndOnStandardError) {
    // The whole built-in paving at 0.2 takes 5 boxes, so 4 stop it just short. The tiny epsilons
    // ask for far more boxes than their budget in both arithmetics, and the last case is stopped
    // by the clock instead.
    const QStringList cases[] = {
        {"--max-boxes", "4"},
        {"--max-boxes", "2", "--rigorous"},
        {"--epsilon", "1e-17", "--max-boxes", "3000"},
        {"--epsilon", "1e-300", "--max-boxes", "3000", "--rigorous"},
        {"--epsilon", "1e-9", "--timeout", "0.2"},
    };
    for (const QStringList& arguments : cases) {
        QStringList all = {"--out", Out(), "--json", "--presses", "2"};
        all += arguments;
        const Result r = RunCli(all);
        EXPECT_EQ(r.status, 3) << all.join(' ').toStdString() << r.err.toStdString();
        const QJsonArray presses = QJsonDocument::fromJson(r.out).object()["presses"].toArray();
        ASSERT_EQ(presses.size(), 2);
        const QJsonObject first = presses[0].toObject();
        // The default of true makes an absent key fail: a stopped press has to say false itself.
        EXPECT_FALSE(first["complete"].toBool(true));
        EXPECT_EQ(first["stopped_by"].toString(), arguments.contains("--timeout") ? "timeout" : "max-boxes");
        // The boxes still waiting at the stop are accepted without being examined, so that the
        // result keeps covering the solutions, and they are counted apart.
        EXPECT_GT(first["counts"].toObject()["unexamined"].toInt(), 0);
        EXPECT_FALSE(presses[1].toObject().contains("complete")) << "the data plane paves nothing";
        EXPECT_TRUE(QFile::exists(Out() + "/press-1.png"));
        // Without --json the report alone would look like a whole paving:
        // standard error says what stopped it.
        all.removeAll("--json");
        // The same command apart from --json, so it stops for the same reason.
        const Result text = RunCli(all);
        EXPECT_EQ(text.status, 3) << all.join(' ').toStdString();
        EXPECT_TRUE(text.err.contains(QByteArray("press 1: stopped by --") +
                                      (arguments.contains("--timeout") ? "timeout" : "max-boxes")))
            << text.err.toStdString();
        EXPECT_TRUE(text.err.contains("still waiting are accepted unexamined")) << text.err.toStdString();
    }
    // The other side of the limit: a budget equal to the boxes needed does not count as a stop, so
    // the key is absent.
    const QJsonObject whole = QJsonDocument::fromJson(RunCli({"--out", Out(), "--json", "--max-boxes", "5"}).out)
                                  .object()["presses"].toArray()[0].toObject();
    EXPECT_FALSE(whole.contains("complete")) << "5 boxes are the whole paving at 0.2";
}

TEST_F(SiviaCli, APlantedLinkIsReplacedAndItsTargetLeftAlone) {
    ASSERT_TRUE(QDir().mkpath(Out()));
    const QString victim = dir.filePath("victim");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious\n");
    file.close();
    // The two runs below write all three names between them: the first its picture and its trace,
    // the second press-2.svg, since it makes the default two presses.
    for (const char* name : {"press-1.png", "press-1.trace", "press-2.svg"})
        ASSERT_TRUE(QFile::link(victim, Out() + "/" + name)) << name;
    ASSERT_EQ(RunCli({"--out", Out(), "--trace", "--presses", "1"}).status, 0);
    ASSERT_EQ(RunCli({"--out", Out(), "--format", "svg"}).status, 0);
    // Opening the name for writing would have followed the link and emptied this file.
    EXPECT_EQ(Read(victim), "precious\n");
    for (const char* name : {"press-1.png", "press-1.trace", "press-2.svg"}) {
        const QFileInfo info(Out() + "/" + name);
        // isFile() follows links and would be true for one that points at a file, so isSymLink()
        // is needed beside it.
        EXPECT_FALSE(info.isSymLink()) << name;
        EXPECT_TRUE(info.isFile()) << name;
    }
}

TEST_F(SiviaCli, AFailedWriteToStandardOutputIsAnError) {
    // The three kinds of standard output: the document, the plain reports and the help text.
    for (const QStringList& arguments : {QStringList{"--json"}, QStringList{}, QStringList{"--help"}}) {
        QStringList all = {"--out", Out()};
        all += arguments;
        // Writes to /dev/full fail with "no space left". With buffered output the error may come
        // no earlier than the last flush, so the program has to look at the result of that flush
        // before it chooses its exit status.
        const Result r = RunCli(all, "/dev/full");
        EXPECT_EQ(r.status, 1) << all.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("standard output")) << r.err.toStdString();
    }
}

// Help read only as far as its reader wanted (`sivia-cli --help | head`) is
// no failure (it once said "Broken pipe" and exited 1); a paving's document
// that cannot reach its reader still is.
TEST_F(SiviaCli, HelpToAPipeItsReaderClosedIsNoErrorButADocumentIs) {
    // RunCli sends standard output to a file or collects it, so a pipe without a reader is set up
    // by hand. The function gives the exit status and leaves standard error in err.
    const auto to_closed_pipe = [&](const std::vector<const char*>& arguments, QByteArray& err) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        // With no read end open, a write to the pipe raises SIGPIPE or, where that is ignored,
        // fails with EPIPE. It is closed before the fork so that the child does not inherit it.
        close(fds[0]);  // the reader has gone
        const QByteArray err_path = dir.filePath("err").toLocal8Bit(), out = Out().toLocal8Bit();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int e = open(err_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(e, STDERR_FILENO);
            // The pointers refer to byte arrays made before the fork, which stay alive in the
            // child until execv. The list has to end with a null pointer.
            std::vector<const char*> argv = {SIVIA_CLI, "--out", out.constData()};
            argv.insert(argv.end(), arguments.begin(), arguments.end());
            argv.push_back(nullptr);
            execv(SIVIA_CLI, const_cast<char* const*>(argv.data()));
            // Reached when execv fails. _exit leaves out the exit handlers and the buffered output
            // copied from the test process, and 127 is none of the expected results.
            _exit(127);
        }
        close(fds[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        err = Read(QString::fromLocal8Bit(err_path));
        // Death by a signal gives -1, so a program killed by SIGPIPE is told from one that exits
        // with a status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    QByteArray err;
    EXPECT_EQ(to_closed_pipe({"--help"}, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(to_closed_pipe({"--json", "--presses", "1"}, err), 1);
    EXPECT_TRUE(err.contains("cannot write standard output")) << err.toStdString();
}

// A measurement that a way of leaving one out does not keep explains
// nothing there: with measurement 6 moved out of the view (y in [20, 25]),
// its column of the data plane stays white (its empty outputs were once
// read as the whole line and painted the column silver from top to bottom).
TEST_F(SiviaCli, AMeasurementLeftOutExplainsNothingOnTheDataPlane) {
    const QString moved = dir.filePath("moved.csv");
    ASSERT_EQ(RunCli({"--write-data", moved}).status, 0);
    QByteArray text = Read(moved);
    // replace() does nothing when the row is not there, and the test would then pass on unchanged
    // data.
    ASSERT_TRUE(text.contains("\n8,10,-5,-1\n"));
    text.replace("\n8,10,-5,-1\n", "\n8,10,20,25\n");
    {
        // The inner block closes the file, so the text is on disk before the program opens it.
        QFile f(moved);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // One measurement may be left out, so the moved one does not make the paving empty: the
    // vectors that explain the other nine remain.
    const Result r = RunCli({"--data", moved, "--rigorous", "--epsilon", "0.05", "--outliers", "1", "--param",
                             "p1=-2,2", "--param", "p2=-2,2", "--out", Out()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QImage data_plane(Out() + "/press-2.png");
    ASSERT_FALSE(data_plane.isNull());
    // The world window [-1, 30] x [-15, 15] on 696 x 480 pixels: t in [8, 10]
    // is the columns 202 to 246; none of them is painted below y = -6 (the
    // rows 336 down), where no other measurement lies.
    int painted = 0;
    // t = 8 falls on column 9 / 31 * 696, about 202, and y = -6 on row 21 / 30 * 480 = 336. The
    // loops start and end a few pixels further in, so edges and rounding do not count.
    for (int x = 206; x <= 242; ++x)
        for (int y = 340; y < 470; ++y) painted += data_plane.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_EQ(painted, 0);
}

// An empty paving is a result, and said as one on standard error: no
// parameter explains the data, and which measurements no vector of the box
// meets alone, or that each is met alone but not all together.
TEST_F(SiviaCli, AnEmptyPavingSaysNoParameterExplainsTheData) {
    // At t = 0 the built-in model gives 20 - 8 = 12 whatever p1 and p2 are, so an interval of [13,
    // 14] there is met by no vector. Added after the 20 simulated rows, it is measurement 21.
    const QString zero = dir.filePath("zero.csv");
    {
        QFile f(zero);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Read(QString(SIVIA_SOURCE_DIR) + "/docs/simulated.csv") + "0,0,13,14\n");
    }
    const QString decay = QString(SIVIA_SOURCE_DIR) + "/docs/decay.csv";
    struct Case {
        QStringList arguments;
        const char* said;
    };
    // The first case has one measurement that is impossible by itself. In the second each can be
    // met but not all at once. The third repeats the impossible one without --rigorous, where the
    // message has to add that it is no proof.
    const Case cases[] = {
        {{"--rigorous", "--data", zero}, "no vector of the box meets measurement 21 (t in [0, 0], y in [13, 14])"},
        {{"--model", "a*exp(-k*t)", "--param", "a=0,30", "--param", "k=0,100", "--data", decay, "--epsilon", "0.5"},
         "each measurement alone is met by some vector of the box, not all together"},
        {{"--data", zero}, "(in the estimated arithmetic: not a proof)"},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(QStringList{"--out", Out(), "--presses", "1"} + c.arguments);
        // An empty result was computed as asked, so the status is 0 although standard error has
        // something to say.
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QByteArray("sivia-cli: press 1: no parameter explains the data"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
    }
    // The counterpart: the built-in data has solutions, so the message must not appear.
    const Result fits = RunCli({"--out", Out(), "--presses", "1", "--rigorous"});
    EXPECT_FALSE(fits.err.contains("no parameter")) << fits.err.toStdString();
}

// A long paving whose standard error is a log, not a terminal, shows that
// it goes on: lines of their own, as often as --progress asks; --quiet
// shows none.
TEST_F(SiviaCli, ALogGetsProgressLinesAndQuietNone) {
    // The precision is far out of reach for 300,000 boxes, so the budget ends the run with status
    // 3 whether or not progress is shown.
    const QStringList long_run = {"--out", Out(), "--presses", "1", "--rigorous", "--epsilon", "1e-6", "--max-boxes",
                                  "300000"};
    const Result shown = RunCli(long_run + QStringList{"--progress", "0.1"});
    EXPECT_EQ(shown.status, 3);
    EXPECT_TRUE(QString::fromUtf8(shown.err).contains(QRegularExpression("sivia-cli: press 1: \\d+ boxes done, \\d+ waiting, \\d+ "
                                                      "boxes/s, [0-9.]+ s\n")))
        << shown.err.toStdString();
    // Carriage returns belong to the line rewritten on a terminal; in a log they would run the
    // reports together.
    EXPECT_FALSE(shown.err.contains('\r'));
    const Result quiet = RunCli(long_run + QStringList{"--quiet"});
    EXPECT_EQ(quiet.status, 3);
    EXPECT_FALSE(quiet.err.contains("boxes done")) << quiet.err.toStdString();
    // Asking for progress and for silence at once is refused as bad input, and so is an interval
    // of 0.
    EXPECT_EQ(RunCli({"--quiet", "--progress", "1"}).status, 2);
    EXPECT_EQ(RunCli({"--progress", "0"}).status, 2);
}

// A trace over the file size limit fails as a write error: no signal, no
// partial file under either name.
TEST_F(SiviaCli, ATraceOverTheFileSizeLimitFailsWithExitOneAndNoFile) {
    ASSERT_TRUE(QDir().mkpath(Out()));
    QProcess process;
    // The limit is set in a shell, which exec then replaces, so the limit holds for the program
    // and the exit status is its own.
    process.start("/bin/sh", {"-c", QString("ulimit -f 64; exec '%1' --out '%2' --trace --presses 1 --epsilon 0.01")
                                          .arg(SIVIA_CLI, Out())});
    ASSERT_TRUE(process.waitForFinished(60000));
    // By default a write past the limit raises SIGXFSZ, which kills the process. A normal exit
    // shows that the program met the limit as a failed write, with the message "File too large".
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains("press-1.trace") && err.contains("File too large")) << err.toStdString();
    // The list is empty although a picture was asked for too: the failed trace leaves no file of
    // the press behind.
    EXPECT_EQ(Files(Out()), QStringList{});
}

// Every output gets the mode a new file gets under the umask (0644 under
// 022), not the 0600 of the temporary file it was written as.
TEST_F(SiviaCli, OutputsTakeTheModeTheUmaskGives) {
    const struct {
        const char* umask;
        mode_t mode;
    } cases[] = {{"022", 0644}, {"077", 0600}, {"002", 0664}};
    for (const auto& c : cases) {
        QTemporaryDir out;
        const QString data = out.filePath("data.csv"), boxes = out.filePath("boxes.csv");
        // One shell sets the umask and runs both commands, so all the files are made under it. The
        // data has to be written first, since the second run reads it.
        const QString command = QString("umask %1; '%2' --write-data '%3' && exec '%2' --out '%4' --data '%3' --trace "
                                        "--boxes '%5' --presses 2")
                                    .arg(c.umask, SIVIA_CLI, data, out.path(), boxes);
        QProcess process;
        process.start("/bin/sh", {"-c", command});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QStringList written = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
        // The data, the boxes, and a picture and a trace for each of two presses. Hidden files are
        // listed too, so a temporary one left behind would make seven.
        EXPECT_EQ(written.size(), 6) << written.join(' ').toStdString();
        for (const QString& name : written) {
            struct stat s {};
            ASSERT_EQ(stat(out.filePath(name).toLocal8Bit().constData(), &s), 0);
            // st_mode also holds the file type, which 07777 masks out. The expected modes are 0666
            // without the bits of the umask: 022 leaves 0644, 077 leaves 0600 and 002 leaves 0664.
            EXPECT_EQ(s.st_mode & 07777, c.mode) << name.toStdString() << " under umask " << c.umask;
        }
    }
}

// The JSON's lists wait in temporary files: where those cannot be kept (a
// full disk, the file size limit, no such folder), the run fails as a write
// does, saying where and why, and writes nothing.
TEST_F(SiviaCli, SpoolsThatCannotBeKeptSayWhereAndWhy) {
    const QStringList paving = {"--rigorous", "--epsilon", "0.001", "--presses", "1"};
    QStringList merge = {"merge"};
    for (const char* part : {"1", "2"}) {
        const QString path = dir.filePath(QString("part-%1.json").arg(part));
        // The parts are made without a limit, so that in the merge case it is merge's own lists
        // that meet it.
        ASSERT_EQ(RunCli(QStringList{"--out", Out("parts"), "--split", "2", "--part", part} + paving, path).status, 0);
        merge << path;
    }
    const QString spools = dir.filePath("spools");
    ASSERT_TRUE(QDir().mkpath(spools));
    struct Case {
        QStringList arguments;
        QString tmpdir;
        int file_blocks;  // the file size limit, in blocks of 1 KiB (0: none)
        QString says;
    };
    // Three runs meet the size limit in a folder that exists: a whole paving, a part and a merge.
    // The last has no limit but a folder that does not exist, so there the spool cannot even be
    // made.
    const Case cases[] = {
        {QStringList{"--json"} + paving, spools, 64, "cannot keep the boxes for the JSON in " + spools + ": File too large"},
        {QStringList{"--split", "2", "--part", "1"} + paving, spools, 64, "in " + spools + ": File too large"},
        {merge + QStringList{"--json"}, spools, 64, "cannot keep the boxes for the JSON in " + spools + ": File too large"},
        {QStringList{"--json"} + paving, dir.filePath("none"), 0,
         "cannot keep the boxes for the JSON in " + dir.filePath("none") + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The spools go where TMPDIR says, which lets the test choose their folder and look into
        // it afterwards.
        environment.insert("TMPDIR", c.tmpdir);
        process.setProcessEnvironment(environment);
        QString command = c.file_blocks > 0 ? QString("ulimit -f %1; ").arg(c.file_blocks) : QString();
        command += "exec '" + QString(SIVIA_CLI) + "'";
        // Single quotes keep the shell from splitting or expanding an argument; the paths used
        // here contain none themselves.
        for (const QString& a : c.arguments + QStringList{"--out", Out()}) command += " '" + a + "'";
        process.start("/bin/sh", {"-c", command});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray err = process.readAllStandardError();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(c.says.toUtf8())) << err.toStdString();
        // The failure is told once: the writers that depend on the lists add no lines of their
        // own.
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_EQ(Files(Out()), QStringList{}) << c.says.toStdString();
        EXPECT_EQ(QDir(spools).entryList({"sivia-spool-*"}, QDir::Files | QDir::Hidden), QStringList{})
            << "the spools go with the run";
    }
}

// SIGINT or SIGTERM in the middle of a long press: the exit status says
// which, and neither the final files nor their temporary ones are left.
TEST_F(SiviaCli, AnInterruptedRunLeavesNoFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        QTemporaryDir out;
        QProcess process;
        // The SVG and the trace are written while the press goes on, unlike a PNG, so there are
        // two unfinished files for the signal to meet. At this epsilon the press lasts far longer
        // than the wait below.
        process.start(SIVIA_CLI, {"--out", out.path(), "--presses", "1", "--epsilon", "1e-7", "--format", "svg",
                                  "--trace"});
        ASSERT_TRUE(process.waitForStarted());
        // Wait until the streamed files exist, so the signal meets them.
        for (int i = 0; i < 200 && QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size() < 2; ++i)
            QThread::msleep(25);
        // The wait gives up after 200 * 25 ms = 5 s, so the count is checked again before the
        // signal is sent.
        ASSERT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        ::kill(static_cast<pid_t>(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // The program ends by itself with the status a shell reports for a death by signal: 130
        // for SIGINT, 143 for SIGTERM and 129 for SIGHUP. Ending by itself is what gives it the
        // chance to remove its files.
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

// What the kernel says the process's main thread waits in.
QByteArray WaitingIn(qint64 pid) {
    QFile wchan(QString("/proc/%1/wchan").arg(pid));
    // A process that has gone gives an empty answer, which contains none of the names looked for,
    // so a caller that polls simply goes on until its own limit.
    return wchan.open(QIODevice::ReadOnly) ? wchan.readAll() : QByteArray();
}

// A signal while an output FIFO waits for its reader (or, read no further,
// for room) ends the run as the signal does, not as a failed write; the
// FIFO stays, nothing else is left.
TEST_F(SiviaCli, ASignalWhileAFifoWaitsForItsReaderEndsAsTheSignal) {
    struct Case {
        const char* name;  // the FIFO, in OUT
        QStringList arguments;
        const char* waits_in = "wait_for_partner";  // the kernel's name of the wait: opening, or writing
    };
    // "@" stands for the FIFO's path, which is known once the folder of the case is made. The
    // outputs without it are named by the program, so there the FIFO is given that name
    // beforehand.
    const Case cases[] = {
        {"boxes.csv", {"--boxes", "@"}},
        {"press-1.trace", {"--trace"}},
        {"press-1.svg", {"--format", "svg"}},
        {"press-1.png", {}},
        {"data.csv", {"--write-data", "@"}},
        {"boxes.csv", {"--boxes", "@", "--rigorous", "--epsilon", "0.001"}, "pipe_write"},  // more than a pipe holds
    };
    for (const Case& c : cases)
        for (int signal : {SIGINT, SIGTERM}) {
            QTemporaryDir out;
            const QString fifo = out.filePath(c.name);
            // Opening a FIFO for writing blocks until somebody opens it for reading, which is the
            // wait in most cases. For "pipe_write" a reader is opened below, without blocking, so
            // the program gets past the opening and blocks when the pipe is full.
            ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
            // A reader that never reads.
            const int reader = std::string(c.waits_in) == "pipe_write"
                                   ? ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK)
                                   : -1;
            QStringList arguments = QStringList{"--out", out.path(), "--presses", "1"} + c.arguments;
            // The anchors limit this to arguments that are "@" and nothing else.
            arguments.replaceInStrings(QRegularExpression("^@$"), fifo);
            QProcess process;
            process.start(SIVIA_CLI, arguments);
            ASSERT_TRUE(process.waitForStarted());
            // The signal must arrive during the wait and not before it, so the kernel is asked
            // every 10 ms, for up to a minute.
            for (int i = 0; i < 6000 && !WaitingIn(process.processId()).contains(c.waits_in); ++i) QThread::msleep(10);
            ASSERT_TRUE(WaitingIn(process.processId()).contains(c.waits_in)) << c.name << " " << c.waits_in;
            ::kill(static_cast<pid_t>(process.processId()), signal);
            ASSERT_TRUE(process.waitForFinished(60000));
            const QByteArray err = process.readAllStandardError();
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
            EXPECT_EQ(process.exitCode(), 128 + signal) << c.name << ": " << err.toStdString();
            // This is the text of EINTR: its absence shows that the broken-off call was not
            // reported as a write error.
            EXPECT_FALSE(err.contains("Interrupted")) << err.toStdString();
            // QDir counts a FIFO as a system file and lists it with QDir::System alone; without
            // that flag the list would be empty.
            EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{c.name});
            // Closed after the program has ended: without this reader its write would have failed
            // with a broken pipe.
            if (reader >= 0) ::close(reader);
        }
}

// SIGTERM stops a long run on many threads with every writer at once,
// however far into it: the events its threads had recorded ahead were once
// all written out first (4 to 15 s on the built-in paving, over a minute on
// a model). That nothing is told after the stop is pinned by the paving's
// own tests; here, the work done after the signal is bounded: processor
// time, which a busy machine does not stretch as it stretches the clock.
TEST_F(SiviaCli, SigtermStopsAManyThreadRunWithEveryWriterAtOnce) {
    for (int after_ms : {1000, 3000}) {
        QTemporaryDir out;
        QProcess process;
        process.start(SIVIA_CLI, QStringList{"--out", out.path(), "--boxes", out.filePath("b.csv"), "--json", "--trace",
                                             "--threads", "4"} +
                                     LongModelRun());
        ASSERT_TRUE(process.waitForStarted());
        // The wait doubles as the delay: false means that the time ran out with the program still
        // at work.
        ASSERT_FALSE(process.waitForFinished(after_ms)) << "ended before the signal";
        const pid_t pid = static_cast<pid_t>(process.processId());
        // A child's processor time joins this total when it is reaped, which happens in
        // waitForFinished below. The growth of the total is thus the child's whole time, and
        // taking off what it had used before the signal leaves the rest: 6.3 s in all with 6.0 s
        // before it gives 0.3 s.
        const double reaped_before = ReapedChildrenCpuSeconds();
        const double before_signal = CpuSecondsOf(pid);
        ::kill(pid, SIGTERM);
        ASSERT_TRUE(process.waitForFinished(120000));
        const double after_signal = ReapedChildrenCpuSeconds() - reaped_before - before_signal;
        EXPECT_LT(after_signal, 1.0) << "worked " << after_signal << " s after a SIGTERM at " << after_ms << " ms";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
        // The JSON goes out at the end of a run or not at all, so a reader never gets half a
        // document.
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

// Killed outright (SIGKILL, as a scheduler does a moment after SIGTERM), a
// run leaves its temporary files, named after itself: the next run in that
// folder removes them, and nothing else.
TEST_F(SiviaCli, TheTemporaryFilesOfAKilledRunAreRemovedByTheNextRunInItsFolder) {
    ASSERT_TRUE(QDir().mkpath(Out()));
    // Names the next run must keep: a hidden file, a temporary-looking name without the program's
    // mark, and one with the mark but the id of this test, a process that is still alive and could
    // be writing it.
    const QStringList unrelated = {".keep", ".b.csv.Ab12Cd", QString(".x.sivia-%1-Ab12Cd").arg(getpid())};
    for (const QString& name : unrelated) {
        QFile file(Out() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcess process;
    process.start(SIVIA_CLI, QStringList{"--out", Out(), "--boxes", Out() + "/b.csv", "--trace", "--threads", "4"} +
                                 LongModelRun());
    ASSERT_TRUE(process.waitForStarted());
    // A temporary file is named after its target, with a dot in front and ".sivia-", the process
    // id and six random characters behind. The id in the pattern ties the files to this very run.
    const QRegularExpression temporary(QString("^\\.(b\\.csv|press-1\\.trace)\\.sivia-%1-[A-Za-z0-9]{6}$").arg(process.processId()));
    const auto left = [&] { return Files(Out()).filter(temporary); };
    for (int i = 0; i < 400 && left().size() < 2; ++i) QThread::msleep(25);
    ASSERT_EQ(left().size(), 2) << Files(Out()).join(' ').toStdString();
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
    // This also reaps the process. Until then its id stays in use, and its files would look like
    // those of a living run.
    ASSERT_TRUE(process.waitForFinished(60000));
    // SIGKILL cannot be caught, so the run had no chance to remove them; without them the rest of
    // the test would prove nothing.
    ASSERT_EQ(left().size(), 2) << "what a killed run leaves";

    // It asks for no trace, so the old trace's temporary file has to go by the mark in its name,
    // not because the same output is written again.
    const Result next = RunCli({"--out", Out(), "--boxes", Out() + "/b.csv", "--presses", "1", "--epsilon", "0.1"});
    ASSERT_EQ(next.status, 0) << next.err.toStdString();
    QStringList expected = unrelated + QStringList{"b.csv", "press-1.png"};
    // Both lists are sorted, since the order in which a folder is listed does not matter here.
    expected.sort();
    QStringList files = Files(Out());
    files.sort();
    EXPECT_EQ(files.join(' ').toStdString(), expected.join(' ').toStdString());
}

// Under a decimal-comma locale (made for the test from the system's locale
// sources) the JSON still parses and its bounds are those of the C locale.
TEST_F(SiviaCli, JsonIsTheSameUnderADecimalCommaLocale) {
    QTemporaryDir locales;
    QProcess make;
    // Built into a temporary folder, the locale needs no rights and does not depend on what the
    // machine has installed.
    make.start("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")});
    ASSERT_TRUE(make.waitForFinished(60000));
    // localedef can exit with a status other than 0 for mere warnings, so what counts is whether
    // the locale's folder was made.
    ASSERT_TRUE(QFileInfo(locales.filePath("de_DE.UTF-8")).isDir())
        << "localedef (package locales) is needed: " << make.readAllStandardError().toStdString();

    const Result plain = RunCli({"--out", Out(), "--json", "--presses", "1"});
    QProcessEnvironment german = QProcessEnvironment::systemEnvironment();
    // LOCPATH makes the C library look for locales in that folder, and LC_ALL outranks the other
    // locale variables, whatever the environment sets.
    german.insert("LOCPATH", locales.path());
    german.insert("LC_ALL", "de_DE.UTF-8");
    const Result r = RunCli({"--out", Out(), "--json", "--presses", "1"}, {}, german);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(r.out, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject c = root["presses"].toArray()[0].toObject()["P"].toObject()["components"].toArray()[0].toObject();
    // About 0.264. A number cut off at the point by a locale that expects a comma would show here
    // at once, even if both runs were wrong in the same way.
    EXPECT_EQ(c["inf"].toString(), "0x1.0e73c63d2dfb3p-2");
    EXPECT_FALSE(c["inf_decimal"].toString().contains(','));
    const QJsonObject c_plain =
        QJsonDocument::fromJson(plain.out).object()["presses"].toArray()[0].toObject()["P"].toObject()["components"]
            .toArray()[0].toObject();
    EXPECT_EQ(c, c_plain);
}


TEST_F(SiviaCli, TheBuiltInTableWrittenAndReadBackGivesTheSameOutputs) {
    const QString data = dir.filePath("built-in.csv");
    ASSERT_EQ(RunCli({"--write-data", data}).status, 0);
    EXPECT_FALSE(QDir(Out()).exists()) << "--write-data writes nothing else";
    // Once with the estimated arithmetic and once with the proven one, since a bound rounded on
    // its way through the file could change either.
    for (const QStringList& extra : {QStringList{}, QStringList{"--rigorous", "--epsilon", "0.01"}}) {
        QStringList plain = QStringList{"--out", Out("plain"), "--trace", "--json", "--presses", "2"} + extra;
        QStringList read = QStringList{"--out", Out("read"), "--trace", "--json", "--presses", "2", "--data", data} + extra;
        const Result a = RunCli(plain), b = RunCli(read);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0) << b.err.toStdString();
        // The runs write to different folders, so each document is freed of its own folder's path
        // before the two are compared.
        EXPECT_EQ(WithoutPathsAndTimes(a.out, Out("plain")), WithoutPathsAndTimes(b.out, Out("read")));
        for (const char* name : {"press-1.png", "press-2.png", "press-1.trace", "press-2.trace"})
            EXPECT_EQ(Read(Out("plain") + "/" + name), Read(Out("read") + "/" + name)) << name;
    }
}

TEST_F(SiviaCli, ABadDataFileNamesItsLineAndWritesNothing) {
    const QString data = dir.filePath("bad.csv");
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("t_lo,t_hi,y_lo,y_hi\n0,1,7,12\n1,7,2,0\n");
    file.close();
    const Result r = RunCli({"--out", Out(), "--data", data});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "sivia-cli: " + data.toUtf8() + ":3: y_lo 2 is above y_hi 0\n");
    EXPECT_FALSE(QDir(Out()).exists());
}

// The proven paving of measurements simulated from known parameters holds
// them, with 20 measurements and with twice as many; the listed boxes make
// up P exactly, in the JSON and in the CSV.
TEST_F(SiviaCli, ProvenPavingOfSimulatedDataHoldsTheGeneratingParameters) {
    for (int rows : {20, 40}) {
        const QString data = SimulatedData(dir.filePath(QString("simulated-%1.csv").arg(rows)), rows);
        const QString boxes = dir.filePath(QString("boxes-%1.csv").arg(rows));
        const Result r = RunCli({"--out", Out(), "--data", data, "--rigorous", "--epsilon", "0.01", "--presses", "1",
                                 "--json", "--boxes", boxes});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject press = QJsonDocument::fromJson(r.out).object()["presses"].toArray()[0].toObject();
        const QJsonArray p = press["P"].toObject()["components"].toArray();
        // 0.35 and 0.08 are the parameters the data was simulated from. A proven paving may be
        // wide but must not lose them, so each has to lie within its component of P.
        EXPECT_LE(Bound(p[0].toObject(), "inf"), 0.35);
        EXPECT_GE(Bound(p[0].toObject(), "sup"), 0.35);
        EXPECT_LE(Bound(p[1].toObject(), "inf"), 0.08);
        EXPECT_GE(Bound(p[1].toObject(), "sup"), 0.08);

        const QJsonArray listed = press["boxes"].toArray();
        ASSERT_EQ(listed.size(), press["counts"].toObject()["accepted"].toInt());
        // The hull starts inside out, so the first box replaces all four numbers and no special
        // case is needed for it.
        double hull[4] = {INFINITY, -INFINITY, INFINITY, -INFINITY};
        for (const QJsonValue& b : listed) {
            const QJsonArray c = b.toObject()["components"].toArray();
            // No box is certain to hold solutions alone for this data at this precision. The
            // default of true makes an absent mark fail as well.
            EXPECT_FALSE(b.toObject()["inside"].toBool(true));
            hull[0] = std::min(hull[0], Bound(c[0].toObject(), "inf"));
            hull[1] = std::max(hull[1], Bound(c[0].toObject(), "sup"));
            hull[2] = std::min(hull[2], Bound(c[1].toObject(), "inf"));
            hull[3] = std::max(hull[3], Bound(c[1].toObject(), "sup"));
        }
        // No tolerance: P is made up of bounds of the listed boxes, so the smallest and largest of
        // them must be the very same doubles.
        EXPECT_EQ(hull[0], Bound(p[0].toObject(), "inf"));
        EXPECT_EQ(hull[1], Bound(p[0].toObject(), "sup"));
        EXPECT_EQ(hull[2], Bound(p[1].toObject(), "inf"));
        EXPECT_EQ(hull[3], Bound(p[1].toObject(), "sup"));

        const QList<QByteArray> lines = Read(boxes).split('\n');
        ASSERT_EQ(lines.size(), listed.size() + 2);  // the header, a final line feed
        EXPECT_EQ(lines[0], "p1_lo,p1_hi,p2_lo,p2_hi,inside");
        for (int i = 0; i < listed.size(); ++i) {
            const QList<QByteArray> f = lines[i + 1].split(',');
            ASSERT_EQ(f.size(), 5);
            const QJsonArray c = listed[i].toObject()["components"].toArray();
            EXPECT_EQ(f[0].toDouble(), Bound(c[0].toObject(), "inf"));
            EXPECT_EQ(f[1].toDouble(), Bound(c[0].toObject(), "sup"));
            EXPECT_EQ(f[2].toDouble(), Bound(c[1].toObject(), "inf"));
            EXPECT_EQ(f[3].toDouble(), Bound(c[1].toObject(), "sup"));
            EXPECT_EQ(f[4], "false");
        }
    }
}

TEST_F(SiviaCli, TheInitialBoxComesFromParam) {
    const Result r = RunCli({"--out", Out(), "--json", "--presses", "1", "--param", "p1=0.3,0.4", "--param", "p2=0,1"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonArray p = QJsonDocument::fromJson(r.out).object()["presses"].toArray()[0].toObject()["P"]
                             .toObject()["components"].toArray();
    // The paving splits the initial box and never leaves it, so the hull has to stay within the
    // ranges given.
    EXPECT_GE(Bound(p[0].toObject(), "inf"), 0.3);
    EXPECT_LE(Bound(p[0].toObject(), "sup"), 0.4);
    EXPECT_GE(Bound(p[1].toObject(), "inf"), 0.0);
    // In turn: an unknown parameter, bounds the wrong way round, a single bound, a view whose
    // second pair is reversed, a word other than "auto", and three numbers where four are needed.
    for (const QStringList& bad : {QStringList{"--param", "p3=0,1"}, QStringList{"--param", "p1=1,0"},
                                   QStringList{"--param", "p1=0"}, QStringList{"--view", "0,1,1,0"},
                                   QStringList{"--view", "fit"}, QStringList{"--data-view", "0,1,2"}}) {
        const Result b = RunCli(QStringList{"--out", Out("bad")} + bad);
        EXPECT_EQ(b.status, 2) << bad.join(' ').toStdString();
        EXPECT_EQ(b.err.count('\n'), 1);
    }
}

// Fitted to the accepted boxes, the parameter plane shows every one of
// them whole; the data plane fitted to the measurements shows them all.
TEST_F(SiviaCli, ViewAutoShowsEveryAcceptedBoxAndEveryMeasurement) {
    ASSERT_EQ(RunCli({"--out", Out(), "--trace", "--view", "auto", "--data-view", "auto", "--epsilon", "0.01"}).status, 0);
    for (const char* name : {"press-1.trace", "press-2.trace"}) {
        const bool paving = QByteArray(name) == "press-1.trace";
        QByteArray brush;
        int shown = 0;
        // A trace is a list of calls with a state: a rectangle has the colour of the last
        // brush_color line before it, so that line is remembered.
        for (const QByteArray& line : Read(Out() + "/" + name).split('\n')) {
            if (line.startsWith("brush_color")) brush = line;
            // Colours are written blue, green, red, so 0x00FFFF is the yellow of accepted boxes;
            // 0xC0C0C0 is the silver of the measurements. Everything else, such as the background,
            // is passed over.
            if (!line.startsWith("rect") || brush != (paving ? "brush_color 0x00FFFF" : "brush_color 0xC0C0C0")) continue;
            const QList<QByteArray> f = line.split(' ');
            for (int i = 1; i <= 4; ++i) {
                // The fields are x1, y1, x2 and y2, so an odd index is compared with the width of
                // 696 and an even one with the height of 480, with one pixel to spare on every
                // side.
                EXPECT_GE(f[i].toInt(), -1) << line.toStdString();
                EXPECT_LE(f[i].toInt(), i % 2 ? 697 : 481) << line.toStdString();
            }
            ++shown;
        }
        // Guards against a trace in which nothing matched: there are ten measurements to show, and
        // many more boxes at this precision.
        EXPECT_GT(shown, paving ? 50 : 9) << name;
    }
}

// The axes go around the client area, which stays as it is without them;
// SVG and PDF keep the numbers as text.
TEST_F(SiviaCli, AxesFrameThePictureWithoutChangingIt) {
    ASSERT_EQ(RunCli({"--out", Out("plain")}).status, 0);
    ASSERT_EQ(RunCli({"--out", Out("axes"), "--axes"}).status, 0);
    ASSERT_EQ(RunCli({"--out", Out("svg"), "--axes", "--format", "svg"}).status, 0);
    ASSERT_EQ(RunCli({"--out", Out("pdf"), "--axes", "--format", "pdf"}).status, 0);
    const Margins m;
    for (int k = 1; k <= 2; ++k) {
        const QString name = QString("/press-%1.png").arg(k);
        const QImage plain = QImage(Out("plain") + name).convertToFormat(QImage::Format_RGB32);
        const QImage framed = QImage(Out("axes") + name).convertToFormat(QImage::Format_RGB32);
        // The frame is added outside: --size and its default go on meaning the client area, and
        // the file is larger by the margins.
        EXPECT_EQ(framed.size(), QSize(m.left + 696 + m.right, m.top + 480 + m.bottom));
        // Cut out of the frame, the client area must have exactly the pixels of the run without
        // axes.
        EXPECT_EQ(framed.copy(m.left, m.top, 696, 480), plain) << name.toStdString();

        const QByteArray svg = Read(Out("svg") + QString("/press-%1.svg").arg(k));
        QXmlStreamReader xml(svg);
        QStringList texts;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
                texts << xml.readElementText();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // Press 1 shows the parameter plane and press 2 the data plane, so the axis names and the
        // legend differ. Finding the labels as text elements shows that they were not turned into
        // outlines.
        for (const char* label : k == 1 ? std::vector<const char*>{"-2", "0", "2", "p1", "p2", "accepted, undetermined"}
                                        : std::vector<const char*>{"0", "10", "t", "y", "a measurement"})
            EXPECT_TRUE(texts.contains(label)) << label << " in press " << k;

        QSvgRenderer renderer(svg);
        QImage rendered(framed.size(), QImage::Format_RGB32);
        rendered.fill(Qt::black);
        QPainter painter(&rendered);
        renderer.render(&painter);
        painter.end();
        // The margins are left out of the comparison, since text drawn by another renderer need
        // not match pixel for pixel.
        EXPECT_EQ(rendered.copy(m.left, m.top, 696, 480), plain) << "the SVG's client area, press " << k;

        const QByteArray pdf = Read(Out("pdf") + QString("/press-%1.pdf").arg(k));
        // A font resource is present when the PDF holds text as text; numbers drawn as shapes
        // would need none.
        EXPECT_TRUE(pdf.contains("/Font")) << "text in the PDF";
    }
}

// The proven paving in three colours, its certified ranges after each
// report and in the JSON, and the inside boxes marked in its box lists.
TEST_F(SiviaCli, ProvenPavingShowsInsideBoxesAndCertifiedRanges) {
    const Result r =
        RunCli({"--out", Out(), "--rigorous", "--epsilon", "0.01", "--presses", "1", "--ranges", "--view", "auto"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.split('\n');
    // Four lines of report, one line of range for each of the two parameters, and the empty piece
    // after the last line feed.
    ASSERT_EQ(lines.size(), 7);
    static const QRegularExpression bracket("^p[12]: min in \\[[0-9.e-]+, [0-9.e-]+\\], max in \\[[0-9.e-]+, [0-9.e-]+\\]$");
    EXPECT_TRUE(bracket.match(QString(lines[4])).hasMatch()) << lines[4].toStdString();
    EXPECT_TRUE(bracket.match(QString(lines[5])).hasMatch()) << lines[5].toStdString();
    const QImage picture(Out() + "/press-1.png");
    // This green marks the boxes that hold solutions alone. No other colour is counted, so the
    // undetermined boxes around them do not help the test to pass.
    int green = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) green += picture.pixel(x, y) == qRgb(0, 0x80, 0);
    EXPECT_GT(green, 10) << "inside boxes in a colour of their own";

    const QString boxes = dir.filePath("boxes.csv");
    const Result j = RunCli({"--out", Out(), "--rigorous", "--epsilon", "0.01", "--presses", "1", "--json", "--boxes", boxes});
    ASSERT_EQ(j.status, 0);
    const QJsonObject press = QJsonDocument::fromJson(j.out).object()["presses"].toArray()[0].toObject();
    int inside = 0;
    // A bool adds 0 or 1, so the sum is the number of inside boxes. It has to agree with the
    // JSON's own count and with the rows of the CSV.
    for (const QJsonValue& b : press["boxes"].toArray()) inside += b.toObject()["inside"].toBool();
    EXPECT_EQ(inside, press["counts"].toObject()["inside"].toInt());
    EXPECT_GT(inside, 0);
    // The mark is the last column, so the comma before it and the line feed after it catch whole
    // fields.
    EXPECT_EQ(Read(boxes).count(",true\n"), inside);
    const QJsonObject p1 = press["ranges"].toObject()["p1"].toObject();
    const double min_lo = std::strtod(p1["min"].toArray()[0].toString().toStdString().c_str(), nullptr);
    // The minimum cannot lie below the hull of the accepted boxes, so the lower end of its bracket
    // is the lower bound of P.
    EXPECT_EQ(min_lo, Bound(press["P"].toObject()["components"].toArray()[0].toObject(), "inf"));
    EXPECT_EQ(p1["min_decimal"].toArray().size(), 2);
}

TEST_F(SiviaCli, OutliersNeedTheProvenPavingAndFewerThanTheMeasurements) {
    const Result plain = RunCli({"--out", Out(), "--outliers", "1"});
    EXPECT_EQ(plain.status, 2);
    EXPECT_TRUE(plain.err.contains("--rigorous")) << plain.err.toStdString();
    // With ten built-in measurements, leaving out ten would leave nothing to explain, so nine is
    // the most the message may offer.
    const Result many = RunCli({"--out", Out(), "--rigorous", "--outliers", "10"});
    EXPECT_EQ(many.status, 2);
    EXPECT_TRUE(many.err.contains("at most 9")) << many.err.toStdString();
    EXPECT_FALSE(QDir(Out()).exists());
}


// Models of our own, paved with the proven arithmetic: the paving holds the
// parameters that generated the data, and the outputs name every parameter.
TEST_F(SiviaCli, AModelOfOneOwnHoldsItsGeneratingParameters) {
    using Vector = std::vector<long double>;
    struct Case {
        const char* model;
        QStringList params;
        Vector truth;
        // The truth is worked out in long double, apart from the program's own evaluation of the
        // text, so an error in reading or computing the model cannot hide in both.
        std::function<long double(const Vector&, long double)> y;
    };
    const Case cases[] = {
        {"a * exp(-k*t)", {"a=0,30", "k=0,2"}, {10, 0.3}, [](const Vector& p, long double t) {
             return p[0] * std::exp(-p[1] * t);
         }},
        {"a*exp(-k*t) + c", {"a=0,30", "k=0.01,2", "c=-5,5"}, {10, 0.3, 2},
         [](const Vector& p, long double t) { return p[0] * std::exp(-p[1] * t) + p[2]; }},
        {"a*sin(w*t) + atan(t) - tanh(a*t/10)", {"a=0,5", "w=0.1,1"}, {2, 0.5},
         [](const Vector& p, long double t) {
             return p[0] * std::sin(p[1] * t) + std::atan(t) - std::tanh(p[0] * t / 10);
         }},
        // A range and a bearing in one output, with atan2 and a power of a
        // non-integer exponent, and a power law.
        {"((a - t)^2 + b^2)^0.5 + 5*atan2(b, a - t)", {"a=0,10", "b=0.5,5"}, {6, 2},
         [](const Vector& p, long double t) {
             return std::sqrt((p[0] - t) * (p[0] - t) + p[1] * p[1]) + 5 * std::atan2(p[1], p[0] - t);
         }},
        {"a*(1 + t)^b", {"a=0,10", "b=0,2"}, {3, 0.7},
         [](const Vector& p, long double t) { return p[0] * std::pow(1 + t, p[1]); }},
    };
    for (const Case& c : cases) {
        const QString data = SimulatedFrom(
            dir.filePath("own.csv"), [&](double t) { return static_cast<double>(c.y(c.truth, t)); }, 25, 12);
        QStringList arguments = {"--out", Out(), "--data", data, "--model", c.model, "--epsilon", "0.05", "--presses",
                                 "1", "--json", "--max-boxes", "200000"};
        for (const QString& p : c.params) arguments << "--param" << p;
        const Result r = RunCli(arguments);
        // Status 0 also says that the budget of 200,000 boxes was not used up: a stopped paving
        // would cover the vectors below with boxes nobody examined.
        ASSERT_EQ(r.status, 0) << c.model << ": " << r.err.toStdString();
        const QJsonObject root = QJsonDocument::fromJson(r.out).object();
        // --rigorous is not among the arguments.
        EXPECT_TRUE(root["rigorous"].toBool()) << "a model is always proven";
        EXPECT_EQ(root["parameters"].toArray().size(), static_cast<qsizetype>(c.truth.size()));
        const QJsonObject press = root["presses"].toArray()[0].toObject();
        const QJsonArray p = press["P"].toObject()["components"].toArray();
        ASSERT_EQ(p.size(), static_cast<qsizetype>(c.truth.size())) << c.model;
        const QJsonArray boxes = press["boxes"].toArray();
        // Looks for one box that holds the vector in all its components. This asks more than lying
        // in the hull, which also spans the gaps between boxes.
        const auto covered = [&](const Vector& v) {
            for (const QJsonValue& b : boxes) {
                const QJsonArray comps = b.toObject()["components"].toArray();
                bool in = true;
                for (std::size_t i = 0; i < v.size(); ++i)
                    in = in && Bound(comps[i].toObject(), "inf") <= v[i] && v[i] <= Bound(comps[i].toObject(), "sup");
                if (in) return true;
            }
            return false;
        };
        EXPECT_TRUE(covered(c.truth)) << c.model << ": the generating parameters";

        // A search in extended precision around the hull, twice as wide:
        // every vector it finds explaining every measurement by a clear
        // margin lies in an accepted box.
        std::vector<std::array<long double, 3>> rows;  // t, y_lo, y_hi
        for (const QByteArray& line : Read(data).split('\n')) {
            const QList<QByteArray> f = line.split(',');
            // The trailing empty line fails the test for four fields, and the header is known by
            // its first name.
            if (f.size() == 4 && f[0] != "t_lo") rows.push_back({f[0].toDouble(), f[2].toDouble(), f[3].toDouble()});
        }
        // A fixed seed, so that a failure comes back when the test is run again.
        std::mt19937_64 rng(13);
        int found = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            Vector v;
            for (int i = 0; i < p.size(); ++i) {
                const double lo = Bound(p[i].toObject(), "inf"), hi = Bound(p[i].toObject(), "sup");
                // Half a width is added on either side: a hull of [2, 4] is searched over [1, 5].
                // Solutions that the paving had lost just outside its hull can thus be found.
                std::uniform_real_distribution<double> u(lo - (hi - lo) / 2, hi + (hi - lo) / 2);
                v.push_back(u(rng));
            }
            bool consistent = true;
            for (const auto& [t, lo, hi] : rows) {
                const long double y = c.y(v, t);
                // Vectors within 1e-9 of a measurement's bound are passed over, as rounding could
                // decide them either way; the others explain the data beyond doubt.
                consistent = consistent && lo + 1e-9 <= y && y <= hi - 1e-9;
            }
            if (!consistent) continue;
            ++found;
            EXPECT_TRUE(covered(v)) << c.model << ": a consistent vector outside the paving";
        }
        // With too few consistent vectors the search would have tested nothing.
        EXPECT_GT(found, 20) << c.model;
    }
}

// A model's data with one measurement far off: leaving none out finds no
// solution; leaving one out holds the generating parameters, and the
// certified ranges, named after the model's parameters, bracket them.
TEST_F(SiviaCli, AModelLeavesOutliersOutAndCertifiesItsRanges) {
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) times.push_back(12.0 * i / 19);
    // Measurement 7, counted from 0, is at t = 84 / 19, about 4.42, where the curve gives 2.65 and
    // not 22. The comparison of doubles is exact on purpose: the function is expected to be called
    // with the very numbers of the list.
    const QString data = PointMeasurements(
        dir.filePath("decay.csv"), [&times](double t) { return t == times[7] ? 22.0 : 10 * std::exp(-0.3 * t); }, times, 0.2,
        0.4, 31);
    const QStringList run = {"--out", Out(), "--data", data, "--model", "a*exp(-k*t)", "--param", "a=0,30",
                             "--param", "k=0,2", "--epsilon", "0.05", "--presses", "1", "--json", "--ranges"};
    const Result none = RunCli(run + QStringList{"--outliers", "0"});
    // Finding no solution is still a finished run, so the emptiness is read from the report and
    // not from the status.
    ASSERT_EQ(none.status, 0) << none.err.toStdString();
    const QJsonObject empty = QJsonDocument::fromJson(none.out).object()["presses"].toArray()[0].toObject();
    EXPECT_TRUE(empty["report"].toString().contains("empty")) << empty["report"].toString().toStdString();

    const Result one = RunCli(run + QStringList{"--outliers", "1"});
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    const QJsonObject press = QJsonDocument::fromJson(one.out).object()["presses"].toArray()[0].toObject();
    const QJsonObject ranges = press["ranges"].toObject();
    // keys() comes in alphabetical order, so the comparison does not depend on the order in which
    // the ranges were written.
    ASSERT_EQ(ranges.keys(), (QStringList{"a", "k"}));
    const double truth[] = {10, 0.3};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject r = ranges[i == 0 ? "a" : "k"].toObject();
        auto at = [&](const char* name, int k) {
            return std::strtod(r[name].toArray()[k].toString().toStdString().c_str(), nullptr);
        };
        // A range holds two brackets. The minimum lies between a bound nothing goes below and a
        // value an inside box reaches; the maximum mirrors this, with the reached value first.
        // Ordered around the truth they read: min 0, min 1, truth, max 0, max 1.
        EXPECT_LE(at("min_decimal", 0), at("min_decimal", 1));
        EXPECT_LE(at("min_decimal", 1), truth[i]) << "an inside box reaches below the truth";
        EXPECT_GE(at("max_decimal", 0), truth[i]);
        EXPECT_LE(at("max_decimal", 0), at("max_decimal", 1));
        const QJsonArray p = press["P"].toObject()["components"].toArray();
        EXPECT_LE(Bound(p[i].toObject(), "inf"), truth[i]);
        EXPECT_GE(Bound(p[i].toObject(), "sup"), truth[i]);
    }
}

// The built-in model written as text gives a proven hull that holds every
// solution the built-in proven paving finds.
TEST_F(SiviaCli, TheBuiltInModelAsTextHoldsTheBuiltInProvenHull) {
    // The text is paved from -0.75 up and the built-in model from -1000, so the check below also
    // needs every solution found there to lie above -0.75.
    const Result text = RunCli({"--out", Out(), "--model", "20*exp(-p1*t) - 8*exp(-p2*t)", "--param", "p1=-0.75,1000",
                                "--param", "p2=-0.75,1000", "--epsilon", "0.01", "--presses", "1", "--json"});
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    const Result built_in = RunCli({"--out", Out(), "--rigorous", "--epsilon", "0.01", "--presses", "1", "--json"});
    const QJsonObject a = QJsonDocument::fromJson(text.out).object()["presses"].toArray()[0].toObject();
    const QJsonObject b = QJsonDocument::fromJson(built_in.out).object()["presses"].toArray()[0].toObject();
    // Every inside box of the built-in paving holds only solutions: they lie
    // in the model's accepted or inside boxes.
    const QJsonArray model_boxes = a["boxes"].toArray();
    for (const QJsonValue& inside : b["boxes"].toArray()) {
        // Undetermined boxes may hold no solution at all, so the model's paving is free to leave
        // them out.
        if (!inside.toObject()["inside"].toBool()) continue;
        const QJsonArray c = inside.toObject()["components"].toArray();
        // The two pavings cut the plane differently, so boxes cannot be matched one to one. The
        // middle of an inside box is a solution, and some box of the other paving has to hold it.
        const double p1 = (Bound(c[0].toObject(), "inf") + Bound(c[0].toObject(), "sup")) / 2;
        const double p2 = (Bound(c[1].toObject(), "inf") + Bound(c[1].toObject(), "sup")) / 2;
        bool covered = false;
        for (const QJsonValue& m : model_boxes) {
            const QJsonArray d = m.toObject()["components"].toArray();
            covered = covered || (Bound(d[0].toObject(), "inf") <= p1 && p1 <= Bound(d[0].toObject(), "sup") &&
                                  Bound(d[1].toObject(), "inf") <= p2 && p2 <= Bound(d[1].toObject(), "sup"));
        }
        EXPECT_TRUE(covered) << "(" << p1 << ", " << p2 << ")";
    }
}

TEST_F(SiviaCli, ABadModelSaysWhereWithACaret) {
    // q is no parameter and stands at column 24 of the expression.
    const Result r = RunCli({"--out", Out(), "--model", "20*exp(-p1*t) - 8*exp(-q*t)", "--param", "p1=0,1", "--param",
                             "p2=0,1"});
    EXPECT_EQ(r.status, 2);
    const QList<QByteArray> lines = r.err.split('\n');
    ASSERT_GE(lines.size(), 3);
    // The known names start with the parameters given by --param, in their order, followed by the
    // input t, the constant and the functions.
    EXPECT_EQ(lines[0], "sivia-cli: --model: column 24: unknown name 'q' (known: p1, p2, t, pi, sqrt, exp, log, sin, "
                        "cos, tan, atan, tanh, abs, atan2, min, max)");
    EXPECT_EQ(lines[1], "  20*exp(-p1*t) - 8*exp(-q*t)");
    // The expression is printed with an indent of two, so the caret for column 24 stands after 2 +
    // 23 = 25 spaces.
    EXPECT_EQ(lines[2], "                         ^");
    EXPECT_FALSE(QDir(Out()).exists());
    // In turn: a model without ranges for its parameters, a parameter with the name of the input,
    // a plot of a name that is no parameter, a plot without a model, and an empty model.
    for (const QStringList& bad : {QStringList{"--model", "a*t"}, QStringList{"--model", "a*t", "--param", "t=0,1"},
                                   QStringList{"--model", "a*t", "--param", "a=0,1", "--plot", "a,b"},
                                   QStringList{"--plot", "p1,p2"}, QStringList{"--model", ""}}) {
        const Result b = RunCli(QStringList{"--out", Out()} + bad);
        EXPECT_EQ(b.status, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(b.err.startsWith("sivia-cli: ")) << b.err.toStdString();
    }
    EXPECT_TRUE(RunCli({"--out", Out(), "--model", "", "--param", "a=0,1"})
                    .err.startsWith("sivia-cli: --model: column 1: an expression is expected\n"));
    // Nested 20,000 deep: an error where it goes too deep, not a crash.
    const Result deep = RunCli({"--out", Out(), "--model", QString(20000, '(') + "a" + QString(20000, ')'), "--param",
                                "a=0,1"});
    // A crash by stack overflow would end in a signal and not in status 2, so this shows that the
    // depth is counted while the text is read.
    EXPECT_EQ(deep.status, 2);
    // The model is 40,001 characters long, so a failure prints no more than the start of the
    // message.
    EXPECT_TRUE(deep.err.startsWith("sivia-cli: --model: column 258: nested more than 256 deep")) << deep.err.left(80).toStdString();
    EXPECT_FALSE(QDir(Out()).exists());
}

}  // namespace
