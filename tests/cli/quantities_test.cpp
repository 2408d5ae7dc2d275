// Data of named quantities on the command line: an input other than the
// time, two outputs measured on some rows each, and every wrong table told
// at its line with nothing written.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

QJsonObject Document(const QByteArray& json) { return QJsonDocument::fromJson(json).object(); }

double Hex(const QJsonValue& v) { return std::strtod(v.toString().toStdString().c_str(), nullptr); }

// The hull P's component i.
std::pair<double, double> Side(const QJsonObject& press, int i) {
    const QJsonObject c = press["P"].toObject()["components"].toArray()[i].toObject();
    return {Hex(c["inf"]), Hex(c["sup"])};
}

class Quantities : public SiviaCli {
protected:
    QString Write(const QString& name, const QByteArray& text) {
        QFile file(Out(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return Out(name);
    }
};

// A rate v = Vmax·S/(Km + S) whose substrate S is measured within bounds:
// the paving holds the vector the rows were made from (Vmax = 1.2, Km =
// 2), and the document names the inputs and outputs.
TEST_F(Quantities, AnInputOtherThanTheTimeIsReadFromItsColumns) {
    QByteArray text = "# v = 1.2 S / (2 + S), S within 5%, v within 0.03\nS_lo,S_hi,v_lo,v_hi\n";
    for (double s : {0.5, 1.0, 2.0, 4.0, 8.0, 16.0}) {
        const double v = 1.2 * s / (2 + s);
        text += QByteArray::number(s * 0.95, 'g', 17) + "," + QByteArray::number(s * 1.05, 'g', 17) + "," +
                QByteArray::number(v - 0.03, 'g', 17) + "," + QByteArray::number(v + 0.03, 'g', 17) + "\n";
    }
    const Result r = RunCli({"--data", Write("enzyme.csv", text), "--model", "v = Vmax*S/(Km + S)", "--param",
                             "Vmax=0,3", "--param", "Km=0,10", "--epsilon", "0.05", "--presses", "1", "--out",
                             Out("o"), "--json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject document = Document(r.out);
    EXPECT_EQ(document["inputs"].toArray(), QJsonArray{"S"});
    EXPECT_EQ(document["outputs"].toArray(), QJsonArray{"v"});
    const QJsonObject press = document["presses"].toArray()[0].toObject();
    const auto [vmax_lo, vmax_hi] = Side(press, 0);
    const auto [km_lo, km_hi] = Side(press, 1);
    EXPECT_TRUE(vmax_lo <= 1.2 && 1.2 <= vmax_hi) << vmax_lo << " " << vmax_hi;
    EXPECT_TRUE(km_lo <= 2 && 2 <= km_hi) << km_lo << " " << km_hi;
    // The data cut the box: far from the whole of it.
    EXPECT_LT(vmax_hi - vmax_lo, 1.5);
    EXPECT_GT(press["counts"].toObject()["inside"].toInt(), 0);
}

// Two compartments measured at the same times, some rows measuring one of
// them: the rates the rows were made from (a = 0.7, b = 3) are kept, and
// the second output narrows b, which the first does not read.
TEST_F(Quantities, TwoOutputsMeasuredOnSomeRowsEach) {
    const QString data = Write("two.csv",
                               "t,x1_lo,x1_hi,x2_lo,x2_hi\n"
                               "0.5,6.8,7.3,,\n"
                               "1,4.7,5.2,1.3,1.6\n"
                               "2,2.3,2.7,0.65,0.8\n"
                               "4,,,0.15,0.2\n");
    const QStringList run{"--data", data, "--model", "x1 = 10*exp(-a*t)", "--model",
                          "x2 = 10*a/(b - a)*(exp(-a*t) - exp(-b*t))", "--param", "a=0.1,2", "--param", "b=2.01,10",
                          "--epsilon", "0.01", "--presses", "1", "--json"};
    const Result r = RunCli(run + QStringList{"--out", Out("o")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject document = Document(r.out);
    EXPECT_EQ(document["inputs"].toArray(), QJsonArray{"t"});
    EXPECT_EQ(document["outputs"].toArray(), (QJsonArray{"x1", "x2"}));
    const QJsonObject press = document["presses"].toArray()[0].toObject();
    const auto [a_lo, a_hi] = Side(press, 0);
    const auto [b_lo, b_hi] = Side(press, 1);
    EXPECT_TRUE(a_lo <= 0.7 && 0.7 <= a_hi);
    EXPECT_TRUE(b_lo <= 3 && 3 <= b_hi);
    EXPECT_LT(b_hi - b_lo, 1);
    // Split into parts and merged, the same paving.
    for (int k : {1, 2}) {
        const QString part = Out("part-" + QString::number(k));
        const Result p = RunCli(run + QStringList{"--split", "2", "--part", QString::number(k), "--out", part},
                                part + ".json");
        ASSERT_EQ(p.status, 0) << p.err.toStdString();
    }
    const Result merged = RunCli({"merge", Out("part-1.json"), Out("part-2.json"), "--out", Out("merged"), "--json"});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    const QJsonObject again = Document(merged.out)["presses"].toArray()[0].toObject();
    EXPECT_EQ(again["counts"], press["counts"]);
    EXPECT_EQ(again["P"], press["P"]);
}

// A row met all over its time window, and a bearing met across the cut at
// ±pi: each option widens or cuts the paving as it says.
TEST_F(Quantities, ARowMetAllOverItsWindowAndAnAngleModuloATurn) {
    const QString window = Write("window.csv", "t_lo,t_hi,y_lo,y_hi\n0,1,0,1\n");
    const QStringList line{"--data", window, "--model", "y = a*t + c", "--param", "a=-3,3", "--param", "c=-3,3",
                           "--epsilon", "0.01", "--presses", "1", "--json", "--out", Out("o")};
    const Result some = RunCli(line);
    const Result all = RunCli(line + QStringList{"--for-all", "t"});
    ASSERT_EQ(some.status, 0) << some.err.toStdString();
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    const QJsonObject p_some = Document(some.out)["presses"].toArray()[0].toObject();
    const QJsonObject p_all = Document(all.out)["presses"].toArray()[0].toObject();
    // Some time of the window: a line through the row anywhere in the box.
    EXPECT_EQ(Side(p_some, 0), std::make_pair(-3.0, 3.0));
    // Every time: a in [-1, 1], c in [0, 1], to a few roundings.
    const auto near = [](std::pair<double, double> side, double lo, double hi) {
        return side.first <= lo && side.first > lo - 1e-9 && side.second >= hi && side.second < hi + 1e-9;
    };
    EXPECT_TRUE(near(Side(p_all, 0), -1, 1));
    EXPECT_TRUE(near(Side(p_all, 1), 0, 1));

    const QString bearing = Write("bearing.csv", "b_lo,b_hi\n3.05,3.20\n");
    const QStringList angle{"--data", bearing, "--model", "b = atan2(y, x)", "--param", "x=-2,-1", "--param",
                            "y=-0.3,0.3", "--epsilon", "0.005", "--presses", "1", "--json", "--out", Out("o")};
    const Result plain = RunCli(angle);
    const Result turned = RunCli(angle + QStringList{"--angle", "b"});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    ASSERT_EQ(turned.status, 0) << turned.err.toStdString();
    // Below the axis the angle is near -pi: 3.20 - 2 pi reaches it.
    const double y_plain = Side(Document(plain.out)["presses"].toArray()[0].toObject(), 1).first;
    const double y_turned = Side(Document(turned.out)["presses"].toArray()[0].toObject(), 1).first;
    EXPECT_GE(y_plain, 0);
    EXPECT_LE(y_turned, -2 * std::tan(3.20 - M_PI) + 1e-9);
    EXPECT_GE(y_turned, -2 * std::tan(3.20 - M_PI) - 0.01);
}

// Twelve parameters are paved; a thirteenth is refused.
TEST_F(Quantities, TwelveParametersAndNoMore) {
    QStringList box;
    QString sum;
    for (int k = 1; k <= 13; ++k) {
        box << "--param" << QString("p%1=0,1").arg(k);
        if (k <= 12) sum += QString(k > 1 ? " + p%1" : "p%1").arg(k);
    }
    const QStringList base{"--epsilon", "0.1", "--presses", "1", "--json", "--out", Out("o")};
    // The sum is at most 12 over the box: inside whole; and p12 >= 2 nowhere.
    const QStringList twelve = box.mid(0, box.size() - 2);
    const Result inside = RunCli(twelve + base + QStringList{"--model", sum + " <= 100"});
    ASSERT_EQ(inside.status, 0) << inside.err.toStdString();
    const QJsonObject press = Document(inside.out)["presses"].toArray()[0].toObject();
    EXPECT_EQ(press["counts"].toObject()["inside"].toInt(), 1);
    EXPECT_EQ(Side(press, 11), std::make_pair(0.0, 1.0));
    const Result none = RunCli(twelve + base + QStringList{"--model", sum + " <= 100", "--model", "p12 >= 2"});
    ASSERT_EQ(none.status, 0) << none.err.toStdString();
    EXPECT_EQ(Document(none.out)["presses"].toArray()[0].toObject()["counts"].toObject()["rejected"].toInt(), 1);
    const Result more = RunCli(box + base + QStringList{"--model", sum + " <= 100"});
    EXPECT_EQ(more.status, 2);
    EXPECT_TRUE(more.err.startsWith("sivia-cli: --model: name 1 to 12 parameters")) << more.err.toStdString();
}

TEST_F(Quantities, AWrongTableIsToldAtItsLineAndNothingIsWritten) {
    const QString enzyme = Write("e.csv", "S_lo,S_hi,v_lo,v_hi\n1,2,0.3,0.4\n");
    const QString typo = Write("typo.csv", "S_lo,S_hi,v_lo,v_hi,w\n1,2,0.3,0.4,5\n");
    const QString unmeasured = Write("none.csv", "S_lo,S_hi,v_lo,v_hi\n1,2,0.3,0.4\n2,3,,\n");
    const QString lacking = Write("lack.csv", "S_lo,S_hi,v_lo,v_hi\n1,2,0.3,0.4\n,,0.5,0.6\n");
    const QString named = Write("named.csv", "Km,v\n1,0.3\n");
    const QString half = Write("half.csv", "S_lo,v\n1,0.3\n");
    const QStringList model{"--model", "v = Vmax*S/(Km + S)", "--param", "Vmax=0,3", "--param", "Km=0,10"};
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        {QStringList{"--data", typo} + model, typo + ": no relation reads or gives w (a typo?)"},
        {QStringList{"--data", unmeasured} + model, unmeasured + ":3: none of the outputs is measured"},
        {QStringList{"--data", lacking} + model, lacking + ":3: S is not given, and v reads it"},
        {QStringList{"--data", named} + model, named + ": Km is both a quantity of the data and a parameter"},
        {QStringList{"--data", half} + model, half + ":1: S_lo has no S_hi"},
        {QStringList{"--data", enzyme, "--model", "v = Vmax*S/(Km + S)", "--model", "Km <= S", "--param", "Vmax=0,3",
                     "--param", "Km=0,10"},
         "--model 2: column 7: S is an input of the data: a constraint is of the parameters alone"},
        {QStringList{"--data", enzyme, "--angle", "S"} + model, "--angle S: not an output of the model"},
        {QStringList{"--data", enzyme, "--for-all", "v"} + model, "--for-all v: not an input of the data"},
        {QStringList{"--data", enzyme, "--for-all", "S"}, "--for-all: only with --model"},
        {QStringList{"--data", enzyme, "--model", "u = Vmax*S", "--param", "Vmax=0,3"},
         "--model: column 1: u is neither a quantity of the data (S, v) nor a parameter (Vmax)"},
    };
    for (const auto& c : cases) {
        const Result r = RunCli(c.arguments + QStringList{"--out", Out("o")});
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(("sivia-cli: " + c.message).toUtf8())) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(Files(Out("o")).isEmpty()) << c.arguments.join(' ').toStdString();
    }
}

}  // namespace
