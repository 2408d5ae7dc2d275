// Relations on the command line: constraints beside a model, a model file,
// the set of constraints alone, and every wrong relation told where it is.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

// Text that does not parse gives a null document, whose object is empty, so bad output shows up in
// the tests as absent keys, not as an error here.
QJsonObject Document(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

// strtod reads the hexadecimal form exactly, so a bound comes back as the double that was written:
// "0x1p-4" is 0.0625. A value that is absent or not a string reads as 0.
double Hex(const QJsonValue& v) { return std::strtod(v.toString().toStdString().c_str(), nullptr); }

// Every box of a press, as its components' bounds.
std::vector<std::vector<std::pair<double, double>>> Boxes(const QJsonObject& press, bool inside_only) {
    std::vector<std::vector<std::pair<double, double>>> boxes;
    for (const QJsonValue& b : press["boxes"].toArray()) {
        // toBool() is false where the key is absent, so a box without the mark is skipped when
        // inside boxes are asked for.
        if (inside_only && !b.toObject()["inside"].toBool()) continue;
        std::vector<std::pair<double, double>> box;
        for (const QJsonValue& c : b.toObject()["components"].toArray())
            box.emplace_back(Hex(c.toObject()["inf"]), Hex(c.toObject()["sup"]));
        boxes.push_back(box);
    }
    return boxes;
}

TEST_F(SiviaCli, AModelFileKeepsOnlyTheVectorsThatMeetItsConstraints) {
    const QStringList box{"--param", "a=0,30", "--param", "k=0.01,2", "--param", "c=-5,5"};
    const QString data = SIVIA_SOURCE_DIR "/docs/decay.csv";
    const Result r = RunCli(QStringList{"--data", data, "--model-file", SIVIA_SOURCE_DIR "/docs/decay.model", "--out",
                                        Out(), "--json", "--epsilon", "0.05", "--presses", "1"} +
                            box);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject document = Document(r.out);
    // The constraints are compared as they stand in the model file, with the spaces and the
    // comment after them.
    EXPECT_EQ(document["constraints"].toArray(), (QJsonArray{"a >= 12.5          # the dose was at least 12.5",
                                                             "c <= a/8           # the baseline is small beside it"}));
    // Two line feeds part three lines: the relation that gives y and the two constraints, with no
    // line feed at the end.
    EXPECT_EQ(document["model"].toString().count('\n'), 2) << "three relations, a line each";
    const QJsonObject press = document["presses"].toArray()[0].toObject();
    // An empty list of boxes would pass the loop below without checking anything.
    ASSERT_FALSE(press["boxes"].toArray().isEmpty());
    // Contracted to the constraint: no box reaches below a = 12.5.
    for (const auto& b : Boxes(press, false)) EXPECT_GE(b[0].first, 12.5 - 1e-12);
    // Without them, the paving holds vectors of a below 12.5: the
    // constraints, not the data, cut it.
    const Result free = RunCli(QStringList{"--data", data, "--model", "a*exp(-k*t) + c", "--out", Out("free"), "--json",
                                           "--epsilon", "0.05", "--presses", "1"} +
                               box);
    ASSERT_EQ(free.status, 0) << free.err.toStdString();
    const QJsonObject unconstrained = Document(free.out)["presses"].toArray()[0].toObject();
    // Component 0 is a. The limit of 12 lies half a unit under the constraint's 12.5, ten times
    // the precision of 0.05, so rounding out to the precision cannot explain the difference.
    EXPECT_LT(Hex(unconstrained["P"].toObject()["components"].toArray()[0].toObject()["inf"]), 12);
}

// Two exponentials whose terms may swap pave twice the set they need to;
// k1 <= k2 keeps one of the two.
TEST_F(SiviaCli, AnOrderOfTheRatesKeepsOneOfTwoSwappedSolutions) {
    const QString data = SimulatedFrom(
        dir.filePath("two.csv"), [](double t) { return 6 * std::exp(-0.2 * t) + 4 * std::exp(-1.0 * t); }, 20, 12);
    // Both amplitudes share one range and both rates another, so swapping the terms maps the box
    // onto itself: (6, 0.2, 4, 1) and (4, 1, 6, 0.2) give the same curve and both lie in it.
    const QStringList run{"--data", data, "--model", "a1*exp(-k1*t) + a2*exp(-k2*t)", "--param", "a1=0,10",
                          "--param", "k1=0,2", "--param", "a2=0,10", "--param", "k2=0,2", "--ranges-only", "--json",
                          "--range-width", "0.05"};
    const Result both = RunCli(run);
    // The second --model adds its relation to the first, so the two runs differ in the constraint
    // alone.
    const Result ordered = RunCli(run + QStringList{"--model", "k1 <= k2"});
    ASSERT_TRUE(both.status == 0 || both.status == 3) << both.err.toStdString();
    ASSERT_TRUE(ordered.status == 0 || ordered.status == 3) << ordered.err.toStdString();
    const QJsonObject k1 = Document(ordered.out)["ranges"].toObject()["k1"].toObject();
    const QJsonObject unordered = Document(both.out)["ranges"].toObject()["k1"].toObject();
    // Unordered, k1 reaches the fast rate 1; ordered, it stays near the slow 0.2.
    EXPECT_GT(Hex(unordered["max"].toArray()[0]), 0.8);
    // A "max" is a bracket of the largest value: its first number is reached, its second is not
    // exceeded. The unordered run is tested on the first, to show how far k1 goes, and this one on
    // the second, to show how far it cannot go.
    EXPECT_LT(Hex(k1["max"].toArray()[1]), 0.6);
    EXPECT_LE(Hex(k1["min"].toArray()[0]), 0.2);
    EXPECT_GE(Hex(k1["max"].toArray()[1]), 0.2);
}

TEST_F(SiviaCli, ConstraintsAlonePaveTheirSetAndPartsAndMergeAgree) {
    const QStringList set{"--model", "x^2 + y^2 <= 4", "--model", "x + y >= 1", "--param", "x=-3,3", "--param",
                          "y=-3,3", "--epsilon", "0.1", "--json"};
    const Result whole = RunCli(set + QStringList{"--out", Out("whole")});
    ASSERT_EQ(whole.status, 0) << whole.err.toStdString();
    const QJsonObject press = Document(whole.out)["presses"].toArray()[0].toObject();
    // Enough inside boxes must exist for the corner checks below to mean something.
    EXPECT_GT(press["counts"].toObject()["inside"].toInt(), 50);
    // Every corner of an inside box meets both constraints, and no box
    // reaches beyond the circle's square.
    for (const auto& b : Boxes(press, true))
        for (double cx : {b[0].first, b[0].second})
            for (double cy : {b[1].first, b[1].second}) {
                // Four corners are enough: the disc and the half plane are both convex, so a box
                // with its corners in them lies in them whole.
                EXPECT_LE(cx * cx + cy * cy, 4 + 1e-12);
                EXPECT_GE(cx + cy, 1 - 1e-12);
            }
    for (const auto& b : Boxes(press, false)) EXPECT_TRUE(b[0].first >= -2 - 1e-12 && b[1].second <= 2 + 1e-12);
    // x spans [(1 - sqrt 7) / 2, 2] within the precision.
    const QJsonObject x = press["P"].toObject()["components"].toArray()[0].toObject();
    // The line x + y = 1 meets the circle where 2x^2 - 2x - 3 = 0, so the leftmost point has x =
    // (1 - sqrt 7) / 2, about -0.823. The paving encloses the set, so its bound may lie below that
    // by up to epsilon, never above it.
    EXPECT_LE(Hex(x["inf"]), (1 - std::sqrt(7.0)) / 2);
    EXPECT_GE(Hex(x["inf"]), (1 - std::sqrt(7.0)) / 2 - 0.1);
    // The point (2, 0) meets both constraints, so the paving has to reach 2.
    EXPECT_GE(Hex(x["sup"]), 2);
    EXPECT_LE(Hex(x["sup"]), 2 + 0.1);
    for (int k : {1, 2}) {
        // The second argument of RunCli names the file that takes standard output: the part's JSON
        // goes there, and merge reads it from there.
        const Result part = RunCli(set + QStringList{"--split", "2", "--part", QString::number(k), "--out",
                                                     Out("part-" + QString::number(k))},
                                   Out("part-" + QString::number(k) + ".json"));
        ASSERT_EQ(part.status, 0) << part.err.toStdString();
    }
    const Result merged = RunCli({"merge", Out("part-1.json"), Out("part-2.json"), "--out", Out("merged"), "--json"});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    const QJsonObject again = Document(merged.out)["presses"].toArray()[0].toObject();
    EXPECT_EQ(again["counts"], press["counts"]);
    EXPECT_EQ(again["P"], press["P"]);
    // Arrays compare element by element, so the merged boxes must also come in the order of the
    // undivided run.
    EXPECT_EQ(again["boxes"], press["boxes"]);
}

TEST_F(SiviaCli, AWrongRelationIsToldWhereItIsAndNothingIsWritten) {
    QFile file(Out("wrong.model"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# a model\ny = a*exp(-k*t)\n\nk <= t\n");
    file.close();
    QFile empty(Out("empty.model"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("# nothing\n\n");
    empty.close();
    const QStringList box{"--param", "a=0,30", "--param", "k=0,2", "--out", Out("o")};
    const QString decay = SIVIA_SOURCE_DIR "/docs/decay.csv";
    // A message is compared as the start of standard error, so most cases leave out the quoted
    // relation and caret that may follow. The first case spells them out: the second sign is at
    // column 8, so the caret stands after the indent of two and seven more spaces.
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {{"--model", "a*exp(-k*t)", "--model", "k <= a <= 2"},
         "sivia-cli: --model 2: column 8: a relation has one sign (=, <= or >=): this is a second one\n"
         "  k <= a <= 2\n"
         "         ^\n"},
        {{"--model", "z = a*k"}, "sivia-cli: --model: column 1: z is neither an output of the data (y) nor a parameter (a, k)"},
        {{"--model", "a*t", "--model", "k < a"}, "sivia-cli: --model 2: column 3: <= is expected"},
        {{"--model-file", Out("wrong.model")},
         "sivia-cli: " + Out("wrong.model") + ":4: column 6: t is an input of the data: a constraint is of the parameters alone"},
        {{"--model-file", Out("empty.model")}, "sivia-cli: --model-file " + Out("empty.model") + ": no relation in it"},
        // A comment alone once paved the built-in model and said nothing.
        {{"--model", "# c"}, "sivia-cli: --model: no relation in it"},
        {{"--model", "a*t", "--model", "# c"}, "sivia-cli: --model 2: no relation in it"},
        {{"--model-file", Out("missing.model")}, "sivia-cli: --model-file " + Out("missing.model") + ": cannot be read"},
        {{"--model-file", dir.path()}, "sivia-cli: --model-file " + dir.path() + ": cannot be read"},
        {{"--model", "a <= k", "--data", decay}, "sivia-cli: --data: no relation gives the data's output y"},
        {{"--model", "a <= k", "--outliers", "1"}, "sivia-cli: --outliers: only measurements are left out"},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.arguments + box);
        // Status 2 stands for bad input, whether the fault is in an argument, in a relation or in
        // reading the model file.
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(c.message.toUtf8())) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(Files(Out("o")).isEmpty()) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
