#pragma once

#include <QString>

#include <cstdio>
#include <string>

// One line of text and a line feed.
void PrintLine(std::FILE* stream, const QString& text);

// "sivia-cli: " and the message on standard error; returns `status`.
int Fail(const QString& message, int status);

// The brackets of certified ranges left wider than asked (ShortOfWidth's
// lines), each on standard error after "sivia-cli: certified range ".
void TellShortBrackets(const std::string& lines);
