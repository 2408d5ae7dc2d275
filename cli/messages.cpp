/*
 * Writes text as UTF-8 lines and hands the caller's status back after an error.
 */
#include "cli/messages.h"

void PrintLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

int Fail(const QString& message, int status) {
    PrintLine(stderr, "sivia-cli: " + message);
    return status;
}
