/*
 * Answers --version or --help on standard output and exits; otherwise starts the application,
 * which creates Form1 before it runs.
 */
#include <cstdio>
#include <cstring>

#include "app/unit1.h"

int main(int argc, char** argv) {
    // For the manual page and for scripts; the window takes no other options.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        // The literals join at compile time, so SIVIA_VERSION must expand to a string literal.
        std::puts("sivia " SIVIA_VERSION);
        return 0;
    }
    // Only the first argument is compared: an option placed later is ignored and the window opens.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("Usage: sivia\n"
                  "Estimates the two parameters of y(t) = 20 exp(-p1 t) - 8 exp(-p2 t) from ten bounded-error\n"
                  "measurements by set inversion, and draws the paving of the parameter plane and the data\n"
                  "plane, in turn, each time Go is pressed.\n"
                  "\n"
                  "  --help     Shows this help.\n"
                  "  --version  Shows the version.");
        return 0;
    }
    try {
        Application->Initialize();
        Application->CreateForm(&Form1);
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    }
    return 0;
}
