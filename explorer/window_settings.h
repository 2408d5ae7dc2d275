#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the explorer keeps between runs: the window's place, the precision
// and arithmetic it ended with, and the measurement files opened last.
namespace explorer {

struct KeptSettings {
    QByteArray geometry;  // empty: none kept
    double epsilon;
    bool proven;
};

// What the last run left; `epsilon` and `proven` when it left nothing.
KeptSettings ReadSettings(double epsilon, bool proven);
void WriteSettings(const KeptSettings& kept);

// The files opened last, the newest first, at most eight.
QStringList RecentFiles();
void RememberRecent(const QString& path);

}  // namespace explorer
