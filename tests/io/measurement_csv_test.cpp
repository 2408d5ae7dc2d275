/*
 * Checks a reader of four-column measurement tables from both sides: good texts must give the
 * expected rows, bad ones an error naming the source, the line and the fault. Most tests hand a
 * text to the fixture's Write and pass the path it returns to ReadMeasurements, which fills rows
 * or error. One test reads an open stream instead, made of a callback that counts the bytes it
 * hands out. The limits on row count and line length are tried at or just past their edges.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "csv_file.h"
#include "io/measurement_csv.h"

namespace {

using namespace std::string_literals;


// Values are compared with ==, under which -0 equals 0 and a NaN equals nothing.
bool SameRows(const std::vector<MeasurementRow>& a, MeasurementRows b) {
    // The sizes must agree before the loop, which indexes both tables by the length of the first.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].t1 != b[i].t1 || a[i].t2 != b[i].t2 || a[i].y1 != b[i].y1 || a[i].y2 != b[i].y2) return false;
    return true;
}

TEST_F(CsvFile, TheBuiltInTableReadsBackExactly) {
    std::vector<MeasurementRow> rows;
    std::string error;
    // ASSERT ends the test on a failed read, so the comparison below does not run on rows that
    // were not read.
    ASSERT_TRUE(ReadMeasurements(Write(MeasurementsCsv(BuiltInMeasurements(), "built in")), rows, error)) << error;
    EXPECT_TRUE(SameRows(rows, BuiltInMeasurements()));

    // Values that need all their digits come back bit for bit too.
    const MeasurementRow awkward[] = {{0.1, 1.0 / 3, -2.5e-300, 1e300}, {-0.0, 0x1.fffffffffffffp-1, 7, 7}};
    // rows still holds the built-in table here. The comparison passes only if a read replaces what
    // the vector held and does not append to it.
    ASSERT_TRUE(ReadMeasurements(Write(MeasurementsCsv(awkward, "awkward")), rows, error)) << error;
    EXPECT_TRUE(SameRows(rows, awkward));
}

TEST_F(CsvFile, AcceptsAMarkCrlfCommentsAnyColumnOrderAndHexFloats) {
    // The header puts the columns in reverse, so 12,7,1,0 is t from 0 to 1 and y from 7 to 12. In
    // the last row 0x1.cp2 is 1.75 times 4, or 7, and -0x1p-1 is -0.5.
    const std::string text =
        "\xEF\xBB\xBF# made by hand\r\n"
        "\r\n"
        " y_hi , y_lo,t_hi,t_lo \r\n"
        "12,7,1,0\r\n"
        "# a comment between rows\n"
        "+2,-0x1p-1,0x1.cp2,1\n";
    std::vector<MeasurementRow> rows;
    std::string error;
    ASSERT_TRUE(ReadMeasurements(Write(text), rows, error)) << error;
    // The fields of a row are in the order t1, t2, y1, y2, whatever the order of the file's
    // columns.
    const MeasurementRow expected[] = {{0, 1, 7, 12}, {1, 7, -0.5, 2}};
    EXPECT_TRUE(SameRows(rows, expected));
}

TEST_F(CsvFile, BadFilesNameTheirLine) {
    struct Case {
        const char* name;
        std::string text;
        int line;
        std::string says;
    };
    // Texts with a NUL inside carry the s suffix, since a string made from a plain literal would
    // end at the first NUL. The run of 100000 NULs is also longer than a line may be, yet the NUL
    // is the fault expected. With CR alone there is no line feed, so the whole file is one header
    // line and its fourth field runs on into y_hi\r0.
    const Case cases[] = {
        {"empty file", "", 1, "no header"},
        {"comments only", "# nothing\n\n", 2, "no header"},
        {"header only", "t_lo,t_hi,y_lo,y_hi\n", 1, "no measurements"},
        {"unknown column", "t_lo,t_hi,y_lo,y_top\n0,1,2,3\n", 1, "unknown column 'y_top'"},
        {"missing column", "t_lo,t_hi,y_lo\n0,1,2\n", 1, "no column 'y_hi'"},
        {"column twice", "t_lo,t_lo,y_lo,y_hi\n", 1, "named twice"},
        {"a NaN", "t_lo,t_hi,y_lo,y_hi\n0,1,2,3\n0,nan,2,3\n", 3, "t_hi nan is not finite"},
        {"an infinity", "t_lo,t_hi,y_lo,y_hi\n0,1,-inf,3\n", 2, "y_lo -inf is not finite"},
        {"reversed bounds", "t_lo,t_hi,y_lo,y_hi\n0,1,3,2\n", 2, "y_lo 3 is above y_hi 2"},
        {"missing field", "t_lo,t_hi,y_lo,y_hi\n0,1,,3\n", 2, "y_lo is missing"},
        {"too few fields", "t_lo,t_hi,y_lo,y_hi\n0,1,3\n", 2, "4 fields expected, 3 found"},
        {"too many fields", "t_lo,t_hi,y_lo,y_hi\n0,1,2,3,4\n", 2, "4 fields expected, 5 found"},
        {"not a number", "t_lo,t_hi,y_lo,y_hi\n0,1,2,3x\n", 2, "y_hi '3x' is not a number"},
        {"decimal comma", "t_lo,t_hi,y_lo,y_hi\n0;1;2;3\n", 2, "4 fields expected, 1 found"},
        {"two signs", "t_lo,t_hi,y_lo,y_hi\n--5,1,2,3\n", 2, "t_lo '--5' is not a number"},
        {"plus minus", "t_lo,t_hi,y_lo,y_hi\n0,+-2,2,3\n", 2, "t_hi '+-2' is not a number"},
        {"minus plus", "t_lo,t_hi,y_lo,y_hi\n0,1,-+2,3\n", 2, "y_lo '-+2' is not a number"},
        {"two signs, hex", "t_lo,t_hi,y_lo,y_hi\n0,1,2,--0x1p3\n", 2, "y_hi '--0x1p3' is not a number"},
        {"plus minus, hex", "t_lo,t_hi,y_lo,y_hi\n+-0x1p3,1,2,3\n", 2, "t_lo '+-0x1p3' is not a number"},
        {"sign after 0x", "t_lo,t_hi,y_lo,y_hi\n0x-1p3,1,2,3\n", 2, "t_lo '0x-1p3' is not a number"},
        {"NUL in a row", "t_lo,t_hi,y_lo,y_hi\n0,1,7,12\0,,garbage\n"s, 2, "a NUL byte"},
        {"NULs after a row", "t_lo,t_hi,y_lo,y_hi\n0,1,7,12\n" + std::string(100000, '\0'), 3, "a NUL byte"},
        {"NUL in the header", "t_lo,t_hi\0,y_lo,y_hi\n"s, 1, "a NUL byte"},
        // Control bytes of the file are quoted as escapes, never raw.
        {"lines ended by CR alone", "t_lo,t_hi,y_lo,y_hi\r0,1,2,3\r", 1, "unknown column 'y_hi\\r0'"},
        {"a tab and an escape sequence", "t_lo,t_hi,y_lo,y_hi\n0,1\t\x1b[31m,2,3\n", 2,
         "t_hi '1\\t\\x1b[31m' is not a number"},
        {"a DEL", "t_lo,t_hi,y_lo,y_hi\n0,1,2,3\x7f\n", 2, "y_hi '3\\x7f' is not a number"},
        {"a control byte in a header field", "t_lo,t_hi,y_lo,\x01y_hi\n", 1, "unknown column '\\x01y_hi'"},
        {"a long field cut before its escapes",
         "t_lo,t_hi,y_lo,y_hi\n0,1,2," + std::string(40, '3') + "\x1b\n", 2, "y_hi '" + std::string(40, '3') + "...'"},
    };
    for (const Case& c : cases) {
        std::vector<MeasurementRow> rows;
        std::string error;
        const std::string path = Write(c.text);
        EXPECT_FALSE(ReadMeasurements(path, rows, error)) << c.name;
        // rfind with position 0 matches at the start alone, so the error has to begin with the
        // path, the line and a blank, as in path:3: for the NaN case.
        EXPECT_EQ(error.rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << c.name << ": " << error;
        // says is a fragment of the message, so the words around it are left open.
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
        // The cast matters where char is signed: a byte of 0x80 or more would be negative and fail
        // the test against 0x20.
        for (const char byte : error)
            EXPECT_TRUE(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7f) << c.name << ": " << error;
    }
}

// A file that never ends, or a read that is asked to stop: an end, with a
// line to say why.
TEST_F(CsvFile, AnEndlessOrInterruptedReadEnds) {
    std::vector<MeasurementRow> rows;
    std::string error;
    EXPECT_FALSE(ReadMeasurements("/dev/zero", rows, error));
    EXPECT_EQ(error, "/dev/zero:1: a NUL byte: not a text file");
    std::string text = "t_lo,t_hi,y_lo,y_hi\n";
    // A thousand good rows leave the raised flag as the one reason for the read to fail.
    for (int i = 0; i < 1000; ++i) text += "0,1,2,3\n";
    // Raised before the read begins, so the outcome does not hang on timing between threads.
    const std::atomic<bool> raised{true};
    EXPECT_FALSE(ReadMeasurements(Write(text), rows, error, &raised));
    EXPECT_EQ(error, folder + "/data.csv: reading interrupted");
    const std::atomic<bool> lowered{false};
    // The same text with the flag lowered is read whole, so passing a flag does not by itself stop
    // a read.
    EXPECT_TRUE(ReadMeasurements(Write(text), rows, error, &lowered));
    EXPECT_EQ(rows.size(), 1000u);
}

// A stream of a header and then endless bytes, counting what it is asked
// for; or one whose first read fails with `error_number`.
struct EndlessStream {
    std::string head;
    char then;
    int error_number = 0;
    // Bytes handed out over all calls. It is both the position in head and the figure the test
    // checks.
    std::size_t given = 0;

    // Has the signature fopencookie wants of a read function; cookie is the address of the
    // EndlessStream.
    static ssize_t Read(void* cookie, char* buffer, std::size_t size) {
        auto& s = *static_cast<EndlessStream*>(cookie);
        // A failing read returns -1 with errno set, from which the reader's message takes its
        // reason.
        if (s.error_number != 0) {
            errno = s.error_number;
            return -1;
        }
        // Fills the whole buffer and so does not return 0, which would mean end of file. With a
        // head of 20 bytes, byte 20 and all later ones are then.
        for (std::size_t i = 0; i < size; ++i, ++s.given) buffer[i] = s.given < s.head.size() ? s.head[s.given] : s.then;
        return static_cast<ssize_t>(size);
    }
};

// An open stream is read no further than its first fault, whatever follows,
// and its errors name it as the caller does: the Node entry hands the
// engine a file so.
TEST(MeasurementStream, AStreamIsReadNoFurtherThanItsFirstFault) {
    // The third case is a comment that never ends, which the line limit has to stop as well. A
    // failed read has no line to name, so the last error carries the name alone.
    const struct {
        EndlessStream stream;
        const char* error;
    } cases[] = {
        {{"", '\0'}, "table:1: a NUL byte: not a text file"},
        {{"t_lo,t_hi,y_lo,y_hi\n", 'x'}, "table:2: line longer than 4096 bytes"},
        {{"t_lo,t_hi,y_lo,y_hi\n0,1,2,3\n", '#'}, "table:3: line longer than 4096 bytes"},
        {{"", 'x', EIO}, "table: cannot be read (Input/output error)"},
    };
    // Taken by value because cases is const, while Read advances given through the cookie.
    for (auto c : cases) {
        // With no close function, fclose leaves the cookie alone. It is the loop's own copy and
        // has to outlive the stream.
        std::FILE* file = fopencookie(&c.stream, "rb", cookie_io_functions_t{&EndlessStream::Read, nullptr, nullptr, nullptr});
        ASSERT_NE(file, nullptr);
        std::vector<MeasurementRow> rows;
        std::string error;
        EXPECT_FALSE(ReadMeasurements(file, "table", rows, error));
        // The stream is still the caller's after a failed read, so it is closed here.
        std::fclose(file);
        EXPECT_EQ(error, c.error);
        // The bound is loose because buffered input asks for whole blocks, past the byte at fault.
        EXPECT_LT(c.stream.given, 65536u) << c.error;
    }
}

TEST_F(CsvFile, AMissingFileSaysWhy) {
    std::vector<MeasurementRow> rows;
    std::string error;
    EXPECT_FALSE(ReadMeasurements(folder + "/absent.csv", rows, error));
    // Nothing was read, so the error has no line number, just the path and the system's reason.
    EXPECT_EQ(error, folder + "/absent.csv: cannot be read (No such file or directory)");
}

TEST_F(CsvFile, AtMostAMillionRowsAndShortLines) {
    std::string text = "t_lo,t_hi,y_lo,y_hi\n";
    text.reserve(8 * 1000002);
    for (long i = 0; i <= max_measurements; ++i) text += "0,1,2,3\n";
    std::vector<MeasurementRow> rows;
    std::string error;
    EXPECT_FALSE(ReadMeasurements(Write(text), rows, error));
    EXPECT_NE(error.find(":1000002: more than 1000000 measurements"), std::string::npos) << error;

    EXPECT_FALSE(ReadMeasurements(Write("t_lo,t_hi,y_lo,y_hi\n0,1,2," + std::string(5000, '3') + "\n"), rows, error));
    EXPECT_NE(error.find(":2: line longer than 4096 bytes"), std::string::npos) << error;

    // 4096 bytes before the line feed is the longest line read.
    const std::string longest = "0,1,2,3" + std::string(4096 - 7, ' ');
    // The seven bytes of 0,1,2,3 and 4089 blanks make 4096. The blanks after the last number are
    // not part of it, so the row still reads.
    ASSERT_TRUE(ReadMeasurements(Write("t_lo,t_hi,y_lo,y_hi\n" + longest + "\n"), rows, error)) << error;
    EXPECT_EQ(rows.size(), 1u);
    // One blank more makes 4097 bytes, and the line is refused though its numbers are the same.
    EXPECT_FALSE(ReadMeasurements(Write("t_lo,t_hi,y_lo,y_hi\n" + longest + " \n"), rows, error));
    EXPECT_NE(error.find(":2: line longer than 4096 bytes"), std::string::npos) << error;
}

}  // namespace
