// Every sivia-cli command of the README and of the reference pages under
// docs/, run as written, page after page, in a folder that holds the
// repository's docs/: each ends with status 0, and each picture it leaves
// shows something (a paving's accepted boxes, a data plane's measurements
// and what the paving explains of them). GNU parallel is the one that
// scripts/setup.sh installs, as on a reader's machine.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/readme_pages.h"

namespace {

// A page's indented lines that start a sivia-cli or parallel command, each
// with its continuation lines.
QStringList PageCommands(const QString& page) {
    QStringList commands;
    QString pending;
    for (const QString& raw : QString::fromUtf8(cli_test::Read(page)).split('\n')) {
        if (!pending.isEmpty()) {
            pending += ' ' + raw.trimmed();
        } else if (raw.startsWith("    sivia-cli -") || raw.startsWith("    sivia-cli merge ") ||
                   raw.startsWith("    parallel ")) {
            pending = raw.trimmed();
        } else {
            continue;
        }
        if (pending.endsWith('\\')) {
            pending.chop(1);
            continue;
        }
        // A comment after the command is the page's, not the shell's.
        const qsizetype comment = pending.indexOf("  #");
        commands << (comment >= 0 ? pending.left(comment) : pending).trimmed();
        pending.clear();
    }
    return commands;
}

int Count(const QImage& picture, QRgb colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) n += picture.pixel(x, y) == colour;
    return n;
}

// Checks and removes the pictures a command left (a part's show its own
// share of the paving only); returns how many.
int CheckPictures(const QTemporaryDir& dir, const QString& command) {
    int pictures = 0;
    for (QDirIterator it(dir.path(), {"press-*.png"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (path.startsWith(dir.filePath("docs/"))) continue;
        const QImage picture(path);
        const std::string where = command.toStdString() + ": " + QFileInfo(path).fileName().toStdString();
        EXPECT_FALSE(picture.isNull()) << where;
        if (!path.startsWith(dir.filePath("part-"))) {
            const bool paving = QFileInfo(path).baseName().back().digitValue() % 2 == 1;
            if (paving) {
                EXPECT_GT(Count(picture, qRgb(255, 255, 0)) + Count(picture, qRgb(0, 0x80, 0)), 100)
                    << where << ": no accepted box in sight";
            } else {
                EXPECT_GT(Count(picture, qRgb(0, 0, 255)), 50) << where << ": no measurement in sight";
                EXPECT_GT(Count(picture, qRgb(0xC0, 0xC0, 0xC0)), 100)
                    << where << ": nothing of what the paving explains";
            }
            ++pictures;
        }
        QFile::remove(path);
    }
    return pictures;
}

TEST(Readme, EverySiviaCliCommandOfThePagesRunsAsWrittenAndDrawsWhatItSays) {
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(QString(SIVIA_SOURCE_DIR) + "/docs", dir.filePath("docs")));
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link(SIVIA_CLI, bin.filePath("sivia-cli")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin.path() + ":" + environment.value("PATH"));

    QStringList commands;
    for (const QString& page : readme_test::Pages()) {
        const QStringList own = PageCommands(page);
        // The project's README, not a folder's own under docs/.
        if (page == readme_test::SourcePath("README.md")) {
            EXPECT_GE(own.size(), 6) << "the README's commands were not found";
        }
        commands << own;
    }
    ASSERT_GE(commands.size(), 16) << "the pages' commands were not found";
    int pictures = 0;
    for (const QString& command : commands) {
        QProcess shell;
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(dir.path());
        shell.start("/bin/sh", {"-c", command});
        ASSERT_TRUE(shell.waitForFinished(120000)) << command.toStdString();
        EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit) << command.toStdString();
        EXPECT_EQ(shell.exitCode(), 0) << command.toStdString() << "\n" << shell.readAllStandardError().toStdString();
        pictures += CheckPictures(dir, command);
    }
    EXPECT_GE(pictures, 8);
}

}  // namespace
