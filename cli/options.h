#pragma once

#include <QString>
#include <QStringList>

enum class PictureFormat { png, svg, pdf };

struct CliOptions {
    int presses = 2;
    QString out = ".";
    int width = 696;  // the window's client area where there is no frame
    int height = 480;
    PictureFormat format = PictureFormat::png;
    bool trace = false;
    bool json = false;
    double epsilon = 0.2;
    bool rigorous = false;
    long max_boxes = 0;  // boxes contracted per press; 0: no limit
    double timeout = 0;  // seconds per press; 0: no limit
};

// What the command line asks for: options to run with, or text to print and
// an exit status (help and version: 0 on standard output; a bad argument:
// 2, with one line for standard error).
struct ParsedCommandLine {
    bool run = false;
    CliOptions options;
    int exit_status = 0;
    QString text;
    QString warning;  // for standard error, when running anyway
};

ParsedCommandLine ParseCommandLine(const QStringList& arguments);

QString Extension(PictureFormat format);
