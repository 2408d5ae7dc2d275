#pragma once

#include "app/unit1.h"
#include "cli/options.h"
#include "cli/press_record.h"
#include "cli/split_parts.h"

// What one press needs beyond the form: where its files go and what may
// stop it.
struct Press {
    const CliOptions& options;
    TForm1& form;
    int number;
    depth_first::Across* across = nullptr;  // the ranks of a job that pave along, with --mpi
    const MergedParts* merged = nullptr;    // the parts told instead of paving, with merge
};

// One press: the paving or the data plane drawn on the picture (and the
// trace, and the box lists), then every file committed. Returns 0, or the
// exit status.
int RunPress(const Press& press, PressRecord& record);
