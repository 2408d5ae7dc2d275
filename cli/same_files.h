#pragma once

#include <QString>

#include <vector>

// The files a run reads and writes, as the user named them, checked before
// anything is written: an output on an input, or two outputs on one file,
// is refused. An input is the file its name leads to, through links (its
// device and inode); an output that is replaced (see io/safe_file.h) is the
// name itself, by its folder's identity (the clean absolute path when the
// folder is not there either), and one written through (a FIFO) what it
// leads to. An output is on an input when its name, or what it leads to,
// is the input; two outputs are one file when they write the same, so that
// links planted at two outputs' names, each replaced, are no clash. A
// character device (/dev/null, a terminal) takes any number of outputs.
struct NamedFile {
    QString what;  // how the message names it: "--boxes d.csv", "the trace of press 1 (o/press-1.trace)"
    QString path;
    bool output;
};

// The first clash in `files`, as a message; empty when there is none.
QString FirstClash(const std::vector<NamedFile>& files);
