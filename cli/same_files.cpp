#include "cli/same_files.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <map>

namespace {

QString IdentityOf(const struct stat& s) { return QString("%1:%2").arg(s.st_dev).arg(s.st_ino); }

// What names the file `path`; empty for a character device.
QString FileKey(const QString& path) {
    struct stat s {};
    if (stat(QFile::encodeName(path).constData(), &s) == 0) return S_ISCHR(s.st_mode) ? QString() : "file " + IdentityOf(s);
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    if (stat(QFile::encodeName(info.path()).constData(), &s) == 0) return "in " + IdentityOf(s) + " " + info.fileName();
    return "path " + clean;
}

}  // namespace

QString FirstClash(const std::vector<NamedFile>& files) {
    std::map<QString, const NamedFile*> seen;
    for (const NamedFile& f : files) {
        const QString key = FileKey(f.path);
        if (key.isEmpty()) continue;
        const auto [at, fresh] = seen.emplace(key, &f);
        if (fresh) continue;
        const NamedFile& other = *at->second;
        if (!f.output && !other.output) continue;  // read twice: nothing lost
        if (f.output && other.output)
            return other.what + " and " + f.what + " are one file: each output needs a file of its own";
        const NamedFile& output = f.output ? f : other;
        const NamedFile& input = f.output ? other : f;
        return output.what + " is the file of " + input.what + ": an output never replaces an input";
    }
    return {};
}
