// The README and the reference pages under docs/ stay whole: the options
// page lists every option of sivia-cli --help and no other, every link and
// picture points at a file that exists and every #anchor at a heading of
// its page, a cross-reference is a link rather than a bare "(below)", and
// every picture under docs/ is shown by some page.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <map>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/readme_pages.h"

namespace {

using readme_test::Pages;
using readme_test::Shown;
using readme_test::SourcePath;

// A page's lines with its code blocks (indented four spaces or a tab, or
// fenced) blanked out: what a reader reads as prose, tables and headings.
// Numbering is kept, for messages.
QStringList ProseLines(const QString& page) {
    QStringList lines = QString::fromUtf8(cli_test::Read(page)).split('\n');
    bool fenced = false;
    bool previous_blank = true;
    bool in_indented = false;
    for (QString& line : lines) {
        const bool blank = line.trimmed().isEmpty();
        if (line.trimmed().startsWith("```")) {
            fenced = !fenced;
            line.clear();
        } else if (fenced) {
            line.clear();
        } else if ((line.startsWith("    ") || line.startsWith('\t')) && (previous_blank || in_indented)) {
            // An indented block starts after a blank line; a list item's
            // continuation lines (two spaces) are prose.
            in_indented = true;
            line.clear();
        } else if (!blank) {
            in_indented = false;
        }
        previous_blank = blank;
    }
    return lines;
}

// The anchor GitHub gives a heading: lower case, every character but
// letters, digits, spaces, hyphens and underscores dropped, spaces to
// hyphens.
QString Anchor(const QString& heading) {
    QString anchor;
    for (const QChar c : heading.toLower())
        if (c.isLetterOrNumber() || c == '-' || c == '_') anchor += c;
        else if (c == ' ') anchor += '-';
    return anchor;
}

// The anchors of a page's headings, a repeated one numbered as GitHub
// does (name, name-1, name-2).
QSet<QString> Anchors(const QString& page) {
    static const QRegularExpression heading("^#{1,6} +(.*?) *#* *$");
    QSet<QString> anchors;
    std::map<QString, int> seen;
    for (const QString& line : ProseLines(page)) {
        const auto match = heading.match(line);
        if (!match.hasMatch()) continue;
        const QString base = Anchor(match.captured(1));
        const int n = seen[base]++;
        anchors.insert(n == 0 ? base : base + "-" + QString::number(n));
    }
    return anchors;
}

struct Link {
    QString page;
    int line;
    bool picture;
    QString target;
};

// Every inline link and picture of the prose of every page.
std::vector<Link> Links() {
    static const QRegularExpression link(R"((!?)\[[^\]]*\]\(([^)\s]+)(?:\s+"[^"]*")?\))");
    std::vector<Link> links;
    for (const QString& page : Pages()) {
        const QStringList lines = ProseLines(page);
        for (int i = 0; i < lines.size(); ++i)
            for (auto it = link.globalMatch(lines[i]); it.hasNext();) {
                const auto match = it.next();
                links.push_back({page, i + 1, !match.captured(1).isEmpty(), match.captured(2)});
            }
    }
    return links;
}

std::string Where(const Link& link) {
    return Shown(link.page) + ":" + std::to_string(link.line) + ": " + link.target.toStdString();
}

bool External(const QString& target) {
    return target.startsWith("http://") || target.startsWith("https://") || target.startsWith("mailto:");
}

// The file a link names, from its page's folder (the page itself for a
// bare #anchor).
QString TargetFile(const Link& link) {
    const QString path = link.target.section('#', 0, 0);
    if (path.isEmpty()) return link.page;
    return QFileInfo(QFileInfo(link.page).dir(), path).absoluteFilePath();
}

