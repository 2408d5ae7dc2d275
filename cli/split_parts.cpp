#include "cli/split_parts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>

#include "paving/depth_first.h"

PartEventSpool::PartEventSpool(int indent) : spool_(indent), lines_([this](const std::string& line) { Add(line); }) {}

void PartEventSpool::Add(const std::string& line) {
    digest_.Add(line);
    spool_.Append("\"" + line + "\"");
}

void PartEventSpool::BeginSegment(int segment) { Add("segment " + std::to_string(segment)); }

QStringList PavingArguments(const QStringList& arguments) {
    // Options of the outputs and of the split, with whether they take a value.
    static const QList<QPair<QString, bool>> dropped = {
        {"split", true}, {"part", true},  {"out", true},    {"boxes", true},
        {"json", false}, {"trace", false}, {"ranges", false}, {"threads", true},
    };
    QStringList kept;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const QString name = a.startsWith("--") ? a.mid(2).section('=', 0, 0) : QString();
        bool drop = false, takes_value = false;
        for (const auto& [option, value] : dropped)
            if (name == option) drop = true, takes_value = value;
        const bool attached = a.contains('=');
        if (drop) {
            if (takes_value && !attached) ++i;
            continue;
        }
        if (name == "data") {
            const QString path = attached ? a.section('=', 1) : (i + 1 < arguments.size() ? arguments[++i] : QString());
            kept << "--data" << QFileInfo(path).absoluteFilePath();
            continue;
        }
        kept << a;
    }
    return kept;
}

QString MeasurementsDigest(MeasurementRows rows) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const MeasurementRow& m : rows)
        for (double v : {m.t1, m.t2, m.y1, m.y2}) {
            char text[64];
            const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::hex).ptr;
            *end = ' ';
            hash.addData(QByteArrayView(text, end - text + 1));
        }
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

struct Part {
    int parts = 0, part = 0, segments = 0;
    QStringList arguments;
    QString digest;
};

// A part is read whole: a regular file of at most this many bytes.
constexpr qint64 max_part_bytes = qint64{1} << 30;

// The whole file, when it is a regular file of at most max_part_bytes.
bool ReadWhole(const QString& path, QByteArray& bytes, QString& error) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        error = path + ": not a regular file";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": cannot be read (" + file.errorString() + ")";
        return false;
    }
    // Asked of the file opened too: what the path named when it was
    // checked may have changed since, and a file may grow while read.
    if (file.isSequential()) {
        error = path + ": not a regular file";
        return false;
    }
    bytes = file.size() > max_part_bytes ? QByteArray() : file.read(max_part_bytes + 1);
    if (file.size() > max_part_bytes || bytes.size() > max_part_bytes) {
        error = path + ": larger than a part may be (1 GiB)";
        return false;
    }
    return true;
}

// What the part says of itself: which part of how many, its segments and
// the arguments that say what was paved.
bool ReadHeader(const QString& path, const QJsonObject& root, Part& part, QString& error) {
    const QJsonObject split = root["split"].toObject();
    part.parts = split["parts"].toInt();
    part.part = split["part"].toInt();
    part.segments = split["segments"].toInt();
    for (const QJsonValue& a : split["arguments"].toArray()) part.arguments << a.toString();
    part.digest = split["measurements_sha256"].toString();
    const QJsonArray presses = root["presses"].toArray();
    if (part.parts < 1 || part.part < 1 || part.part > part.parts || part.segments < 1 || presses.isEmpty() ||
        !presses[0].toObject()["events"].isArray()) {
        error = path + ": not the JSON of a part (run with --split K --part I)";
        return false;
    }
    // At most the boxes of the top's lowest level, and the last segment.
    const int depth = depth_first::SplitDepth(part.parts);
    if (part.parts > 4096 || part.segments > (1 << (depth - 1)) + 1) {
        error = path + ": not the JSON of a part (more segments than its parts allow)";
        return false;
    }
    // The arguments say what was paved, and nothing else: a part that names
    // files to write is refused rather than obeyed.
    static const QStringList paving = {"epsilon", "rigorous", "data",    "param",     "model", "outliers", "plot",
                                       "time-pieces", "view", "data-view", "size", "format", "axes", "presses"};
    for (const QString& a : part.arguments)
        if (a.startsWith("--") && !paving.contains(a.mid(2).section('=', 0, 0))) {
            error = path + ": its arguments hold " + a + ", which says nothing of what was paved";
            return false;
        }
    return true;
}

