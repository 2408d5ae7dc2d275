#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "paving/measurements.h"

// Measurement tables as CSV. The first line that is neither blank nor a
// comment (starting with #) names the four columns t_lo, t_hi, y_lo, y_hi in
// any order; every other such line is one measurement. A UTF-8 byte-order
// mark and CRLF line ends are accepted. Numbers are read the same in every
// locale: decimal with a point, or hex floats (0x1.8p3). Every row is a
// measurement as MeasurementFault (paving/measurements.h) takes it: every
// bound finite, each lower bound at most its upper one; and there are 1 to
// max_measurements of them.

// False with `error` set to "FILE:LINE: what is wrong" (or "FILE: why it
// cannot be read"); `rows` then holds nothing useful. A NUL byte is an
// error: the file is not text. Raising `interrupt` stops a long read.
bool ReadMeasurements(const std::string& path, std::vector<MeasurementRow>& rows, std::string& error,
                      const std::atomic<bool>* interrupt = nullptr);

// The same from a stream already open, read as far as the table goes (no
// further than the first fault) and named `name` in the errors.
bool ReadMeasurements(std::FILE* file, const std::string& name, std::vector<MeasurementRow>& rows, std::string& error,
                      const std::atomic<bool>* interrupt = nullptr);

// What ReadMeasurements says of a file it cannot open or read, for the
// error number the system gave.
std::string UnreadableFile(const std::string& path, int error_number);

// The table as CSV text that ReadMeasurements reads back exactly: shortest
// decimals that round-trip, after a comment line and the header.
std::string MeasurementsCsv(MeasurementRows rows, const std::string& comment);

// The shortest decimal that reads back as v, '.' whatever the locale.
std::string ShortestDecimal(double v);
