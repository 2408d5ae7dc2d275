#include "cli/messages.h"

#include <QStringList>

void PrintLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

int Fail(const QString& message, int status) {
    PrintLine(stderr, "sivia-cli: " + message);
    return status;
}

void TellShortBrackets(const std::string& lines) {
    for (const QString& line : QString::fromStdString(lines).split('\n', Qt::SkipEmptyParts))
        PrintLine(stderr, "sivia-cli: certified range " + line);
}
