#pragma once

// A file of the given bytes in a folder of its own, removed afterwards:
// the fixture of the table readers' tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

class CsvFile : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override {
        char pattern[] = "/tmp/sivia-csv-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::system(("rm -rf " + folder).c_str()); }

    std::string Write(const std::string& bytes) {
        const std::string path = folder + "/data.csv";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};
