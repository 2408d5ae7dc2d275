#pragma once

#include <QString>

#include <cstdio>

// One line of text and a line feed.
void PrintLine(std::FILE* stream, const QString& text);

// "sivia-cli: " and the message on standard error; returns `status`.
int Fail(const QString& message, int status);
