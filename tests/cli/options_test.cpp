/*
 * Checks how a list of arguments becomes options, a warning or a refusal, without starting the
 * program. Each test passes its arguments through one helper and reads the result: run tells
 * whether to go ahead with the options, and when it is false, text and exit_status hold what to
 * say and how to end. Status 0 marks a request for information, 2 a bad argument. A warning leaves
 * run true.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "cli/options.h"

namespace {

// The parser takes the program's name as the first argument, so it is put in front; the list is
// passed by value and the caller's stays as it was.
ParsedCommandLine Parse(QStringList arguments) {
    arguments.prepend("sivia-cli");
    return ParseCommandLine(arguments);
}

TEST(CliOptions, Defaults) {
    const ParsedCommandLine parsed = Parse({});
    ASSERT_TRUE(parsed.run);
    EXPECT_EQ(parsed.options.presses, 2);
    EXPECT_EQ(parsed.options.out, ".");
    EXPECT_EQ(parsed.options.width, 696);
    EXPECT_EQ(parsed.options.height, 480);
    EXPECT_EQ(parsed.options.format, PictureFormat::png);
    EXPECT_FALSE(parsed.options.trace);
    EXPECT_FALSE(parsed.options.json);
    EXPECT_EQ(parsed.options.epsilon, 0.2);
    EXPECT_FALSE(parsed.options.rigorous);
}

TEST(CliOptions, EveryOptionTakesEffect) {
    // 1000 presses, a width of 16 and a height of 8192 are the last values accepted: 1001, 15 and
    // 8193 are among the bad cases below.
    const ParsedCommandLine parsed = Parse({"--presses", "1000", "--out", "pics", "--size", "16x8192", "--format",
                                            "svg", "--trace", "--json", "--epsilon", "0.05", "--rigorous"});
    ASSERT_TRUE(parsed.run) << parsed.text.toStdString();
    EXPECT_EQ(parsed.options.presses, 1000);
    EXPECT_EQ(parsed.options.out, "pics");
    EXPECT_EQ(parsed.options.width, 16);
    EXPECT_EQ(parsed.options.height, 8192);
    EXPECT_EQ(parsed.options.format, PictureFormat::svg);
    EXPECT_TRUE(parsed.options.trace && parsed.options.json);
    EXPECT_EQ(parsed.options.epsilon, 0.05);
    EXPECT_TRUE(parsed.options.rigorous);
    EXPECT_TRUE(parsed.warning.isEmpty());
}

TEST(CliOptions, HelpAndVersionPrintAndStop) {
    for (const char* option : {"--help", "-h", "--version"}) {
        const ParsedCommandLine parsed = Parse({option});
        EXPECT_FALSE(parsed.run);
        EXPECT_EQ(parsed.exit_status, 0);
        EXPECT_FALSE(parsed.text.isEmpty());
    }
    EXPECT_TRUE(Parse({"--help"}).text.contains("--epsilon"));
    EXPECT_TRUE(Parse({"--help"}).text.startsWith("Usage: sivia-cli [options]"));
}

TEST(CliOptions, VerySmallEpsilonRunsWithAWarning) {
    // Small but positive is allowed, where 0 is refused; 0.05 above gives no warning, so the limit
    // for one lies between the two.
    const ParsedCommandLine parsed = Parse({"--epsilon", "1e-4"});
    EXPECT_TRUE(parsed.run);
    EXPECT_TRUE(parsed.warning.contains("--epsilon"));
}

struct BadCase {
    QStringList arguments;
    const char* named;  // the argument the message must name
};

TEST(CliOptions, EveryBadArgumentIsOneLineNamingItAndExitTwo) {
    // The last five are well formed one by one and refused for their combination or, for the range
    // width of 0, its value. Before them come values out of range, not finite, too large for an
    // int, or spelled wrongly, such as a decimal comma.
    const BadCase cases[] = {
        {{"--colour"}, "colour"},
        {{"--presses"}, "--presses"},
        {{"--presses", "0"}, "--presses"},
        {{"--presses", "1001"}, "--presses"},
        {{"--presses", "2.5"}, "--presses"},
        {{"--presses", "-3"}, "--presses"},
        {{"--presses", "99999999999"}, "--presses"},
        {{"--size", "15x100"}, "--size"},
        {{"--size", "100x8193"}, "--size"},
        {{"--size", "100"}, "--size"},
        {{"--size", "100x100x2"}, "--size"},
        {{"--size", " 100x100"}, "--size"},
        {{"--epsilon", "0"}, "--epsilon"},
        {{"--epsilon", "-0.2"}, "--epsilon"},
        {{"--epsilon", "nan"}, "--epsilon"},
        {{"--epsilon", "inf"}, "--epsilon"},
        {{"--epsilon", "0,2"}, "--epsilon"},
        {{"--format", "jpeg"}, "--format"},
        {{"--out", ""}, "--out"},
        {{"stray"}, "stray"},
        {{"--ranges-only"}, "--ranges-only"},
        {{"--rigorous", "--range-width", "0.1"}, "--range-width"},
        {{"--rigorous", "--ranges-only", "--range-width", "0"}, "--range-width"},
        {{"--rigorous", "--ranges-only", "--boxes", "b.csv"}, "--boxes"},
        {{"--rigorous", "--ranges-only", "--split", "2", "--part", "1"}, "--split"},
    };
    for (const BadCase& c : cases) {
        const ParsedCommandLine parsed = Parse(c.arguments);
        const std::string text = parsed.text.toStdString();
        EXPECT_FALSE(parsed.run) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.exit_status, 2) << text;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        // No line feed at all is allowed, not even a closing one.
        EXPECT_EQ(text.find('\n'), std::string::npos) << "one line: " << text;
    }
}

}  // namespace
