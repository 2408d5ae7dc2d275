#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "io/number_text.h"
#include "io/quantity_columns.h"
#include "io/quantity_csv.h"
#include "paving/measurements.h"

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Columns by header field, each with its own values.
struct Given {
    std::vector<std::string> fields;
    std::vector<std::vector<double>> values;

    std::vector<QuantityColumn> Columns() const {
        std::vector<QuantityColumn> columns;
        for (std::size_t f = 0; f < fields.size(); ++f) columns.push_back({fields[f], values[f]});
        return columns;
    }
};

// The columns of a CSV table of a header and rows of numbers, NaN where a
// cell is empty.
Given ColumnsOf(const std::string& csv) {
    Given given;
    std::istringstream lines(csv);
    std::string line;
    const auto cells = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream fields(text);
        std::string field;
        while (std::getline(fields, field, ',')) out.push_back(field);
        if (!text.empty() && text.back() == ',') out.emplace_back();
        return out;
    };
    std::getline(lines, line);
    given.fields = cells(line);
    given.values.resize(given.fields.size());
    while (std::getline(lines, line)) {
        const std::vector<std::string> row = cells(line);
        for (std::size_t f = 0; f < given.fields.size(); ++f) {
            double v = nan;
            if (!row[f].empty()) {
                EXPECT_TRUE(ParseNumber(row[f], v)) << row[f];
            }
            given.values[f].push_back(v);
        }
    }
    return given;
}

// What TableOfColumns says of the columns, or "" when it takes them.
std::string Refusal(const Given& given, const std::string& name = "data") {
    QuantityTable table;
    std::string error;
    return TableOfColumns(given.Columns(), name, table, error) ? "" : error;
}

TEST(QuantityColumns, BadColumnsAndRowsAreToldInTheReadersWords) {
    struct Case {
        const char* what;
        Given given;
        std::string says;
    };
    Given names65;
    for (int q = 0; q <= 64; ++q) {
        names65.fields.push_back("q" + std::to_string(q));
        names65.values.push_back({1});
    }
    const Case cases[] = {
        // The columns.
        {"no column", {}, "data: no quantity is named"},
        {"not a name", {{"S", "2v"}, {{1}, {2}}}, "data: column '2v' is not a name"},
        {"an empty name", {{""}, {{1}}}, "data: column '' is not a name"},
        {"a control byte", {{"x\ty"}, {{1}}}, "data: column 'x\\ty' is not a name"},
        {"a bound of no name", {{"_lo", "_hi"}, {{1}, {2}}}, "data: column '_lo' is not a name"},
        {"exact, then an interval", {{"S", "S_lo", "S_hi"}, {{1}, {1}, {2}}},
         "data: 'S' is given both as one column and as S_lo, S_hi"},
        {"a name twice", {{"v", "S", "v"}, {{1}, {1}, {2}}}, "data: column 'v' named twice"},
        {"a bound twice", {{"S_lo", "S_hi", "S_lo"}, {{1}, {2}, {1}}}, "data: column 'S_lo' named twice"},
        {"no upper bound", {{"S_lo", "v"}, {{1}, {2}}}, "data: S_lo has no S_hi"},
        {"no lower bound", {{"v", "S_hi"}, {{1}, {2}}}, "data: S_hi has no S_lo"},
        {"65 quantities", names65, "data: more than 64 quantities"},
        {"different lengths", {{"S_lo", "S_hi", "v"}, {{1, 2}, {2}, {3, 4}}},
         "data: the columns are of different lengths: 'S_lo' 2, 'S_hi' 1"},
        {"no row", {{"S", "v"}, {{}, {}}}, "data: no measurements"},
        // The rows, counted from 1; NaN is an empty cell.
        {"no upper bound on a row", {{"S_lo", "S_hi", "v"}, {{1, 2}, {2, nan}, {3, 4}}},
         "data: row 2: S_lo is given but S_hi is empty"},
        {"no lower bound on a row", {{"S_hi", "S_lo"}, {{2, 3}, {1, nan}}},
         "data: row 2: S_hi is given but S_lo is empty"},
        {"no quantity on a row", {{"S_lo", "S_hi", "v"}, {{1, nan, 2}, {2, nan, 3}, {3, nan, 4}}},
         "data: row 2: no quantity given"},
        {"an infinite value", {{"v"}, {{1, inf}}}, "data: row 2: v inf is not finite"},
        {"an infinite lower bound", {{"S_lo", "S_hi"}, {{-inf}, {2}}}, "data: row 1: S_lo -inf is not finite"},
        {"an infinite upper bound", {{"S_lo", "S_hi"}, {{1}, {inf}}}, "data: row 1: S_hi inf is not finite"},
        {"reversed bounds", {{"S_hi", "S_lo"}, {{2}, {3}}}, "data: row 1: S_lo 3 is above S_hi 2"},
        // Half an interval is told before a bound that is not finite, and
        // every bound's finiteness before any order.
        {"half given before infinite", {{"v", "S_lo", "S_hi"}, {{inf}, {1}, {nan}}},
         "data: row 1: S_lo is given but S_hi is empty"},
        {"infinite before reversed", {{"S_lo", "S_hi", "v"}, {{3}, {2}, {inf}}}, "data: row 1: v inf is not finite"},
    };
    for (const Case& c : cases) EXPECT_EQ(Refusal(c.given), c.says) << c.what;
    // The table goes by the name it is given.
    EXPECT_EQ(Refusal({{"v"}, {{1, inf}}}, "frame"), "frame: row 2: v inf is not finite");
}

