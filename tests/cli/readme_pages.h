#pragma once

// The pages a reader walks: README.md, then every page under docs/, in
// the order of their paths.
#include <QDirIterator>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace readme_test {

inline QString SourcePath(const QString& relative) { return QString(SIVIA_SOURCE_DIR) + "/" + relative; }

// Absolute paths: the README first, then docs/**/*.md.
inline QStringList Pages() {
    QStringList pages;
    for (QDirIterator it(SourcePath("docs"), {"*.md"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        pages << it.next();
    std::sort(pages.begin(), pages.end());
    pages.prepend(SourcePath("README.md"));
    return pages;
}

// A page's path from the project's folder, for messages.
inline std::string Shown(const QString& page) {
    return page.mid(QString(SIVIA_SOURCE_DIR).size() + 1).toStdString();
}

}  // namespace readme_test
