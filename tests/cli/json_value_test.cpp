// The documents' own JSON writer against the one the toolkit has: the same
// bytes for every kind of value, nested as the documents nest them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <random>

#include "io/json_value.h"
#include "run/paving_document.h"

namespace {

// Gives the toolkit's own text for `v`. The number is wrapped in a one-element array, since a
// QJsonDocument holds an array or an object at its root, and `mid` then cuts the two brackets:
// `[0.2]` gives `0.2`.
std::string QtNumber(double v) {
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2).toStdString();
}

TEST(JsonNumber, WrittenAsTheToolkitWritesIt) {
    const double inf = std::numeric_limits<double>::infinity();
    // Edge cases: signed zero, the smallest subnormal, integers around 2^53, where doubles stop
    // holding every integer (9007199254740993.0 is stored as 9007199254740992), and infinities and
    // NaN, which JSON numbers cannot express.
    std::vector<double> values = {0.0,    -0.0,   0.2,     1e-5,   1e-4,    0.00012345, 1e5,    1e15,  1e16,
                                  1e21,   1e22,   1e23,    5e-324, 1.5e300, 0.000551,   123.45, 9007199254740991.0,
                                  9007199254740992.0, 9007199254740993.0, 3626781944745002496.0, inf, -inf,
                                  std::nan("")};
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double mantissa = std::uniform_real_distribution<>(1, 10)(random);
        const int exponent = std::uniform_int_distribution<>(-30, 30)(random);
        double v = mantissa * std::pow(10.0, exponent);
        // Every third value is cut to three decimals, so 1.23456 becomes 1.235 and anything below
        // 0.0005 becomes 0. Every fifth is then replaced by a power of two from 2^-90 to 2^90,
        // which wins when both apply, as at i = 15.
        if (i % 3 == 0) v = std::round(v * 1000) / 1000;
        if (i % 5 == 0) v = std::ldexp(1.0, exponent * 3);
        values.push_back(i % 2 == 0 ? v : -v);
    }
    // The texts are compared, not the doubles, so NaN can match too; ASSERT stops at the first
    // mismatch.
    for (const double v : values) ASSERT_EQ(JsonNumber(v), QtNumber(v)) << "value " << v;
}

TEST(JsonDocument, NestedAsTheToolkitNestsIt) {
    // Keys are set out of alphabetical order on purpose of the comparison: QJsonObject keeps its
    // keys sorted, so the bytes agree only if `DocumentText` writes them sorted as well.
    JsonValue mine = JsonValue::Object();
    mine["size"] = JsonValue::Array({636, 309});
    mine["epsilon"] = 0.01;
    mine["empty"] = JsonValue::Array();
    mine["none"] = JsonValue::Object();
    // The space after `\x01` ends the escape; without it the letters of `caf` would be read as
    // more hex digits.
    mine["text"] = std::string("SIVIA;  \n\t\"quoted\" \\ \x01 caf\xc3\xa9 \x7f/");
    mine["null"] = JsonValue();
    JsonValue entry = JsonValue::Object();
    // Indexing a missing key creates it, and `Append` on the new value makes it an array.
    entry["P"]["components"].Append(JsonValue::Object());
    entry["P"]["empty"] = false;
    entry["counts"]["depth"] = 3;
    entry["counts"]["accepted"] = 2L;
    entry["ranges"]["a"]["min"] = JsonValue::Array({JsonValue(), "0x1p+0"});
    mine["presses"] = JsonValue::Array({entry, true});
    mine["size"] = JsonValue::Array({1, 2});  // set again: replaced, not repeated

    QJsonObject qt_entry{{"P", QJsonObject{{"components", QJsonArray{QJsonObject{}}}, {"empty", false}}},
                         {"counts", QJsonObject{{"depth", 3}, {"accepted", 2}}},
                         {"ranges", QJsonObject{{"a", QJsonObject{{"min", QJsonArray{QJsonValue::Null, "0x1p+0"}}}}}}};
    QJsonObject theirs{{"size", QJsonArray{1, 2}},
                       {"epsilon", 0.01},
                       {"empty", QJsonArray{}},
                       {"none", QJsonObject{}},
                       {"text", QString::fromUtf8("SIVIA;  \n\t\"quoted\" \\ \x01 caf\xc3\xa9 \x7f/")},
                       {"null", QJsonValue::Null},
                       {"presses", QJsonArray{qt_entry, true}}};
    EXPECT_EQ(DocumentText(mine), QJsonDocument(theirs).toJson(QJsonDocument::Indented).toStdString());
}

TEST(JsonDocument, SplicedListsAndFailedWrites) {
    JsonValue document = JsonValue::Object();
    // The sink takes the text as it is, so the callback indents for itself. `closing` is the
    // indent of the end bracket, 4 here for a list one level deep.
    document["list"] = JsonValue::Spliced([](const JsonSink& sink, int closing) {
        return sink("[\n        1\n") && sink(std::string(static_cast<std::size_t>(closing), ' ')) && sink("]");
    });
    EXPECT_EQ(DocumentText(document), "{\n    \"list\": [\n        1\n    ]\n}\n");
    int pieces = 0;
    // The sink accepts pieces 1 and 2 and refuses the third; any further call would raise `pieces`
    // to 4.
    EXPECT_FALSE(WriteDocument([&](std::string_view) { return ++pieces < 3; }, document));
    EXPECT_EQ(pieces, 3);  // stopped at the first that failed
}

// Every byte below 0x20 goes out escaped, and reads back as itself; a
// bracket's end that nothing bounds is null, in hex and in decimals alike.
TEST(JsonDocument, ControlBytesAreEscapedAndAnUnboundedEndIsNull) {
    for (int byte = 0; byte < 0x20; ++byte) {
        // Appending a char keeps byte 0 too, where a C string would end.
        const std::string text = std::string("a") + static_cast<char>(byte) + "b";
        const std::string quoted = JsonString(text);
        for (const char c : quoted) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "byte " << byte;
        const QJsonArray read = QJsonDocument::fromJson(QByteArray::fromStdString("[" + quoted + "]")).array();
        EXPECT_EQ(read.at(0).toString().toStdString(), text) << "byte " << byte;
    }

    const double inf = std::numeric_limits<double>::infinity();
    // One parameter: its minimum lies in [1, inf] and its maximum in [-inf, 2], so each bracket
    // has one unbounded end.
    const rigorous::Ranges ranges = {{{1.0, inf}, {-inf, 2.0}}};
    JsonValue document = JsonValue::Object();
    document["ranges"] = RangesValue(ranges, {"a"});
    const QJsonObject a =
        QJsonDocument::fromJson(QByteArray::fromStdString(DocumentText(document))).object()["ranges"].toObject()["a"].toObject();
    EXPECT_EQ(a["min"].toArray().at(0).toString(), "0x1p+0");
    EXPECT_TRUE(a["min"].toArray().at(1).isNull());
    EXPECT_TRUE(a["min_decimal"].toArray().at(1).isNull());
    EXPECT_TRUE(a["max"].toArray().at(0).isNull());
    EXPECT_TRUE(a["max_decimal"].toArray().at(0).isNull());
    EXPECT_EQ(a["max"].toArray().at(1).toString(), "0x1p+1");
}

}  // namespace