TEST(ReadmeWhole, TheOptionsPageListsEveryOptionOfHelpAndNoOther) {
    const cli_test::Result help = cli_test::RunCli({"--help"});
    ASSERT_EQ(help.status, 0);
    // --help's option lines: "  -h, --help", "  --presses <N>".
    static const QRegularExpression listed(R"(^  (?:-(\w), )?--([a-z][a-z-]*))");
    QSet<QString> in_help;
    for (const QString& line : QString::fromUtf8(help.out).split('\n')) {
        const auto match = listed.match(line);
        if (!match.hasMatch()) continue;
        if (!match.captured(1).isEmpty()) in_help.insert("-" + match.captured(1));
        in_help.insert("--" + match.captured(2));
    }
    ASSERT_GE(in_help.size(), 25) << "--help's options were not found:\n" << help.out.toStdString();

    // The options page's table rows: the options named in each first cell.
    static const QRegularExpression unescaped_bar(R"((?<!\\)\|)");
    static const QRegularExpression named("`(--?[a-z][a-z-]*)");
    QSet<QString> in_page;
    for (const QString& line : ProseLines(SourcePath("docs/options.md"))) {
        if (!line.startsWith("| `-")) continue;
        for (auto it = named.globalMatch(line.split(unescaped_bar).value(1)); it.hasNext();)
            in_page.insert(it.next().captured(1));
    }
    for (const QString& option : in_help)
        EXPECT_TRUE(in_page.contains(option)) << option.toStdString() << ": in --help, with no row in docs/options.md";
    for (const QString& option : in_page)
        EXPECT_TRUE(in_help.contains(option)) << option.toStdString() << ": a row of docs/options.md, not in --help";
}

TEST(ReadmeWhole, EveryLinkAndPictureNamesAFileThatExistsAndEveryAnchorAHeading) {
    const std::vector<Link> links = Links();
    ASSERT_GE(links.size(), 40u) << "the pages' links were not found";
    std::map<QString, QSet<QString>> anchors;
    for (const Link& link : links) {
        if (External(link.target)) continue;
        const QString file = TargetFile(link);
        const QFileInfo info(file);
        if (!info.exists()) {
            ADD_FAILURE() << Where(link) << ": no such file";
            continue;
        }
        if (link.picture) {
            EXPECT_TRUE(info.isFile()) << Where(link) << ": a picture that is not a file";
        }
        if (!link.target.contains('#')) continue;
        const QString anchor = link.target.section('#', 1);
        if (!file.endsWith(".md")) {
            ADD_FAILURE() << Where(link) << ": an anchor into a file that is not a page";
            continue;
        }
        if (!anchors.count(file)) anchors[file] = Anchors(file);
        EXPECT_TRUE(anchors[file].contains(anchor)) << Where(link) << ": no heading of that anchor";
    }
}

TEST(ReadmeWhole, ACrossReferenceIsALinkNotABareBelowOrAbove) {
    // "(below)", "(see above, ...)", "(..., below)" and "see below" point
    // nowhere a test can follow: write them as links, "([below](#anchor))".
    static const QRegularExpression bare(R"(\((?:see\s+)?(?:below|above)\b|\b(?:below|above)\)|\bsee\s+(?:below|above)\b)",
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& page : Pages()) {
        const QString prose = ProseLines(page).join('\n');
        for (auto it = bare.globalMatch(prose); it.hasNext();) {
            const auto match = it.next();
            const int line = static_cast<int>(prose.left(match.capturedStart()).count('\n')) + 1;
            ADD_FAILURE() << Shown(page) << ":" << line << ": '" << match.captured().toStdString()
                          << "' names no section; link it";
        }
    }
}

TEST(ReadmeWhole, EveryPictureUnderDocsIsShownBySomePage) {
    QSet<QString> shown;
    for (const Link& link : Links())
        if (link.picture && !External(link.target)) shown.insert(QFileInfo(TargetFile(link)).canonicalFilePath());
    int pictures = 0;
    for (QDirIterator it(SourcePath("docs"), {"*.png", "*.gif", "*.svg"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString picture = QFileInfo(it.next()).canonicalFilePath();
        ++pictures;
        EXPECT_TRUE(shown.contains(picture)) << Shown(picture) << ": shown by no page";
    }
    EXPECT_GE(pictures, 10) << "the pictures under docs/ were not found";
}

}  // namespace
