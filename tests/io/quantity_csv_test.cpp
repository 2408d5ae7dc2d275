/*
 * Checks the reader and writer of tables whose header names the quantities, each given as one
 * exact column or as a pair ending in _lo and _hi. Texts go through the fixture's Write to
 * ReadQuantities, and the QuantityTable that comes back is compared by names, kinds, bounds and
 * line numbers. Bounds lie row by row in two flat arrays, lo and hi, with NaN for a quantity left
 * out. QuantitiesCsv closes the circle: what it writes must read back to the same bits. Faults are
 * compared as whole messages.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "csv_file.h"
#include "io/measurement_csv.h"
#include "io/quantity_csv.h"

namespace {

using namespace std::string_literals;

// Stands in the expected tables for a quantity the row does not give.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using QuantityFile = CsvFile;

// The same bits, NaN for NaN: -0 is not 0.
bool Same(const std::vector<double>& a, const std::vector<double>& b) {
    // Unequal lengths end it here, before the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    // A NaN matches one with the same sign and payload, so an empty cell has to be stored as the
    // very quiet NaN the expected tables use.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i])) return false;
    return true;
}

// The columns t_lo, t_hi, y_lo and y_hi pair up by their endings into two quantities, t and y,
// neither of them exact.
TEST_F(QuantityFile, TheFourColumnTableReadsAsTwoIntervals) {
    QuantityTable table;
    std::string error;
    ASSERT_TRUE(ReadQuantities(Write(MeasurementsCsv(BuiltInMeasurements(), "built in")), table, error)) << error;
    EXPECT_EQ(table.names, (std::vector<std::string>{"t", "y"}));
    EXPECT_EQ(table.exact, (std::vector<bool>{false, false}));
    // Has to hold before the loop, which indexes the built-in table by the rows that were read.
    ASSERT_EQ(table.RowCount(), std::size_t{MeasurementCount});
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        const MeasurementRow& m = MeasurementTable[r];
        // At turns a row and a quantity into one index that serves both lo and hi; quantity 0 is t
        // and 1 is y.
        EXPECT_EQ(table.lo[table.At(r, 0)], m.t1);
        EXPECT_EQ(table.hi[table.At(r, 0)], m.t2);
        EXPECT_EQ(table.lo[table.At(r, 1)], m.y1);
        EXPECT_EQ(table.hi[table.At(r, 1)], m.y2);
        EXPECT_EQ(table.lines[r], static_cast<long>(r) + 3);  // after the comment and the header
    }
}

// Exact and interval columns mixed, bounds apart and in either order, and
// cells left empty; the lexical rules of the measurement tables.
TEST_F(QuantityFile, MixedColumnsInAnyOrderAndEmptyCells) {
    // Row one gives x_hi 2 in its second cell and x_lo 0x1p-1, or 0.5, in its fifth, so x runs
    // from 0.5 to 2.
    const std::string text =
        "\xEF\xBB\xBF# by hand\r\n"
        "\r\n"
        " z , x_hi,w ,y_lo,x_lo ,y_hi\r\n"
        "1,  2 ,3,4,0x1p-1,5\r\n"
        "# between rows\n"
        ",,-0,,,\n"
        "\n"
        "7,,8,-1,,-0\n";
    QuantityTable table;
    std::string error;
    ASSERT_TRUE(ReadQuantities(Write(text), table, error)) << error;
    // Quantities stand in the order their first column appears: x comes second because of x_hi,
    // though x_lo is fifth.
    EXPECT_EQ(table.names, (std::vector<std::string>{"z", "x", "w", "y"}));
    EXPECT_EQ(table.exact, (std::vector<bool>{true, false, true, false}));
    // Four values a row. An exact quantity has the same value in lo and hi, and one left out has
    // NaN in both.
    EXPECT_TRUE(Same(table.lo, {1, 0.5, 3, 4, nan, nan, -0.0, nan, 7, nan, 8, -1}));
    EXPECT_TRUE(Same(table.hi, {1, 2, 3, 5, nan, nan, -0.0, nan, 7, nan, 8, -0.0}));
    EXPECT_EQ(table.lines, (std::vector<long>{4, 6, 8}));
    // On the second row z is empty but w is -0. A zero counts as given.
    EXPECT_FALSE(table.Given(1, 0));
    EXPECT_TRUE(table.Given(1, 2));
}

TEST_F(QuantityFile, WrittenTablesReadBackBitForBit) {
    QuantityTable table;
    table.names = {"a", "b_2", "_c"};
    table.exact = {false, true, false};
    // The two ends of the finite range: the least subnormal and the largest double.
    const double tiny = std::numeric_limits<double>::denorm_min(), big = std::numeric_limits<double>::max();
    // Four rows of three quantities. The second row leaves out b_2, which is one empty cell in the
    // text, and the last leaves out a, which is two.
    table.lo = {0.1, 1.0 / 3, -1e308, -0.0, nan, tiny, 0x1.fffffffffffffp-1, -2.5e-300, -0x1p-1070, nan, 0x1p-1070, 1e308};
    table.hi = {0.2, 1.0 / 3, 1e308, 0.0, nan, tiny, big, -2.5e-300, -0.0, nan, 0x1p-1070, 1e308};
    // Rows made in memory come from no line of a file, so they carry 0.
    table.lines = {0, 0, 0, 0};
    const std::string text = QuantitiesCsv(table, "awkward");
    // A quantity left out is an empty cell, or two.
    EXPECT_EQ(text,
              "# awkward\n"
              "a_lo,a_hi,b_2,_c_lo,_c_hi\n"
              "0.1,0.2,0.3333333333333333,-1e+308,1e+308\n"
              "-0,0,,5e-324,5e-324\n"
              "0.9999999999999999,1.7976931348623157e+308,-2.5e-300,-8e-323,-0\n"
              ",,8e-323,1e+308,1e+308\n");

    QuantityTable back;
    std::string error;
    // Few digits are enough for the round trip: 0x1p-1070 is written as 8e-323, which rounds back
    // to the same subnormal.
    ASSERT_TRUE(ReadQuantities(Write(text), back, error)) << error;
    EXPECT_EQ(back.names, table.names);
    EXPECT_EQ(back.exact, table.exact);
    EXPECT_TRUE(Same(back.lo, table.lo));
    EXPECT_TRUE(Same(back.hi, table.hi));
    EXPECT_EQ(back.lines, (std::vector<long>{3, 4, 5, 6}));
    // What was read is written as it was.
    EXPECT_EQ(QuantitiesCsv(back, "awkward"), text);
}

TEST_F(QuantityFile, BadFilesNameTheirLineAndFault) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        // The whole message after the line number, not a fragment of it.
        std::string says;
    };
    std::string names65;
    // Runs from q0 to q64, which is 65 names, one over the limit.
    for (int q = 0; q <= 64; ++q) names65 += (q > 0 ? ",q" : "q") + std::to_string(q);
    const Case cases[] = {
        {"empty file", "", 1, "no header: a line naming the quantities is expected"},
        {"comments only", "# nothing\n\n", 2, "no header: a line naming the quantities is expected"},
        {"header only", "# made\nx,y_lo,y_hi\n\n# none\n", 2, "no measurements after the header"},
        {"a blank in a name", "a b,c\n1,2\n", 1, "column 'a b' is not a name"},
        {"a digit first", "x,1y\n", 1, "column '1y' is not a name"},
        {"an empty column", "x,,y\n", 1, "column '' is not a name"},
        {"a bound of no name", "_lo,_hi\n", 1, "column '_lo' is not a name"},
        {"not ASCII", "x,\xc3\xa9t\xc3\xa9\n", 1, "column '\xc3\xa9t\xc3\xa9' is not a name"},
        {"a control byte", "x,\x01y\n", 1, "column '\\x01y' is not a name"},
        {"one column, then two", "# c\nx,x_lo,x_hi\n", 2, "'x' is given both as one column and as x_lo, x_hi"},
        {"two columns, then one", "x_hi,y,x\n", 1, "'x' is given both as one column and as x_lo, x_hi"},
        {"a name twice", "x,y,x\n", 1, "column 'x' named twice"},
        {"a bound twice", "x_lo,x_hi,x_lo\n", 1, "column 'x_lo' named twice"},
        {"no upper bound", "x_lo,y\n1,2\n", 1, "x_lo has no x_hi"},
        {"no lower bound", "y,x_hi\n1,2\n", 1, "x_hi has no x_lo"},
        {"65 quantities", names65 + "\n", 1, "more than 64 quantities"},
        {"too few fields", "x,y_lo,y_hi\n1,2\n", 2, "3 fields expected, 2 found"},
        {"too many fields", "x\n1,2\n", 2, "1 fields expected, 2 found"},
        {"no upper bound on a row", "x_lo,x_hi\n1,\n", 2, "x_lo is given but x_hi is empty"},
        {"no lower bound on a row", "x_hi,x_lo\n1,\n", 2, "x_hi is given but x_lo is empty"},
        {"a bound not a number", "x_lo,x_hi\n1,2x\n", 2, "x_hi '2x' is not a number"},
        {"a value not a number", "x,y\n1,2\nabc,3\n", 3, "x 'abc' is not a number"},
        {"a control byte in a cell", "x\n1\x1b[31m\n", 2, "x '1\\x1b[31m' is not a number"},
        {"an infinite bound", "x_lo,x_hi\n-inf,2\n", 2, "x_lo -inf is not finite"},
        {"an infinite value", "y,x\n1,inf\n", 2, "x inf is not finite"},
        // A NaN is no empty cell.
        {"a NaN value", "x,y\n1,2\nnan,\n", 3, "x nan is not finite"},
        {"a NaN bound", "x_lo,x_hi\n1,nan\n", 2, "x_hi nan is not finite"},
        {"reversed bounds", "x_lo,x_hi\n3,2\n", 2, "x_lo 3 is above x_hi 2"},
        {"reversed bounds, columns swapped", "x_hi,x_lo\n2,3\n", 2, "x_lo 3 is above x_hi 2"},
        {"no quantity on a row", "x_lo,x_hi,y\n1,2,3\n# c\n , ,\n", 4, "no quantity given"},
        {"NUL in the header", "x,y\0\n"s, 1, "a NUL byte: not a text file"},
        {"NUL in a row", "x\n1\n2\0,garbage\n"s, 3, "a NUL byte: not a text file"},
        {"a long line", "x\n1\n" + std::string(5000, '2') + "\n", 3, "line longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        QuantityTable table;
        std::string error;
        const std::string path = Write(c.text);
        EXPECT_FALSE(ReadQuantities(path, table, error)) << c.name;
        // Full equality, so a changed word in the reader's message fails here. The path and line
        // are put in front as the reader does it.
        EXPECT_EQ(error, path + ":" + std::to_string(c.line) + ": " + c.says) << c.name;
    }
}

TEST_F(QuantityFile, AtMost64QuantitiesAndAMillionRows) {
    std::string header, row;
    // Intervals take two columns each, so this header has 128 columns for 64 quantities. The limit
    // counts quantities, not columns.
    for (int q = 0; q < 64; ++q) {
        // The comma goes before each name but the first, giving q0_lo,q0_hi,q1_lo,q1_hi and so on.
        header += (q > 0 ? ",q" : "q") + std::to_string(q) + "_lo,q" + std::to_string(q) + "_hi";
        row += q > 0 ? ",1,2" : "1,2";
    }
    QuantityTable table;
    std::string error;
    ASSERT_TRUE(ReadQuantities(Write(header + "\n" + row + "\n"), table, error)) << error;
    EXPECT_EQ(table.names.size(), 64u);
    EXPECT_EQ(table.names[63], "q63");

    std::string text = "x\n";
    // Exactly the final size: the header and 1000001 rows, at two bytes each.
    text.reserve(2 * 1000002);
    for (long i = 0; i <= max_measurements; ++i) text += "1\n";
    EXPECT_FALSE(ReadQuantities(Write(text), table, error));
    EXPECT_EQ(error, folder + "/data.csv:1000002: more than 1000000 measurements");
}

TEST_F(QuantityFile, MissingInterruptedAndOpenStreams) {
    QuantityTable table;
    std::string error;
    EXPECT_FALSE(ReadQuantities(folder + "/absent.csv", table, error));
    // No line is named when the file could not be opened, nor when the read was interrupted below.
    EXPECT_EQ(error, folder + "/absent.csv: cannot be read (No such file or directory)");
    EXPECT_FALSE(ReadQuantities("/dev/zero", table, error));
    EXPECT_EQ(error, "/dev/zero:1: a NUL byte: not a text file");
    // The file read with this flag is a good one and the flag is up from the start, so the
    // interruption alone can end the read.
    const std::atomic<bool> raised{true};
    EXPECT_FALSE(ReadQuantities(Write("x\n1\n"), table, error, &raised));
    EXPECT_EQ(error, folder + "/data.csv: reading interrupted");

    std::string text = "x_lo,x_hi\n1,2\n3,x\n";
    // The stream reads straight from text, which has to outlive it. size() leaves out the
    // terminating NUL, a byte the reader would refuse.
    std::FILE* file = fmemopen(text.data(), text.size(), "rb");
    ASSERT_NE(file, nullptr);
    // An open stream has no path, so the caller passes the name that errors begin with.
    EXPECT_FALSE(ReadQuantities(file, "table", table, error));
    // The reader leaves the stream open even when it fails, and the caller closes it.
    std::fclose(file);
    EXPECT_EQ(error, "table:3: x_hi 'x' is not a number");
}

}  // namespace
