// The progress of a paving in a log: lines of their own, never redrawn,
// saying while nothing is accepted that nothing is yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/progress_line.h"

namespace {

std::string Written(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(ProgressLine, ALogSaysWhileNothingIsAcceptedThatNothingIsYet) {
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    {
        ProgressLine progress(log, ProgressStyle{ProgressMode::log, 1e-9}, 2);
        const box b(2, true);
        for (int i = 0; i < 64; ++i) progress.Rejected(b, 1);
        const std::string first = Written(log);
        EXPECT_EQ(first.rfind("sivia-cli: press 2: 64 boxes done, ", 0), 0u) << first;
        EXPECT_NE(first.find("; none accepted yet\n"), std::string::npos) << first;
        std::fseek(log, 0, SEEK_END);
        progress.Accepted(b, {}, Acceptance::narrow, 1);
        for (int i = 0; i < 63; ++i) progress.Rejected(b, 1);
        const std::string both = Written(log);
        std::fseek(log, 0, SEEK_END);
        EXPECT_EQ(both.find('\r'), std::string::npos) << "a log's lines are never redrawn";
        const std::string second = both.substr(first.size());
        EXPECT_EQ(second.rfind("sivia-cli: press 2: 128 boxes done, ", 0), 0u) << second;
        EXPECT_EQ(second.find("none accepted"), std::string::npos) << second;
    }
    // Quiet: nothing, and nothing to erase.
    std::FILE* quiet = std::tmpfile();
    {
        ProgressLine progress(quiet, ProgressStyleFor(quiet, true, 0), 1);
        for (int i = 0; i < 640; ++i) progress.Rejected(box(2, true), 1);
    }
    EXPECT_EQ(Written(quiet), "");
    // Not a terminal: a log, every half minute unless asked otherwise.
    EXPECT_EQ(ProgressStyleFor(quiet, false, 0).mode, ProgressMode::log);
    EXPECT_EQ(ProgressStyleFor(quiet, false, 0).every, 30);
    EXPECT_EQ(ProgressStyleFor(quiet, false, 2).every, 2);
    std::fclose(log);
    std::fclose(quiet);
}

}  // namespace
