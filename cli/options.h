#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <string>
#include <vector>

#include "paving/measurements.h"
#include "platform/qt/picture_writer.h"
#include "run/option_rules.h"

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
    QString data;        // a CSV file of measurements; empty: the built-in table
    QString write_data;  // writes the built-in table there and runs nothing else
    QString boxes;       // the accepted boxes of each paving as CSV; empty: none
    bool axes = false;
    int threads = 0;      // 0: every core
    int time_pieces = 16; // with --model
    int split_parts = 0;  // --split K: 0 when the paving is whole
    int split_part = 0;   // --part I, from 1
    bool mpi = false;     // the ranks of an MPI job pave together
    QStringList arguments;  // as given, the program's name first
    int outliers = 0;     // with --rigorous: measurements a solution may miss
    bool ranges = false;  // with --rigorous: certified ranges after each report
    bool ranges_only = false;  // the certified ranges alone, by a search toward each extreme
    double range_width = 0;    // --range-width: 0 for a hundredth of each parameter's range
    bool quiet = false;        // no progress on standard error
    double progress_every = 0; // --progress: seconds between log lines; 0: as standard error is

    // --param p1=LO,HI and p2=LO,HI: the initial box.
    double p1_lo = -initial_bound, p1_hi = initial_bound, p2_lo = -initial_bound, p2_hi = initial_bound;

    // --model EXPR: a model of one's own, its parameters named by --param in
    // the order given, and the two that the parameter plane shows.
    QString model;  // the relations, one a line
    // Each relation as given and where it came from ("--model", "--model 2",
    // "FILE:LINE"), for its errors.
    std::vector<std::string> model_texts, model_origins;
    MeasurementOptions measured;  // --angle, --for-all
    struct ModelParameter {
        QString name;
        double lo, hi;
    };
    QVector<ModelParameter> parameters;
    QStringList plot;  // empty: the first two

    // --view and --data-view: a world window, or fitted to what is drawn.
    struct ViewOption {
        enum Kind { standard, given, fitted } kind = standard;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    ViewOption view;
    ViewOption data_view;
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

// The parameters' names: p1 and p2, or those of --model.
std::vector<std::string> ParameterNames(const CliOptions& o);
