#include "cli/split_parts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <memory>

#include "floats/float_text.h"
#include "cli/json_stream.h"
#include "cli/paving_order.h"

#include "paving/depth_first.h"
#include "rigorous/relaxed.h"

namespace {

// Lines gathered into one chunk before it is compressed, and the most a
// chunk may unpack to.
constexpr std::size_t chunk_bytes = std::size_t{1} << 20;
// Bounds both the length a chunk claims to unpack to and the length of one string taken from
// "events".
constexpr qsizetype max_chunk_bytes = qsizetype{64} << 20;

}  // namespace

// The "z " in front tells a chunk from a "segment N" string in the same list. Base64 holds no
// quote or backslash, so the result can stand in JSON without escaping. fromRawData does not copy,
// which is enough because the compression is done before lines can go away.
std::string ChunkOfLines(const std::string& lines) {
    const QByteArray packed = qCompress(QByteArray::fromRawData(lines.data(), static_cast<qsizetype>(lines.size())), 9);
    return "z " + packed.toBase64().toStdString();
}

// The inverse of ChunkOfLines; lines is assigned only on success.
bool LinesOfChunk(const std::string& chunk, std::string& lines) {
    if (chunk.rfind("z ", 0) != 0) return false;
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(chunk.substr(2)),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // qCompress leads with the length unpacked, big-endian.
    if (!decoded || decoded.decoded.size() < 5) return false;
    const auto* head = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    // The top byte is widened before its shift, since a value of 128 or more would not fit an int.
    // The bytes 0, 0, 1, 0 give 256.
    const qsizetype length = (qsizetype{head[0]} << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
    // The claimed length is checked before unpacking, so a chunk that claims too much is refused
    // without being expanded.
    if (length <= 0 || length > max_chunk_bytes) return false;
    const QByteArray unpacked = qUncompress(decoded.decoded);
    // The closing newline is a rule that the callers build on: they walk the lines with find('\n')
    // and go on at end + 1, which would wrap round to 0 if a last line had no newline.
    if (unpacked.size() != length || !unpacked.endsWith('\n')) return false;
    lines = unpacked.toStdString();
    return true;
}

// The callback gathers lines until the chunk reaches chunk_bytes, so a chunk may exceed that by
// part of its last line. It captures this, so the object has to stay where it was built.
PartEventSpool::PartEventSpool(int indent)
    : spool_(indent), lines_([this](const std::string& line) {
          chunk_ += line;
          chunk_ += '\n';
          if (chunk_.size() >= chunk_bytes) Flush();
      }) {}

// The digest takes the text without its quotes, as ReadEvents does with the string it has parsed.
// Nothing is escaped here, so the text must need no escaping.
void PartEventSpool::Add(const std::string& text) {
    digest_.Add(text);
    spool_.Append("\"" + text + "\"");
}

// With nothing gathered no string is added, so a segment without events is listed as its opening
// alone.
void PartEventSpool::Flush() {
    if (chunk_.empty()) return;
    Add(ChunkOfLines(chunk_));
    chunk_.clear();
}

// Lines still waiting belong to the segment before, so they go out first; no chunk spans two
// segments.
void PartEventSpool::BeginSegment(int segment) {
    Flush();
    Add("segment " + std::to_string(segment));
}

QStringList PavingArguments(const QStringList& arguments) {
    // Options of the outputs and of the split, with whether they take a value.
    static const QList<QPair<QString, bool>> dropped = {
        {"split", true}, {"part", true},  {"out", true},    {"boxes", true},
        {"json", false}, {"trace", false}, {"ranges", false}, {"threads", true},
        {"progress", true}, {"quiet", false},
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

// Hashes the numbers rather than the file they came from, in row order. The space after each
// number keeps neighbours from running together.
QString MeasurementsDigest(MeasurementRows rows) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const MeasurementRow& m : rows)
        for (double v : {m.t1, m.t2, m.y1, m.y2}) {
            const std::string text = floats::HexDigits(v) + ' ';
            hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        }
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

// part counts from 1 up to parts, while segments is the count for the whole paving and not for
// this part alone.
struct Part {
    int parts = 0, part = 0, segments = 0;
    QStringList arguments;
    QString digest;
};

// A part holds at most this many bytes, and its "split" and each of its
// strings far fewer.
constexpr qint64 max_part_bytes = qint64{16} << 30;
constexpr std::size_t max_header_bytes = std::size_t{1} << 20;

// The file, open, when it is a regular file of at most max_part_bytes.
bool Open(const QString& path, QFile& file, QString& error) {
    // A path that exists but is no regular file is turned away before opening, as opening a pipe
    // could block. A missing file passes on to open(), whose error text then says why.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        error = path + ": not a regular file";
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": cannot be read (" + file.errorString() + ")";
        return false;
    }
    // Asked of the file opened too: what the path named when it was
    // checked may have changed since.
    if (file.isSequential()) {
        error = path + ": not a regular file";
        return false;
    }
    if (file.size() > max_part_bytes) {
        error = path + ": larger than a part may be (16 GiB)";
        return false;
    }
    return true;
}

// Whether the arguments leave measurements out (--outliers Q, Q above 0).
bool LeavesMeasurementsOut(const QStringList& arguments) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString value;
        if (a.startsWith("--outliers=")) value = a.section('=', 1);
        else if (a == "--outliers" && i + 1 < arguments.size()) value = arguments[i + 1];
        else continue;
        if (value.toInt() != 0) return true;
    }
    return false;
}

