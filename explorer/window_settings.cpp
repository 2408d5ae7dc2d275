/*
 * Stores the explorer's state between runs through QSettings, one key per value, with each
 * function opening its own object on the same default store.
 */
#include "explorer/window_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace explorer {

KeptSettings ReadSettings(double epsilon, bool proven) {
    const QSettings settings;
    return {settings.value("geometry").toByteArray(), settings.value("epsilon", epsilon).toDouble(),
            settings.value("proven", proven).toBool()};
}

void WriteSettings(const KeptSettings& kept) {
    QSettings settings;
    settings.setValue("geometry", kept.geometry);
    settings.setValue("epsilon", kept.epsilon);
    settings.setValue("proven", kept.proven);
}

QStringList RecentFiles() { return QSettings().value("recent").toStringList(); }

void RememberRecent(const QString& path) {
    QSettings settings;
    QStringList recent = settings.value("recent").toStringList();
    // Removing the path before prepending it moves a reopened file to the front instead of listing
    // it twice; comparing absolute paths catches relative spellings too.
    recent.removeAll(QFileInfo(path).absoluteFilePath());
    recent.prepend(QFileInfo(path).absoluteFilePath());
    settings.setValue("recent", recent.mid(0, 8));
}

}  // namespace explorer
