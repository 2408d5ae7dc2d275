// The worked problems of docs/examples/: each folder's commands, read from
// the ```sh blocks of its README and run as written from a folder that
// holds the repository's docs/, give the answers the README states.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/cli_fixture.h"

namespace {

using cli_test::Result;

using Box = std::vector<std::pair<double, double>>;

// The commands of a page's ```sh blocks that start with sivia-cli, each
// with its continuation lines, as a shell reads them.
QStringList FencedCommands(const QString& page) {
    QStringList commands;
    QString pending;
    bool fenced = false;
    for (const QString& line : QString::fromUtf8(cli_test::Read(page)).split('\n')) {
        if (line.trimmed().startsWith("```")) {
            fenced = !fenced;
            continue;
        }
        if (!fenced) continue;
        if (!pending.isEmpty()) pending += ' ' + line.trimmed();
        else if (line.startsWith("sivia-cli ")) pending = line.trimmed();
        else continue;
        if (pending.endsWith('\\')) {
            pending.chop(1);
            continue;
        }
        commands << pending;
        pending.clear();
    }
    return commands;
}

// The hull a paving's plain report gives, "[a , b] X [c , d]---"; no
// component for an empty paving.
Box Hull(const QByteArray& report) {
    static const QRegularExpression side(R"(\[(\S+) , (\S+)\])");
    Box hull;
    const QString text = QString::fromUtf8(report);
    const qsizetype from = text.indexOf("P0");
    if (from < 0 || text.indexOf("empty---", from) >= 0) return hull;
    for (auto it = side.globalMatch(text, from); it.hasNext();) {
        const auto match = it.next();
        hull.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return hull;
}

// The brackets --ranges-only prints: by parameter, its minimum's and its
// maximum's.
using Brackets = std::array<std::pair<double, double>, 2>;
std::map<std::string, Brackets> Ranges(const QByteArray& report) {
    static const QRegularExpression line(R"(^(\w+): min in \[([^,]+), ([^\]]+)\], max in \[([^,]+), ([^\]]+)\]$)",
                                         QRegularExpression::MultilineOption);
    std::map<std::string, Brackets> ranges;
    for (auto it = line.globalMatch(QString::fromUtf8(report)); it.hasNext();) {
        const auto m = it.next();
        ranges[m.captured(1).toStdString()] = {{{m.captured(2).toDouble(), m.captured(3).toDouble()},
                                                {m.captured(4).toDouble(), m.captured(5).toDouble()}}};
    }
    return ranges;
}

std::string Shown(const Box& box) {
    std::ostringstream text;
    text.precision(17);
    for (const auto& [lo, hi] : box) text << (text.tellp() > 0 ? " x " : "") << "[" << lo << ", " << hi << "]";
    return box.empty() ? "empty" : text.str();
}

Box Point(const std::vector<double>& v) {
    Box box;
    for (double x : v) box.emplace_back(x, x);
    return box;
}

// Whether `hull` holds every vector of `inner`.
::testing::AssertionResult Holds(const Box& hull, const Box& inner) {
    bool holds = hull.size() == inner.size();
    for (std::size_t i = 0; holds && i < hull.size(); ++i)
        holds = hull[i].first <= inner[i].first && inner[i].second <= hull[i].second;
    if (holds) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Shown(hull) << " does not hold " << Shown(inner);
}

// Whether `hull` lies within `outer` widened by `margin` on each side.
::testing::AssertionResult Within(const Box& hull, const Box& outer, double margin) {
    bool within = hull.size() == outer.size();
    for (std::size_t i = 0; within && i < hull.size(); ++i)
        within = outer[i].first - margin <= hull[i].first && hull[i].second <= outer[i].second + margin;
    if (within) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Shown(hull) << " is not within " << Shown(outer) << " widened by "
                                         << margin;
}

class Examples : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir bin;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    void SetUp() override {
        ASSERT_TRUE(QFile::link(QString(SIVIA_SOURCE_DIR) + "/docs", dir.filePath("docs")));
        ASSERT_TRUE(QFile::link(SIVIA_CLI, bin.filePath("sivia-cli")));
        environment.insert("PATH", bin.path() + ":" + environment.value("PATH"));
    }

    // The commands of docs/examples/FOLDER/README.md run as written, in
    // their order, each by the shell from the folder that holds docs/.
    std::vector<Result> Run(const QString& folder, qsizetype count) {
        const QStringList commands =
            FencedCommands(QString(SIVIA_SOURCE_DIR) + "/docs/examples/" + folder + "/README.md");
        EXPECT_EQ(commands.size(), count) << folder.toStdString() << ": the README's commands were not found";
        std::vector<Result> results;
        for (const QString& command : commands) {
            QProcess shell;
            shell.setProcessEnvironment(environment);
            shell.setWorkingDirectory(dir.path());
            shell.start("/bin/sh", {"-c", command});
            EXPECT_TRUE(shell.waitForFinished(300000)) << command.toStdString();
            results.push_back({shell.exitStatus() == QProcess::NormalExit ? shell.exitCode() : -1,
                               shell.readAllStandardOutput(), shell.readAllStandardError()});
        }
        results.resize(count);
        return results;
    }

    // Whether one of the accepted boxes in OUT/boxes.csv holds `point`:
    // a point of the hull may lie outside every box.
    ::testing::AssertionResult InABox(const QString& out, const std::vector<double>& point) const {
        const QList<QByteArray> lines = cli_test::Read(dir.filePath(out + "/boxes.csv")).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> cells = lines[i].split(',');
            if (cells.size() != static_cast<qsizetype>(2 * point.size() + 1)) continue;
            bool holds = true;
            for (std::size_t k = 0; holds && k < point.size(); ++k)
                holds = cells[2 * k].toDouble() <= point[k] && point[k] <= cells[2 * k + 1].toDouble();
            if (holds) return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no box of " << out.toStdString() << "/boxes.csv"
                                             << " holds " << Shown(Point(point));
    }

    // The pixels of OUT/press-1.png that show accepted boxes, proven
    // inside or not.
    int Accepted(const QString& out) const {
        const QImage picture(dir.filePath(out + "/press-1.png"));
        EXPECT_FALSE(picture.isNull()) << out.toStdString() << "/press-1.png";
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += picture.pixel(x, y) == qRgb(255, 255, 0) || picture.pixel(x, y) == qRgb(0, 0x80, 0);
        return n;
    }
};

void ExpectNoSolution(const Result& r) {
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(Hull(r.out).empty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("no parameter explains the data")) << r.err.toStdString();
}

TEST_F(Examples, BeaconsWithOneOutlierHoldTheGridsHullWithinTheTutorialsBoxAndNoneWithout) {
    const std::vector<Result> r = Run("beacons", 2);
    ASSERT_EQ(r[0].status, 0) << r[0].err.toStdString();
    const Box hull = Hull(r[0].out);
    EXPECT_TRUE(Holds(hull, {{6.050, 6.585}, {5.245, 5.745}}));
    EXPECT_TRUE(InABox("beacons", {6.32193, 5.49908}));
    EXPECT_TRUE(Within(hull, {{5.9277, 6.8836}, {5.0914, 5.7996}}, 0));
    EXPECT_GT(Accepted("beacons"), 1000);
    ExpectNoSolution(r[1]);
}

TEST_F(Examples, RangeAndBearingHoldTheAnalyticHullAndTheLandmarksParametersTheWidenedOne) {
    const std::vector<Result> r = Run("range-bearing", 3);
    const Box exact = {{1.32105, 2.65705}, {0.45682, 1.57284}};
    const Box widened = {{1.12105, 2.85705}, {0.25682, 1.77284}};
    for (const Result& run : r) ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The landmark exact: the analytic hull, within the precision.
    const Box landmark_exact = Hull(r[0].out);
    EXPECT_TRUE(Holds(landmark_exact, exact));
    EXPECT_TRUE(Within(landmark_exact, exact, 0.005));
    EXPECT_TRUE(InABox("exact-landmark", {2, 1}));
    // The landmark within 0.2 as inputs: every vector of the set kept, and
    // the range and the bearing held to one landmark together: the widened
    // hull, within the precision.
    const Box inputs = Hull(r[1].out);
    EXPECT_TRUE(Holds(inputs, widened));
    EXPECT_TRUE(Within(inputs, widened, 0.01));
    EXPECT_TRUE(InABox("landmark-inputs", {2, 1}));
    // As parameters: the widened hull, within the precision.
    const Box parameters = Hull(r[2].out);
    ASSERT_EQ(parameters.size(), 4u) << r[2].out.toStdString();
    const Box position(parameters.begin(), parameters.begin() + 2);
    EXPECT_TRUE(Holds(position, widened));
    EXPECT_TRUE(Within(position, widened, 0.02));
    EXPECT_TRUE(InABox("landmark-parameters", {2, 1, 5, 6.2}));
    for (const char* out : {"exact-landmark", "landmark-inputs", "landmark-parameters"})
        EXPECT_GT(Accepted(out), 1000) << out;
}

TEST_F(Examples, EnzymeHoldsTheRatesTheRowsWereMadeFrom) {
    const std::vector<Result> r = Run("enzyme", 1);
    ASSERT_EQ(r[0].status, 0) << r[0].err.toStdString();
    const Box hull = Hull(r[0].out);
    EXPECT_TRUE(InABox("enzyme", {2.5, 0.8}));
    // The rows cut the box [0, 5]² to a narrow band.
    EXPECT_TRUE(Within(hull, {{2, 3}, {0.5, 1.1}}, 0));
    EXPECT_GT(Accepted("enzyme"), 1000);
}

TEST_F(Examples, TwoCompartmentsHoldTheTrueRatesAndTheOtherSideOfTheDiagonalIsEmpty) {
    const std::vector<Result> r = Run("two-compartments", 2);
    ASSERT_EQ(r[0].status, 0) << r[0].err.toStdString();
    const Box hull = Hull(r[0].out);
    EXPECT_TRUE(InABox("two-compartments", {10, 0.5, 0.15}));
    // Off the diagonal k2 = k1, where y2 has no value: k2 near 0.15 alone.
    ASSERT_EQ(hull.size(), 3u);
    EXPECT_TRUE(Within({hull[2]}, {{0.1, 0.2}}, 0));
    EXPECT_GT(Accepted("two-compartments"), 1000);
    ExpectNoSolution(r[1]);
}

TEST_F(Examples, SwappedExponentialsReachBothRatesAndTheOrderKeepsTheTrueHalf) {
    const std::vector<Result> r = Run("swapped-exponentials", 3);
    for (const Result& run : r) ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The paving holds the true vector and its mirror.
    EXPECT_TRUE(InABox("swapped", {5, 0.2, 3, 1.1}));
    EXPECT_TRUE(InABox("swapped", {3, 1.1, 5, 0.2}));
    EXPECT_GT(Accepted("swapped"), 100);
    // Unordered, k1 is proven to reach below 0.2 and beyond 1.1: each
    // bracket's inner side is a vector that explains the data.
    const auto both = Ranges(r[1].out);
    ASSERT_EQ(both.size(), 4u) << r[1].out.toStdString();
    EXPECT_LE(both.at("k1")[0].second, 0.2);
    EXPECT_GE(both.at("k1")[1].first, 1.1);
    // Ordered, k1 stays near 0.2 and k2 near 1.1, the true vector within
    // every range.
    const auto ordered = Ranges(r[2].out);
    ASSERT_EQ(ordered.size(), 4u) << r[2].out.toStdString();
    EXPECT_LT(ordered.at("k1")[1].second, 0.6);
    EXPECT_GT(ordered.at("k2")[0].first, 0.6);
    const std::map<std::string, double> truth{{"a1", 5}, {"k1", 0.2}, {"a2", 3}, {"k2", 1.1}};
    for (const auto& [name, value] : truth) {
        EXPECT_LE(ordered.at(name)[0].first, value) << name;
        EXPECT_GE(ordered.at(name)[1].second, value) << name;
    }
}

}  // namespace