// What the part says of itself: which part of how many, its segments and
// the arguments that say what was paved.
bool ReadHeader(const QString& path, const QJsonObject& split, bool has_events, Part& part, QString& error) {
    part.parts = split["parts"].toInt();
    part.part = split["part"].toInt();
    part.segments = split["segments"].toInt();
    for (const QJsonValue& a : split["arguments"].toArray()) part.arguments << a.toString();
    part.digest = split["measurements_sha256"].toString();
    if (part.parts < 1 || part.part < 1 || part.part > part.parts || part.segments < 1 || !has_events) {
        error = path + ": not the JSON of a part (run with --split K --part I)";
        return false;
    }
    // At most the boxes of the top's lowest level, and the last segment;
    // paved way by way (leaving measurements out), a top for each way.
    const int depth = depth_first::SplitDepth(part.parts);
    const long ways = LeavesMeasurementsOut(part.arguments) ? rigorous::max_subsets : 1;
    if (part.parts > 4096 || part.segments > ways * (1L << (depth - 1)) + 1) {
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

// One string of a part's "events": a segment's opening, or a chunk.
struct Listed {
    int segment;              // the segment opened, or -1 for a chunk
    // Left empty for a segment's opening; for a chunk, the place of its string in the file and the
    // hash that ReplayTo checks again.
    MergedParts::Chunk chunk;
};

QByteArray Sha256(const std::string& text) {
    return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                    QCryptographicHash::Sha256);
}

// At most `limit` bytes of `text`, its control bytes as \xNN: what a
// message quotes of a part.
QString Quoted(std::string_view text, std::size_t limit) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string quoted;
    for (const char c : text.substr(0, limit)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) quoted += c;
        else quoted += std::string("\\x") + hex[byte >> 4] + hex[byte & 0xf];
    }
    return "'" + QString::fromStdString(quoted) + "'";
}

// Where an event lies, for the messages.
QString Where(int segment, long event) {
    return (segment < 0 ? QString("before any segment") : "segment " + QString::number(segment)) + ", event " +
           QString::number(event);
}

// Each segment's events, checked as read: by the segment's number.
using SegmentChecks = std::vector<std::pair<int, std::shared_ptr<SegmentCheck>>>;

