#include "cli/same_files.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <map>

namespace {

QString IdentityOf(const struct stat& s) { return QString("%1:%2").arg(s.st_dev).arg(s.st_ino); }

// What a path names: the entry itself (its folder's identity and its name;
// the clean absolute path when the folder is not there), and what it leads
// to through links, when that is there.
struct Keys {
    QString name;
    QString target;
    bool device = false;    // a character device
    bool streamed = false;  // a character device or a FIFO: written through, never replaced
};

Keys KeysOf(const QString& path) {
    Keys keys;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    struct stat s {};
    keys.name = stat(QFile::encodeName(info.path()).constData(), &s) == 0
                    ? "in " + IdentityOf(s) + " " + info.fileName()
                    : "path " + clean;
    if (stat(QFile::encodeName(path).constData(), &s) == 0) {
        keys.target = "file " + IdentityOf(s);
        keys.device = S_ISCHR(s.st_mode);
        keys.streamed = keys.device || S_ISFIFO(s.st_mode);
    }
    return keys;
}

}  // namespace

QString FirstClash(const std::vector<NamedFile>& files) {
    // What each input is read from; what each output writes (the name it
    // replaces, or the stream it writes through), and what it reaches.
    std::map<QString, const NamedFile*> inputs, written, reached;
    const auto on_input = [](const NamedFile& output, const NamedFile& input) {
        return output.what + " is the file of " + input.what + ": an output never replaces an input";
    };
    for (const NamedFile& f : files) {
        const Keys keys = KeysOf(f.path);
        if (!f.output) {
            const QString& key = keys.target.isEmpty() ? keys.name : keys.target;
            if (const auto at = reached.find(key); at != reached.end()) return on_input(*at->second, f);
            inputs.emplace(key, &f);
            continue;
        }
        if (keys.device) continue;  // /dev/null, a terminal: any number of outputs
        const QString& writes = keys.streamed ? keys.target : keys.name;
        if (const auto at = written.find(writes); at != written.end())
            return at->second->what + " and " + f.what + " are one file: each output needs a file of its own";
        for (const QString& key : {keys.name, keys.target})
            if (const auto at = inputs.find(key); !key.isEmpty() && at != inputs.end()) return on_input(f, *at->second);
        written.emplace(writes, &f);
        for (const QString& key : {keys.name, keys.target})
            if (!key.isEmpty()) reached.emplace(key, &f);
    }
    return {};
}