TEST(QuantityColumns, AMillionRowsAtMost) {
    Given given{{"v"}, {std::vector<double>(max_measurements, 1.0)}};
    EXPECT_EQ(Refusal(given), "");
    given.values[0].push_back(1);
    EXPECT_EQ(Refusal(given), "data: more than 1000000 measurements");
}

// The same bits, NaN for NaN: -0 is not 0.
bool Same(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    return true;
}

// The CSV reader of the same text as a stream named "data".
bool Read(std::string text, QuantityTable& table, std::string& error) {
    std::FILE* file = fmemopen(text.data(), text.size(), "rb");
    EXPECT_NE(file, nullptr);
    const bool read = ReadQuantities(file, "data", table, error);
    std::fclose(file);
    return read;
}

TEST(QuantityColumns, TheColumnsOfACsvTableAreTheTableTheReaderReads) {
    const std::string csv =
        "z,x_hi,w,y_lo,x_lo,y_hi\n"
        "1,2,3,4,0x1p-1,5\n"
        ",,-0,,,\n"
        "7,,8,-1,,-0\n"
        "1e308,5e-324,-2.5e-300,0.1,-5e-324,0.30000000000000004\n";
    QuantityTable read, built;
    std::string error;
    ASSERT_TRUE(Read(csv, read, error)) << error;
    ASSERT_TRUE(TableOfColumns(ColumnsOf(csv).Columns(), "data", built, error)) << error;
    EXPECT_EQ(built.names, read.names);
    EXPECT_EQ(built.exact, read.exact);
    EXPECT_TRUE(Same(built.lo, read.lo));
    EXPECT_TRUE(Same(built.hi, read.hi));
    // Rows held in memory have no line.
    EXPECT_EQ(read.lines, (std::vector<long>{2, 3, 4, 5}));
    EXPECT_EQ(built.lines, (std::vector<long>{0, 0, 0, 0}));
}

// What is wrong with a file that columns can be too is told of them in the
// same words: "data:L: what" of the header's line 1 is "data: what", of a
// row's line L "data: row L-1: what".
TEST(QuantityColumns, WhatIsWrongWithAFileIsWrongWithItsColumns) {
    const char* const files[] = {
        // The header.
        "x_lo,y\n1,2\n", "y,x_hi\n1,2\n", "x,x_lo,x_hi\n1,1,2\n", "x_lo,x_hi,x_lo\n1,2,1\n", "x,2y\n1,2\n",
        // A row.
        "x_lo,x_hi\n1,2\n1,\n", "x_hi,x_lo\n1,2\n,2\n", "y,x_lo,x_hi\n1,2,3\n,,\n", "x_lo,x_hi\n-inf,2\n",
        "y,x\n1,inf\n", "x_hi,x_lo\n2,3\n", "x_lo,x_hi,y\n1,2,3\n3,2,inf\n",
    };
    for (const char* text : files) {
        QuantityTable table;
        std::string error;
        ASSERT_FALSE(Read(text, table, error)) << text;
        const std::size_t colon = error.find(": ");
        const long line = std::stol(error.substr(5, colon - 5));
        const std::string what = error.substr(colon + 2);
        const std::string where = line == 1 ? "data: " : "data: row " + std::to_string(line - 1) + ": ";
        EXPECT_EQ(Refusal(ColumnsOf(text)), where + what) << text;
    }
}

}  // namespace
