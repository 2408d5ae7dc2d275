#pragma once

#include <QString>

#include <vector>

// The files a run reads and writes, as the user named them, checked before
// anything is written: an output on an input, or two outputs on one file,
// is refused. Two names are one file when they lead (through links) to the
// same device and inode; a file not there yet is named by its folder's
// identity and its name, or by its path made absolute and clean when the
// folder is not there either. A character device (/dev/null, a terminal)
// takes any number of outputs.
struct NamedFile {
    QString what;  // how the message names it: "--boxes d.csv", "the trace of press 1 (o/press-1.trace)"
    QString path;
    bool output;
};

// The first clash in `files`, as a message; empty when there is none.
QString FirstClash(const std::vector<NamedFile>& files);
