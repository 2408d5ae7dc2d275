// One paving on many threads, or in parts on many machines merged, gives
// the outputs of one thread, byte for byte.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

// The outputs of a run that can differ only in where they went and when.
struct Outputs {
    QByteArray json, picture, boxes;
};

Outputs Pave(const QString& out, const QStringList& arguments) {
    const Result r = RunCli(QStringList{"--out", out, "--json", "--presses", "1", "--boxes", out + ".csv"} + arguments);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return {WithoutPathsAndTimes(r.out, out), Read(out + "/press-1.png"), Read(out + ".csv")};
}

TEST_F(SiviaCli, ThreadsGiveTheSameOutputsAsOne) {
    const QString data = SimulatedFrom(
        dir.filePath("three.csv"), [](double t) { return 10 * std::exp(-0.3 * t) + 2; }, 25, 12);
    const QStringList runs[] = {
        {"--rigorous", "--epsilon", "0.005"},
        {"--data", data, "--model", "a*exp(-k*t) + c", "--param", "a=0,30", "--param", "k=0.01,2", "--param",
         "c=-5,5", "--epsilon", "0.1"},
    };
    for (const QStringList& run : runs) {
        const Outputs one = Pave(Out("one"), run + QStringList{"--threads", "1"});
        EXPECT_GT(one.boxes.count('\n'), 100) << "enough boxes to share: " << run.join(' ').toStdString();
        for (const char* threads : {"2", "8"}) {
            const Outputs many = Pave(Out(threads), run + QStringList{"--threads", threads});
            EXPECT_TRUE(many.json == one.json) << threads << " threads: " << run.join(' ').toStdString();
            EXPECT_TRUE(many.picture == one.picture) << threads << " threads";
            EXPECT_TRUE(many.boxes == one.boxes) << threads << " threads";
        }
    }
}

// The parts of a split paving, each with its own JSON, merged.
Outputs Merged(const QString& out, const QStringList& run, int parts, const QStringList& merge_options = {}) {
    QStringList merge = {"merge"};
    for (int i = 1; i <= parts; ++i) {
        const QString part = out + QString("-part-%1").arg(i);
        const Result r = RunCli(QStringList{"--out", part, "--split", QString::number(parts), "--part",
                                            QString::number(i), "--threads", "2"} +
                                run, part + ".json");
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        merge << part + ".json";
    }
    const Result r = RunCli(merge + QStringList{"--out", out, "--json", "--boxes", out + ".csv", "--trace"} + merge_options);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return {WithoutPathsAndTimes(r.out, out), Read(out + "/press-1.png") + Read(out + "/press-2.png") +
                                                  Read(out + "/press-1.trace") + Read(out + "/press-2.trace"),
            Read(out + ".csv")};
}

TEST_F(SiviaCli, PartsMergedGiveTheOutputsOfOneRun) {
    const QString data = SimulatedFrom(
        dir.filePath("three.csv"), [](double t) { return 10 * std::exp(-0.3 * t) + 2; }, 25, 12);
    const QStringList runs[] = {
        {"--rigorous", "--epsilon", "0.005"},
        {"--data", data, "--model", "a*exp(-k*t) + c", "--param", "a=0,30", "--param", "k=0.01,2", "--param",
         "c=-5,5", "--epsilon", "0.1"},
    };
    for (const QStringList& run : runs) {
        const QString whole = Out("whole");
        const Result r = RunCli(QStringList{"--out", whole, "--json", "--boxes", whole + ".csv", "--trace"} + run);
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const Outputs one{WithoutPathsAndTimes(r.out, whole),
                          Read(whole + "/press-1.png") + Read(whole + "/press-2.png") + Read(whole + "/press-1.trace") +
                              Read(whole + "/press-2.trace"),
                          Read(whole + ".csv")};
        for (int parts : {1, 3}) {
            const Outputs merged = Merged(Out(QString("merged-%1").arg(parts)), run, parts);
            EXPECT_TRUE(merged.json == one.json) << parts << " parts: " << run.join(' ').toStdString();
            EXPECT_TRUE(merged.picture == one.picture) << parts << " parts: pictures and traces";
            EXPECT_TRUE(merged.boxes == one.boxes) << parts << " parts: boxes";
        }
    }
}