// The part's events, segment by segment into `segments`, each line one
// that can be replayed, the segments those the part owns, in order, and
// all of them matching their digest.
bool ReadEvents(const QString& path, const QJsonObject& root, const Part& part,
                std::vector<std::vector<std::string>>& segments, QString& error) {
    PavingObserver nobody;
    EventsDigest digest;
    int current = -1, expected = part.part - 1;
    for (const QJsonValue& value : root["presses"].toArray()[0].toObject()["events"].toArray()) {
        const std::string line = value.toString().toStdString();
        digest.Add(line);
        if (line.rfind("segment ", 0) == 0) {
            current = std::atoi(line.c_str() + 8);
            if (current != expected || current >= part.segments) {
                error = path + ": segment " + QString::fromStdString(line.substr(8)) + " out of place";
                return false;
            }
            expected += part.parts;
            continue;
        }
        if (current < 0 || !ReplayEventLine(line, nobody)) {
            error = path + ": an event that cannot be read: '" + QString::fromStdString(line.substr(0, 60)) + "'";
            return false;
        }
        segments[static_cast<std::size_t>(current)].push_back(line);
    }
    if (expected < part.segments) {
        error = path + ": segment " + QString::number(expected) + " is missing";
        return false;
    }
    if (QString::fromLatin1(digest.Result().toHex()) != root["split"].toObject()["events_sha256"].toString()) {
        error = path + ": its events do not match their digest (the part was altered)";
        return false;
    }
    return true;
}

bool ReadPart(const QString& path, Part& part, std::vector<std::vector<std::string>>& segments, QString& error) {
    QByteArray bytes;
    if (!ReadWhole(path, bytes, error)) return false;
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parse);
    if (document.isNull()) {
        error = path + ": not JSON (" + parse.errorString() + " at byte " + QString::number(parse.offset) + ")";
        return false;
    }
    const QJsonObject root = document.object();
    if (!ReadHeader(path, root, part, error)) return false;
    if (segments.empty()) segments.resize(static_cast<std::size_t>(part.segments));
    if (segments.size() != static_cast<std::size_t>(part.segments)) {
        error = path + ": a part of another paving (its segments differ)";
        return false;
    }
    return ReadEvents(path, root, part, segments, error);
}

}  // namespace

bool MergedParts::Read(const QStringList& paths, QString& error) {
    std::vector<QString> seen;
    for (const QString& path : paths) {
        Part part;
        if (!ReadPart(path, part, segments_, error)) return false;
        if (seen.empty()) {
            seen.resize(static_cast<std::size_t>(part.parts));
            arguments_ = part.arguments;
            digest_ = part.digest;
        }
        if (static_cast<int>(seen.size()) != part.parts || part.arguments != arguments_ || part.digest != digest_) {
            error = path + ": a part of another paving than " + paths.front();
            return false;
        }
        QString& first = seen[static_cast<std::size_t>(part.part - 1)];
        if (!first.isEmpty()) {
            error = path + ": part " + QString::number(part.part) + " is given twice (also " + first + ")";
            return false;
        }
        first = path;
    }
    if (paths.isEmpty()) {
        error = "merge: name the JSON of every part";
        return false;
    }
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (seen[i].isEmpty()) {
            error = QString("merge: part %1 of %2 is missing").arg(i + 1).arg(seen.size());
            return false;
        }
    return true;
}

void MergedParts::ReplayTo(PavingObserver& observer) const {
    for (const std::vector<std::string>& segment : segments_)
        for (const std::string& line : segment) ReplayEventLine(line, observer);
}
