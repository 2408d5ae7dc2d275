// The elements of a JSON array kept in an unnamed temporary file: copied
// out exactly, however many, as often as asked, and a folder that cannot
// hold the file said as the system says it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "io/json_spool.h"

namespace {

// $TMPDIR set for the lifetime of the object, and as it was after.
class TemporaryFolderIs {
public:
    explicit TemporaryFolderIs(const std::string& folder) {
        if (const char* was = std::getenv("TMPDIR")) was_ = was;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderIs() { was_ ? setenv("TMPDIR", was_->c_str(), 1) : unsetenv("TMPDIR"); }

private:
    std::optional<std::string> was_;
};

std::string Copied(JsonArraySpool& spool, int closing_indent) {
    std::string text;
    EXPECT_TRUE(spool.CopyArrayTo([&](std::string_view s) { return text.append(s), true; }, closing_indent));
    return text;
}

// Empty, one element and a few, at any indent: the array as written by hand.
TEST(JsonArraySpool, CopiesTheArrayAsWrittenByHand) {
    struct Case {
        std::vector<std::string> elements;
        int indent, closing;
        std::string text;
    };
    const Case cases[] = {
        {{}, 4, 2, "[]"},
        {{"1"}, 4, 2, "[\n    1\n  ]"},
        {{"{\"a\": 1}", "[2, 3]", "\"x\""}, 2, 0, "[\n  {\"a\": 1},\n  [2, 3],\n  \"x\"\n]"},
        {{"true", "null"}, 0, 6, "[\ntrue,\nnull\n      ]"},
    };
    for (const Case& c : cases) {
        JsonArraySpool spool(c.indent);
        for (const std::string& e : c.elements) spool.Append(e);
        EXPECT_EQ(Copied(spool, c.closing), c.text);
        EXPECT_TRUE(spool.Ok());
    }
}

// Far more than the copy takes at once, copied twice, and elements added
// between the copies: every byte, in order, each time.
TEST(JsonArraySpool, AnArrayOfManyBuffersIsCopiedWholeAsOftenAsAsked) {
    JsonArraySpool spool(8);
    std::string expected = "[";
    for (int k = 0; k < 4000; ++k) {
        const std::string element =
            "[" + std::to_string(k) + ", \"" + std::string(static_cast<std::size_t>(k % 97), 'x') + "\"]";
        spool.Append(element);
        expected += (k == 0 ? "\n" : ",\n") + std::string(8, ' ') + element;
    }
    ASSERT_GT(expected.size(), std::size_t{4} << 16);
    EXPECT_EQ(Copied(spool, 4), expected + "\n    ]");
    EXPECT_EQ(Copied(spool, 4), expected + "\n    ]");
    spool.Append("0");
    EXPECT_EQ(Copied(spool, 0), expected + ",\n" + std::string(8, ' ') + "0\n]");
    // A copy whose output fails says so.
    EXPECT_FALSE(spool.CopyArrayTo([](std::string_view) { return false; }, 0));
}

// The file has no name from the start: nothing is left in its folder,
// even while it holds elements.
TEST(JsonArraySpool, LeavesNoNameInItsFolder) {
    char name[] = "/tmp/json-spool-test-XXXXXX";
    const std::string folder = mkdtemp(name);
    {
        const TemporaryFolderIs tmpdir(folder);
        JsonArraySpool spool(0);
        spool.Append("1");
        ASSERT_TRUE(spool.Flush());
        DIR* dir = opendir(folder.c_str());
        int names = 0;
        while (const dirent* e = readdir(dir))
            names += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
        closedir(dir);
        EXPECT_EQ(names, 0);
    }
    rmdir(folder.c_str());
}

// A folder that is not there: the spool fails at once with the folder and
// the system's reason, and every later step fails too, without a copy.
TEST(JsonArraySpool, AFolderThatCannotHoldItIsNamedWithTheSystemsReason) {
    const TemporaryFolderIs tmpdir("/nonexistent/json-spool-test");
    JsonArraySpool spool(2);
    EXPECT_FALSE(spool.Ok());
    EXPECT_EQ(spool.Error(), "/nonexistent/json-spool-test: No such file or directory");
    spool.Append("1");
    EXPECT_FALSE(spool.Flush());
    std::string text;
    EXPECT_FALSE(spool.CopyArrayTo([&](std::string_view s) { return text.append(s), true; }, 0));
    EXPECT_EQ(text, "");
}

}  // namespace