// The "events" of the first press, each chunk unpacked and every line of
// it read and checked, into `listed` and `checks`; their digest into
// `digest`.
bool ReadEvents(JsonStream& in, const QString& path, int part, std::vector<Listed>& listed, EventsDigest& digest,
                SegmentChecks& checks, QString& error) {
    SegmentCheck before_any;  // events before any segment: refused once the segments are placed
    std::string text, lines;
    if (!in.Take('[')) return false;
    if (in.Peek() == ']') return in.Take(']');
    do {
        std::int64_t offset = 0;
        if (!in.String(text, static_cast<std::size_t>(max_chunk_bytes), &offset)) return false;
        digest.Add(text);
        if (text.rfind("segment ", 0) == 0) {
            listed.push_back({std::atoi(text.c_str() + 8), {}});
            if (!checks.empty()) checks.back().second->End();
            checks.emplace_back(listed.back().segment, std::make_shared<SegmentCheck>());
            continue;
        }
        SegmentCheck& check = checks.empty() ? before_any : *checks.back().second;
        const int segment = checks.empty() ? -1 : checks.back().first;
        const long first_event = check.Events() + 1;
        if (!LinesOfChunk(text, lines)) {
            error = path + ": " + Where(segment, first_event) + ": an event that cannot be read: " + Quoted(text, 60);
            return false;
        }
        for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
            end = lines.find('\n', at);
            const std::string_view line = std::string_view(lines).substr(at, end - at);
            check.Next(line);
            if (!ReplayEventLine(line, check)) {
                error = path + ": " + Where(segment, check.Events()) + ": an event that cannot be read: " + Quoted(line, 60);
                return false;
            }
        }
        listed.push_back({-1, {part, offset, static_cast<qint64>(text.size()), Sha256(text), first_event}});
    } while (in.More(']'));
    if (!checks.empty()) checks.back().second->End();
    return in.Ok();
}

// The part read front to back: its "split", and from its first press the
// events, whose strings are listed with where they lie.
bool ScanPart(const QString& path, int parts_seen, Part& part, std::vector<Listed>& listed, SegmentChecks& checks,
              bool& digest_matches, QString& error) {
    QFile file;
    if (!Open(path, file, error)) return false;
    JsonStream in(file);
    QJsonObject split;
    EventsDigest digest;
    bool has_events = false;
    std::string key, raw;
    auto fault = [&] {
        if (error.isEmpty()) error = path + ": not JSON (" + QString::fromStdString(in.Error()) + ")";
        return false;
    };
    if (!in.Take('{')) return fault();
    if (in.Peek() == '}') in.Take('}');
    else
        do {
            if (!in.String(key, max_header_bytes) || !in.Take(':')) return fault();
            if (key == "split") {
                if (!in.Capture(raw, max_header_bytes)) return fault();
                split = QJsonDocument::fromJson(QByteArray::fromStdString(raw)).object();
            } else if (key == "presses" && in.Peek() == '[') {
                in.Take('[');
                for (bool first = true; in.Ok() && in.Peek() != ']'; first = false) {
                    if (!first && !in.Take(',')) return fault();
                    if (!first || in.Peek() != '{') {
                        if (!in.Skip()) return fault();
                        continue;
                    }
                    in.Take('{');
                    if (in.Peek() == '}') in.Take('}');
                    else
                        do {
                            if (!in.String(key, max_header_bytes) || !in.Take(':')) return fault();
                            if (key == "events" && in.Peek() == '[') {
                                has_events = true;
                                if (!ReadEvents(in, path, parts_seen, listed, digest, checks, error)) return fault();
                            } else if (!in.Skip()) {
                                return fault();
                            }
                        } while (in.More('}'));
                    if (!in.Ok()) return fault();
                }
                if (!in.Take(']')) return fault();
            } else if (!in.Skip()) {
                return fault();
            }
        } while (in.More('}'));
    if (!in.Ok()) return fault();
    if (in.Peek() != 0) {
        error = path + ": not JSON (more after the document)";
        return false;
    }
    // Checked once the segments are in place: a segment moved is said so.
    digest_matches = QString::fromLatin1(digest.Result().toHex()) == split["events_sha256"].toString();
    return ReadHeader(path, split, has_events, part, error);
}

// The listed strings as the part's segments, in order, the segments those
// the part owns.
bool PlaceSegments(const QString& path, const Part& part, const std::vector<Listed>& listed,
                   std::vector<std::vector<MergedParts::Chunk>>& segments, QString& error) {
    int current = -1, expected = part.part - 1;
    for (const Listed& l : listed) {
        if (l.segment < 0) {
            if (current < 0) {
                error = path + ": an event that cannot be read: before any segment";
                return false;
            }
            // Chunks go to the segment opened last, in the order they were listed, which is the
            // order they are replayed in.
            segments[static_cast<std::size_t>(current)].push_back(l.chunk);
            continue;
        }
        current = l.segment;
        if (current != expected || current >= part.segments) {
            error = path + ": segment " + QString::number(l.segment) + " out of place";
            return false;
        }
        expected += part.parts;
    }
    // After 1 and 5 of 10 segments the next expected is 9, so the part is incomplete; after 9 it
    // is 13, past the end. A part numbered above the count of segments owns none and passes with
    // an empty list.
    if (expected < part.segments) {
        error = path + ": segment " + QString::number(expected) + " is missing";
        return false;
    }
    return true;
}

}  // namespace