TEST_F(SiviaCli, AMergeOfPartsThatDoNotMakeAWholeWritesNothing) {
    const QStringList run = {"--rigorous", "--epsilon", "0.05"};
    QStringList parts;
    for (int i = 1; i <= 3; ++i) {
        parts << dir.filePath(QString("part-%1.json").arg(i));
        ASSERT_EQ(RunCli(QStringList{"--out", Out("parts"), "--split", "3", "--part", QString::number(i)} + run,
                         parts.back())
                      .status,
                  0);
    }
    const QString other = dir.filePath("other.json");
    ASSERT_EQ(RunCli({"--out", Out("parts"), "--split", "3", "--part", "3", "--rigorous", "--epsilon", "0.1"}, other)
                  .status,
              0);
    const QString whole = dir.filePath("whole.json");
    ASSERT_EQ(RunCli({"--out", Out("parts"), "--json", "--rigorous"}, whole).status, 0);
    const QString tampered = dir.filePath("tampered.json");
    QByteArray text = Read(parts[0]);
    ASSERT_TRUE(text.contains("\"P 1 "));
    QFile file(tampered);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.replace(text.indexOf("\"P 1 "), 5, "\"P x "));
    file.close();
    // A part that would have the merge write a file of its choosing.
    const QString planted = dir.filePath("planted.json");
    text = Read(parts[0]);
    ASSERT_TRUE(text.contains("\"--rigorous\""));
    QFile planting(planted);
    ASSERT_TRUE(planting.open(QIODevice::WriteOnly));
    planting.write(text.replace("\"--rigorous\"", "\"--rigorous\", \"--write-data\", \"" +
                                                     dir.filePath("written").toUtf8() + "\""));
    planting.close();
    struct Case {
        QStringList arguments;
        const char* says;
    };
    const Case cases[] = {
        {{parts[0], parts[1]}, "part 3 of 3 is missing"},
        {{parts[0], parts[1], parts[2], parts[1]}, "given twice"},
        {{parts[0], parts[1], other}, "another paving"},
        {{parts[0], parts[1], parts[2], "--epsilon", "0.1"}, "would change what the parts paved"},
        {{whole}, "not the JSON of a part"},
        {{tampered, parts[1], parts[2]}, "an event that cannot be read"},
        {{planted, parts[1], parts[2]}, "says nothing of what was paved"},
        {{dir.filePath("none.json")}, "cannot be read"},
        {{}, "name the JSON of every part"},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(QStringList{"merge", "--out", Out()} + c.arguments);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(QDir(Out()).exists()) << c.says;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("written")));
}

TEST_F(SiviaCli, ThreadsAndPartsAreWholeNumbersInRange) {
    const QStringList cases[] = {
        {"--rigorous", "--threads", "0"},  {"--rigorous", "--threads", "two"},  {"--rigorous", "--threads", "1025"},
        {"--rigorous", "--threads", ""},   {"--split", "3", "--part", "1"},      {"--rigorous", "--split", "3"},
        {"--rigorous", "--split", "3", "--part", "4"}, {"--rigorous", "--split", "0", "--part", "1"},
        {"--rigorous", "--split", "2", "--part", "1", "--max-boxes", "10"},
        {"--rigorous", "--split", "2", "--part", "1", "--view", "auto"},
    };
    for (const QStringList& bad : cases) {
        const Result r = RunCli(QStringList{"--out", Out()} + bad);
        EXPECT_EQ(r.status, 2) << bad.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(QDir(Out()).exists());
    }
}

}  // namespace
