#pragma once

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "io/event_lines.h"
#include "io/json_spool.h"
#include "paving/events.h"
#include "paving/measurements.h"

// A paving split into parts for many machines, and the parts merged.
//
// A part's JSON carries, besides its own outputs, "split": how many parts,
// which one, how many segments in all, the arguments that say what was
// paved, a digest of the measurements and one of its events; and in its
// paving press, "events": the events of the segments it owns, each segment
// opened by the string "segment N", its events in chunks: "z " and the
// base64 of the zlib-compressed lines of EventLineWriter's, each ended by
// a line feed. A part altered after the fact (a bound changed, a line
// dropped or moved) no longer matches its digest, and is refused; and since
// anyone can compute a digest again, what the events say is checked too
// (see cli/paving_order.h), each fault named by its part, its segment and
// the event's number there. A merge
// reads the parts front to back and each chunk again as its turn comes, so
// that it holds one chunk at a time, whatever the parts' size.

// A SHA-256 of event strings in order, each ended by a line feed.
class EventsDigest {
public:
    EventsDigest() : hash_(QCryptographicHash::Sha256) {}
    void Add(const std::string& line) {
        hash_.addData(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
        hash_.addData(QByteArrayView("\n", 1));
    }
    QByteArray Result() const { return hash_.resultView().toByteArray(); }

private:
    QCryptographicHash hash_;
};

// A chunk of event lines as a part's JSON holds it, and back: false when
// `chunk` is not one (or would unpack to more than a chunk may hold).
std::string ChunkOfLines(const std::string& lines);
bool LinesOfChunk(const std::string& chunk, std::string& lines);

// The events of a part, spooled for its JSON.
class PartEventSpool : public PavingObserver {
public:
    explicit PartEventSpool(int indent);

    void BeginSegment(int segment);
    // The last chunk spooled: called once the paving has ended.
    void Finish() { Flush(); }
    JsonArraySpool& Spool() { return spool_; }
    // The digest of every string spooled so far, in order.
    QString Digest() const { return QString::fromLatin1(digest_.Result().toHex()); }

    void Pass(const box& X, int pass) override { lines_.Pass(X, pass); }
    void Rejected(const box& entered, int depth) override { lines_.Rejected(entered, depth); }
    void Bisected(const box& X, const box& lower, const box& upper, int depth) override {
        lines_.Bisected(X, lower, upper, depth);
    }
    void Accepted(const box& X, const Explained& e, Acceptance why, int depth) override {
        lines_.Accepted(X, e, why, depth);
    }
    void Inside(const box& X, const Explained& e, int depth) override { lines_.Inside(X, e, depth); }

private:
    void Add(const std::string& text);
    void Flush();

    JsonArraySpool spool_;
    EventsDigest digest_;
    std::string chunk_;  // the lines of the chunk being filled
    EventLineWriter lines_;
};

// The arguments of a run that say what it paves: all but those of the
// outputs and of the split itself, with the data file's path made
// absolute, so that a merge elsewhere reads the same file.
QStringList PavingArguments(const QStringList& arguments);

// A digest of the measurements, to check that every part and the merge
// read the same.
QString MeasurementsDigest(MeasurementRows rows);

// Every part of a split paving, read and checked, told again as the events
// of the whole paving.
class MergedParts : public EventSource {
public:
    // Reads the part files; false with a one-line `error` when one cannot be
    // read, is not a part, disagrees with the others, or a part is missing
    // or given twice.
    bool Read(const QStringList& paths, QString& error);

    const QStringList& Arguments() const { return arguments_; }
    // The part files, by part.
    const std::vector<QString>& Paths() const { return paths_; }
    const QString& Digest() const { return digest_; }

    // Each chunk read again from its file, checked against what was read
    // first, and told; the first fault in Error(), and nothing more told.
    void ReplayTo(PavingObserver& observer) const override;
    const QString& Error() const { return error_; }

    // Where a chunk lies: its part's file, its offset and length there, and
    // its own digest.
    struct Chunk {
        int part;
        qint64 offset;
        qint64 length;
        QByteArray digest;
        long first_event;  // the number of its first event in its segment, from 1
    };

private:
    QStringList arguments_;
    QString digest_;
    std::vector<QString> paths_;                // by part, from 0
    std::vector<std::vector<Chunk>> segments_;  // by number: their chunks
    mutable QString error_;
};