bool MergedParts::Read(const QStringList& paths, QString& error) {
    std::vector<QString> seen;
    std::vector<std::shared_ptr<SegmentCheck>> checked;  // by segment
    int index = 0;
    for (const QString& path : paths) {
        Part part;
        std::vector<Listed> listed;
        SegmentChecks checks;
        bool digest_matches = false;
        if (!ScanPart(path, index, part, listed, checks, digest_matches, error)) return false;
        if (seen.empty()) {
            seen.resize(static_cast<std::size_t>(part.parts));
            arguments_ = part.arguments;
            digest_ = part.digest;
            segments_.resize(static_cast<std::size_t>(part.segments));
            checked.resize(static_cast<std::size_t>(part.segments));
        }
        if (static_cast<int>(seen.size()) != part.parts || part.arguments != arguments_ || part.digest != digest_) {
            error = path + ": a part of another paving than " + paths.front();
            return false;
        }
        if (segments_.size() != static_cast<std::size_t>(part.segments)) {
            error = path + ": a part of another paving (its segments differ)";
            return false;
        }
        QString& first = seen[static_cast<std::size_t>(part.part - 1)];
        if (!first.isEmpty()) {
            error = path + ": part " + QString::number(part.part) + " is given twice (also " + first + ")";
            return false;
        }
        if (!PlaceSegments(path, part, listed, segments_, error)) return false;
        if (!digest_matches) {
            error = path + ": its events do not match their digest (the part was altered)";
            return false;
        }
        // Placed, each segment is one the part owns, given once.
        for (const auto& [segment, check] : checks) {
            if (!check->Fault().empty()) {
                error = path + ": segment " + QString::number(segment) + ", " + QString::fromStdString(check->Fault());
                return false;
            }
            checked[static_cast<std::size_t>(segment)] = check;
        }
        first = path;
        paths_.push_back(path);
        ++index;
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
    // The segments in order: one paving.
    PavingOrder order(depth_first::SplitDepth(static_cast<int>(seen.size())), static_cast<int>(checked.size()));
    for (std::size_t s = 0; s < checked.size(); ++s) {
        std::string fault = order.Take(static_cast<int>(s), *checked[s]);
        if (fault.empty() && s + 1 == checked.size()) fault = order.End(*checked[s]);
        if (!fault.empty()) {
            error = seen[s % seen.size()] + ": segment " + QString::number(s) + ", " + QString::fromStdString(fault);
            return false;
        }
    }
    return true;
}

void MergedParts::ReplayTo(PavingObserver& observer) const {
    std::vector<std::unique_ptr<QFile>> files(paths_.size());
    std::string text, lines;
    for (std::size_t s = 0; s < segments_.size(); ++s)
        for (const Chunk& c : segments_[s]) {
            std::unique_ptr<QFile>& file = files[static_cast<std::size_t>(c.part)];
            if (!file) {
                file = std::make_unique<QFile>(paths_[static_cast<std::size_t>(c.part)]);
                // Kept open only while read: a merge of many parts stays
                // within the files a process may hold open.
                if (!file->open(QIODevice::ReadOnly)) file.reset();
            }
            text.resize(static_cast<std::size_t>(c.length));
            const bool read = file && file->seek(c.offset) &&
                              file->read(text.data(), c.length) == c.length && Sha256(text) == c.digest;
            if (!read || !LinesOfChunk(text, lines)) {
                error_ = paths_[static_cast<std::size_t>(c.part)] + ": segment " + QString::number(s) + ", events from " +
                         QString::number(c.first_event) + ": changed while it was merged";
                return;
            }
            for (std::size_t at = 0, end; at < lines.size(); at = end + 1) {
                end = lines.find('\n', at);
                ReplayEventLine(std::string_view(lines).substr(at, end - at), observer);
            }
        }
}
