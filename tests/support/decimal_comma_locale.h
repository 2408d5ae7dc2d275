#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

// A decimal-comma locale (de_DE) made for a test from the system's locale
// sources (package locales), so that the test runs wherever the project's
// setup ran; set while it lives, and the C locale again after.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        if (mkdtemp(folder_) == nullptr) {
            ADD_FAILURE() << "no folder for the locale";
            return;
        }
        const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder_ + "/de_DE.UTF-8 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << "localedef (package locales) makes the locale";
        setenv("LOCPATH", folder_, 1);
        set_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE(set_);
        char printed[32];
        std::snprintf(printed, sizeof printed, "%g", 0.5);
        EXPECT_STREQ(printed, "0,5") << "the locale has a decimal comma";
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        std::system((std::string("rm -rf ") + folder_).c_str());
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    bool Set() const { return set_; }

private:
    char folder_[32] = "/tmp/sivia-locale-XXXXXX";
    bool set_ = false;
};
