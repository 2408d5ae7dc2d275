// One paving on many threads gives the outputs of one thread, byte for byte.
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

TEST_F(SiviaCli, ThreadsAreAWholeNumberFromOne) {
    for (const char* bad : {"0", "-1", "two", "1025", ""}) {
        const Result r = RunCli({"--out", Out(), "--rigorous", "--threads", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(QDir(Out()).exists());
    }
}

}  // namespace
