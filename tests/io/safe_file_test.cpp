// What a run killed outright leaves of its temporary files is found and
// removed by the next one, and nothing else is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>

#include "io/safe_file.h"

namespace {

// A folder of its own, removed with what is left in it.
struct Folder {
    std::string path;
    Folder() {
        char name[] = "/tmp/safe-file-test-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        DIR* dir = opendir(path.c_str());
        while (const dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(dir);
        return names;
    }
};

void Touch(const std::string& path) { close(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)); }

// The number of a process that has ended.
pid_t Gone() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(SafeFile, ItsTemporaryFileIsNamedAfterTheFileAndThisProcessAndLockedWhileOpen) {
    Folder folder;
    SafeFile file;
    ASSERT_TRUE(file.Open(folder / "b.csv"));
    ASSERT_TRUE(file.Write("x"));
    const std::set<std::string> names = folder.Names();
    ASSERT_EQ(names.size(), 1u);
    const std::string temp = *names.begin();
    const std::string mark = ".b.csv.sivia-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(temp.substr(0, mark.size()), mark);
    EXPECT_EQ(temp.size(), mark.size() + 6);
    const int other = open((folder / temp).c_str(), O_RDONLY);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "not locked while in use";
    close(other);
    // In use by a live process: left alone.
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path), 0);
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(folder.Names(), std::set<std::string>{"b.csv"});
}

TEST(SafeFile, OnlyTheTemporaryFilesOfProcessesGoneAndUnlockedAreRemoved) {
    Folder folder;
    const std::string dead = std::to_string(Gone()), alive = std::to_string(getpid());
    const std::string stale[] = {".b.csv.sivia-" + dead + "-AbC123", ".press-1.trace.sivia-" + dead + "-x0y1z2",
                                 "..sivia-" + dead + "-abcdef"};
    for (const std::string& name : stale) Touch(folder / name);
    const std::string kept[] = {
        ".b.csv.sivia-" + alive + "-AbC123",  // its process is alive
        ".held.sivia-" + dead + "-abcdef",    // someone holds it locked
        "b.csv.sivia-" + dead + "-abcdef",    // not hidden
        ".b.csv.sivia-" + dead + "-abcde",    // not six letters
        ".b.csv.sivia-" + dead + "-abc-ef",   // nor these
        ".b.csv.sivia--abcdef",               // no process
        ".b.csv.sivia-1x2-abcdef",            // nor this
        ".b.csv.sivia-0-abcdef",              // nor this
        ".b.csv.XXYYZZ",                      // another program's
        ".keep",
        "b.csv",
    };
    for (const std::string& name : kept) Touch(folder / name);
    const int held = open((folder / kept[1]).c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // Named as one, but a link (its target untouched) and a folder.
    const std::string link = ".link.sivia-" + dead + "-abcdef", sub = ".sub.sivia-" + dead + "-abcdef";
    ASSERT_EQ(symlink((folder / "b.csv").c_str(), (folder / link).c_str()), 0);
    ASSERT_EQ(mkdir((folder / sub).c_str(), 0755), 0);

    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path), 3);
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert({link, sub});
    EXPECT_EQ(folder.Names(), expected);
    close(held);
    // Once let go, it goes too.
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.path), 1);
    EXPECT_EQ(folder.Names().count(kept[1]), 0u);
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder / "none"), 0);
}

}  // namespace
