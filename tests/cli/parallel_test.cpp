// One paving on many threads, or in parts on many machines merged, gives
// the outputs of one thread, byte for byte.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>

#include "cli/split_parts.h"
#include "tests/cli/cli_fixture.h"

namespace {

using namespace cli_test;

// The outputs of a run that can differ only in where they went and when.
struct Outputs {
    QByteArray json, pictures, boxes;
};

// The options that write every output of a run into `out`.
QStringList Into(const QString& out) { return {"--out", out, "--json", "--boxes", out + ".csv", "--trace"}; }

Outputs Written(const Result& r, const QString& out) {
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    return {WithoutPathsAndTimes(r.out, out),
            Read(out + "/press-1.png") + Read(out + "/press-2.png") + Read(out + "/press-1.trace") +
                Read(out + "/press-2.trace"),
            Read(out + ".csv")};
}

// Proven pavings worth sharing: the built-in one, the built-in one leaving
// a measurement out (paved way by way: a top of the split for each way, so
// more segments than one top has), and a model of three parameters on data
// of its own.
class Shared : public SiviaCli {
protected:
    std::vector<QStringList> Runs() const {
        const QString data = SimulatedFrom(
            dir.filePath("three.csv"), [](double t) { return 10 * std::exp(-0.3 * t) + 2; }, 25, 12);
        return {
            {"--rigorous", "--epsilon", "0.005"},
            {"--rigorous", "--outliers", "1", "--epsilon", "0.02"},
            {"--data", data, "--model", "a*exp(-k*t) + c", "--param", "a=0,30", "--param", "k=0.01,2", "--param",
             "c=-5,5", "--epsilon", "0.1"},
        };
    }
};

TEST_F(Shared, ThreadsGiveTheSameOutputsAsOne) {
    for (const QStringList& run : Runs()) {
        const Outputs one = Written(RunCli(Into(Out("one")) + run + QStringList{"--threads", "1"}), Out("one"));
        EXPECT_GT(one.boxes.count('\n'), 100) << "enough boxes to share: " << run.join(' ').toStdString();
        for (const char* threads : {"2", "8"}) {
            const Outputs many = Written(RunCli(Into(Out(threads)) + run + QStringList{"--threads", threads}), Out(threads));
            EXPECT_TRUE(many.json == one.json) << threads << " threads: " << run.join(' ').toStdString();
            EXPECT_TRUE(many.pictures == one.pictures) << threads << " threads";
            EXPECT_TRUE(many.boxes == one.boxes) << threads << " threads";
        }
    }
}

// The parts of a split paving, each with its own JSON, merged.
Outputs Merged(const QString& out, const QStringList& run, int parts) {
    QStringList merge = {"merge"};
    for (int i = 1; i <= parts; ++i) {
        const QString part = out + QString("-part-%1").arg(i);
        const Result r = RunCli(QStringList{"--out", part, "--split", QString::number(parts), "--part",
                                            QString::number(i), "--threads", "2"} +
                                    run,
                                part + ".json");
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        merge << part + ".json";
    }
    return Written(RunCli(merge + Into(out)), out);
}

TEST_F(Shared, PartsMergedGiveTheOutputsOfOneRun) {
    for (const QStringList& run : Runs()) {
        const Outputs one = Written(RunCli(Into(Out("whole")) + run), Out("whole"));
        for (int parts : {1, 3}) {
            const Outputs merged = Merged(Out(QString("merged-%1").arg(parts)), run, parts);
            EXPECT_TRUE(merged.json == one.json) << parts << " parts: " << run.join(' ').toStdString();
            EXPECT_TRUE(merged.pictures == one.pictures) << parts << " parts: pictures and traces";
            EXPECT_TRUE(merged.boxes == one.boxes) << parts << " parts: boxes";
        }
    }
}

// The largest memory a merge of `parts` of the built-in proven paving at
// `epsilon` held (kB, from the time program), with the sizes of the whole
// run's JSON and of the parts' together.
struct MergeCost {
    long kilobytes = 0;
    qint64 whole = 0, parts = 0;
};

MergeCost Merging(const QString& out, const QString& epsilon, int parts) {
    const QStringList run = {"--rigorous", "--epsilon", epsilon, "--presses", "1"};
    MergeCost cost;
    EXPECT_EQ(RunCli(QStringList{"--out", out + "-whole", "--json"} + run, out + "-whole.json").status, 0);
    cost.whole = QFileInfo(out + "-whole.json").size();
    QStringList merge = {"-f", "%M", SIVIA_CLI, "merge", "--out", out, "--json"};
    for (int i = 1; i <= parts; ++i) {
        const QString part = out + QString("-part-%1.json").arg(i);
        EXPECT_EQ(RunCli(QStringList{"--out", out + "-parts", "--split", QString::number(parts), "--part",
                                     QString::number(i)} + run, part).status, 0);
        cost.parts += QFileInfo(part).size();
        merge << part;
    }
    QProcess time;
    time.setStandardOutputFile(QProcess::nullDevice());
    time.start("/usr/bin/time", merge);
    EXPECT_TRUE(time.waitForFinished(60000));
    EXPECT_EQ(time.exitCode(), 0);
    const QList<QByteArray> said = time.readAllStandardError().trimmed().split('\n');
    cost.kilobytes = said.last().toLong();
    return cost;
}

TEST_F(SiviaCli, PartsAreCompactAndAMergeHoldsOneChunkAtATime) {
    const MergeCost small = Merging(Out("small"), "0.01", 4);
    const MergeCost large = Merging(Out("large"), "0.0001", 4);
    EXPECT_GT(large.parts, 10 * small.parts);
    // Each part also has a document of its own: what counts is where the
    // events outweigh it.
    EXPECT_LE(large.parts, 2 * large.whole) << large.parts << " against " << large.whole;
    // Read whole, the large parts would add their size and more. (Under
    // AddressSanitizer freed memory waits in quarantine: there the largest
    // memory says nothing of what was held.)
    EXPECT_GT(small.kilobytes, 0);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(large.kilobytes - small.kilobytes, 6 * 1024) << small.kilobytes << " kB, then " << large.kilobytes;
#endif
}

// How a part is written again besides its events.
struct Rewrite {
    bool resign = false;  // a digest of the altered events, so that only what they say can refuse them
    std::function<std::string(const std::string&)> pack = ChunkOfLines;  // a chunk of lines
    int segments = 0;     // a count of segments in "split" other than its own
};

// Parts that do not make a whole, each made by one helper.
class BadParts : public SiviaCli {
protected:
    // The parts 1 to `count` of `run` split in `count` (the part `only`
    // alone when given), written where the merge will read them.
    QStringList Parts(const QStringList& run, const QString& name, int count, int only = 0) {
        QStringList paths;
        for (int i = only > 0 ? only : 1; i <= (only > 0 ? only : count); ++i) {
            paths << dir.filePath(QString("%1-%2.json").arg(name).arg(i));
            EXPECT_EQ(RunCli(QStringList{"--out", Out("parts"), "--split", QString::number(count), "--part",
                                         QString::number(i)} + run,
                             paths.back())
                          .status,
                      0);
        }
        return paths;
    }

    // `from` with its first `before` replaced by `after`.
    QString Replaced(const QString& from, const char* name, const QByteArray& before, const QByteArray& after) {
        QByteArray text = Read(from);
        EXPECT_TRUE(text.contains(before)) << name;
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.replace(text.indexOf(before), before.size(), after));
        return file.fileName();
    }

    // `from` with its events altered line by line, packed again, without a
    // new digest unless `rewrite` says so; `change` is given the event lines
    // (and the "segment N" that open segments) and which of them are
    // accepted boxes.
    QString Altered(const QString& from, const char* name,
                    const std::function<void(QList<QByteArray>&, QList<int>&)>& change, const Rewrite& rewrite = {}) {
        QJsonObject root = QJsonDocument::fromJson(Read(from)).object();
        QJsonArray presses = root["presses"].toArray();
        QJsonObject press = presses[0].toObject();
        QList<QByteArray> lines;
        for (const QJsonValue& v : press["events"].toArray()) {
            const std::string text = v.toString().toStdString();
            std::string unpacked;
            if (!LinesOfChunk(text, unpacked)) {
                lines << QByteArray::fromStdString(text);
                continue;
            }
            QList<QByteArray> chunk = QByteArray::fromStdString(unpacked).split('\n');
            chunk.removeLast();  // after the last line feed
            lines += chunk;
        }
        QList<int> accepted;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith("A ")) accepted << i;
        EXPECT_GE(accepted.size(), 2) << name;
        if (accepted.size() >= 2) change(lines, accepted);
        QJsonArray events;
        std::string run;
        const auto flush = [&] {
            if (!run.empty()) events.append(QString::fromStdString(rewrite.pack(run)));
            run.clear();
        };
        for (const QByteArray& line : lines) {
            if (line.startsWith("segment ")) {
                flush();
                events.append(QString::fromUtf8(line));
            } else {
                run += line.toStdString() + "\n";
            }
        }
        flush();
        press["events"] = events;
        presses[0] = press;
        root["presses"] = presses;
        QJsonObject split = root["split"].toObject();
        if (rewrite.resign) {
            EventsDigest digest;
            for (const QJsonValue& v : events) digest.Add(v.toString().toStdString());
            split["events_sha256"] = QString::fromLatin1(digest.Result().toHex());
        }
        if (rewrite.segments > 0) split["segments"] = rewrite.segments;
        root["split"] = split;
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(root).toJson());
        return f.fileName();
    }

    // The parts 1, 2 and 3 of a paving of a data file, then part 3 again
    // once one value of the file changed.
    QStringList FromChangingData() {
        const QString data = dir.filePath("data.csv");
        const auto write_data = [&](const char* last) {
            QFile f(data);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("t_lo,t_hi,y_lo,y_hi\n0,1,7,12\n1,7,0,2\n1,7,6,7\n3,4,-1,3\n5,7,-9,-3\n8,10,-5,-1\n") +
                    last);
        };
        const QStringList run = {"--rigorous", "--epsilon", "0.05", "--data", data};
        write_data("12,14,-4,3\n");
        QStringList paths = Parts(run, "data", 3);
        write_data("12,14,-4,3.5\n");
        paths << Parts(run, "changed", 3, 3);
        return paths;
    }

    // A part past the size a part may have (sparse: no disk is spent).
    QString Huge() {
        QFile f(dir.filePath("huge.json"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize((qint64{16} << 30) + 1));
        return f.fileName();
    }
};

TEST_F(BadParts, AMergeOfPartsThatDoNotMakeAWholeWritesNothing) {
    const QStringList parts = Parts({"--rigorous", "--epsilon", "0.01"}, "part", 3);  // several segments a part
    const QString other = Parts({"--rigorous", "--epsilon", "0.1"}, "other", 3, 3)[0];
    const QString whole = dir.filePath("whole.json");
    ASSERT_EQ(RunCli({"--out", Out("parts"), "--json", "--rigorous"}, whole).status, 0);
    const QString tampered = Replaced(parts[0], "tampered.json", "\"z ", "\"z !");
    // A part that would have the merge write a file of its choosing.
    const QString planted = Replaced(parts[0], "planted.json", "\"--rigorous\"",
                                     "\"--rigorous\", \"--write-data\", \"" + dir.filePath("written").toUtf8() + "\"");
    // Parts altered line by line: a bound of an accepted box changed, an
    // accepted box dropped, two swapped, two segments swapped.
    const QString moved_bound = Altered(parts[0], "bound.json", [](QList<QByteArray>& lines, QList<int>& a) {
        QList<QByteArray> tokens = lines[a[0]].split(' ');
        tokens[tokens.indexOf("0", tokens.indexOf("A") + 4) + 1] = "1p-9";
        lines[a[0]] = tokens.join(' ');
    });
    const QString dropped =
        Altered(parts[0], "dropped.json", [](QList<QByteArray>& lines, QList<int>& a) { lines.removeAt(a[0]); });
    const QString swapped = Altered(parts[0], "swapped.json",
                                    [](QList<QByteArray>& lines, QList<int>& a) { lines.swapItemsAt(a[0], a[1]); });
    const QString out_of_order = Altered(parts[0], "segments.json", [](QList<QByteArray>& lines, QList<int>&) {
        QList<int> markers;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith("segment ")) markers << i;
        ASSERT_GE(markers.size(), 2);
        lines.swapItemsAt(markers[0], markers[1]);
    });
    const QStringList from_data = FromChangingData();
    struct Case {
        QStringList arguments;
        const char* says;
    };
    const Case cases[] = {
        {{parts[0], parts[1], Huge()}, "larger than a part may be"},
        {{moved_bound, parts[1], parts[2]}, "do not match their digest"},
        {{dropped, parts[1], parts[2]}, "do not match their digest"},
        {{swapped, parts[1], parts[2]}, "do not match their digest"},
        {{out_of_order, parts[1], parts[2]}, "out of place"},
        {{from_data[0], from_data[1], from_data[3]}, "another paving"},
        {{from_data[0], from_data[1], from_data[2]}, "the measurements read now are not those the parts paved"},
        {{parts[0], parts[1], "/dev/zero"}, "not a regular file"},
        {{parts[0], parts[1], dir.path()}, "not a regular file"},
        {{parts[0], parts[1]}, "part 3 of 3 is missing"},
        {{parts[0], parts[1], parts[2], parts[1]}, "given twice"},
        {{parts[0], parts[1], other}, "another paving"},
        {{parts[0], parts[1], parts[2], "--epsilon", "0.1"}, "would change what the parts paved"},
        {{whole}, "not the JSON of a part"},
        {{tampered, parts[1], parts[2]}, "an event that cannot be read"},
        {{planted, parts[1], parts[2]}, "says nothing of what was paved"},
        {{dir.filePath("none.json")}, "cannot be read"},
        {{}, "name the JSON of every part"},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(QStringList{"merge", "--out", Out()} + c.arguments);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(QDir(Out()).exists()) << c.says;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("written")));
}

// The first line of the box whose decision is line `decision`: its first pass.
int BoxStart(const QList<QByteArray>& lines, int decision) {
    int start = decision;
    while (start > 0 && !lines[start].startsWith("P 1 ")) --start;
    return start;
}

// Field `field` of an event line (0: its kind) set to `value`.
void SetField(QByteArray& line, int field, const QByteArray& value) {
    QList<QByteArray> fields = line.split(' ');
    fields[field] = value;
    line = fields.join(' ');
}

// Parts altered and signed again, as anyone can sign them: what their
// events say is checked, and a part that no paving could give is refused,
// named with the segment and the event.
TEST_F(BadParts, TamperedPartsSignedAgainAreRefusedByWhatTheirEventsSay) {
    const QStringList run = {"--rigorous", "--epsilon", "0.01"};  // 25 segments, the last of part 1
    const QStringList parts = Parts(run, "part", 3);
    const Outputs whole = Written(RunCli(Into(Out("whole")) + run), Out("whole"));
    const Outputs merged = Written(RunCli(QStringList{"merge"} + parts + Into(Out("merged"))), Out("merged"));
    EXPECT_TRUE(merged.json == whole.json && merged.pictures == whole.pictures && merged.boxes == whole.boxes);

    using Lines = QList<QByteArray>;
    Rewrite signed_again;
    signed_again.resign = true;
    const auto altered = [&](const char* name, const std::function<void(Lines&, QList<int>&)>& change,
                             Rewrite rewrite) { return Altered(parts[0], name, change, rewrite); };
    // The first field of a box's bounds in an event line.
    constexpr int bounds = 6;
    struct Case {
        QStringList arguments;
        QString part;  // the file named
        const char* says;
    };
    std::vector<Case> cases;
    const auto tampered = [&](const char* name, const char* says, const std::function<void(Lines&, QList<int>&)>& change,
                              Rewrite rewrite = {}) {
        rewrite.resign = true;
        const QString part = altered(name, change, rewrite);
        cases.push_back({{part, parts[1], parts[2]}, part, says});
    };
    tampered("nan.json", "a bound that is not a finite number",
             [](Lines& l, QList<int>& a) { SetField(l[a[0]], bounds, "nan"); });
    tampered("infinite.json", "a bound that is not a finite number",
             [](Lines& l, QList<int>& a) { SetField(l[a[0]], bounds + 1, "inf"); });
    tampered("moved.json", "a box decided outside its last pass",
             [](Lines& l, QList<int>& a) { SetField(l[a[0]], bounds, "1p-9"); });
    tampered("deeper.json", "where its parent left it at depth",
             [](Lines& l, QList<int>& a) { SetField(l[a[0]], 1, QByteArray::number(l[a[0]].split(' ')[1].toInt() + 1)); });
    tampered("dropped.json", "not the box the paving has next", [](Lines& l, QList<int>& a) {
        const int start = BoxStart(l, a[0]);
        l.erase(l.begin() + start, l.begin() + a[0] + 1);
    });
    tampered("decision-twice.json", "a decision on a box that had no pass",
             [](Lines& l, QList<int>& a) { l.insert(a[0] + 1, l[a[0]]); });
    tampered("pass-twice.json", "pass 1 after pass 1 of the same box",
             [](Lines& l, QList<int>& a) { l.insert(BoxStart(l, a[0]), l[BoxStart(l, a[0])]); });
    tampered("halves.json", "halves that are not the box split", [](Lines& l, QList<int>&) {
        for (QByteArray& line : l)
            if (line.startsWith("S ")) {
                QList<QByteArray> f = line.split(' ');
                const int side = 3 * f[3].toInt();  // the fields of one box
                for (int i = 0; i < side; ++i) f[bounds + 2 * side + i] = f[bounds + side + i];  // upper := lower
                line = f.join(' ');
                return;
            }
    });
    tampered("order.json", "not the box the paving has next", [](Lines& l, QList<int>& a) {
        // Two boxes swapped whole, each as it was paved.
        const int first = BoxStart(l, a[0]), second = BoxStart(l, a[1]);
        const Lines one = l.mid(first, a[0] - first + 1), two = l.mid(second, a[1] - second + 1);
        l.erase(l.begin() + second, l.begin() + a[1] + 1);
        for (int i = static_cast<int>(one.size()) - 1; i >= 0; --i) l.insert(second, one[i]);
        l.erase(l.begin() + first, l.begin() + a[0] + 1);
        for (int i = static_cast<int>(two.size()) - 1; i >= 0; --i) l.insert(first, two[i]);
    });
    tampered("no-line-feed.json", "an event that cannot be read", [](Lines&, QList<int>&) {},
             Rewrite{true, [](const std::string& lines) { return ChunkOfLines(lines.substr(0, lines.size() - 1)); }});
    // The last segment's events gone, its opening kept; or the segment gone
    // and every part counting one segment fewer.
    const auto last_segment = [](bool opening_kept) {
        return [opening_kept](Lines& l, QList<int>&) {
            const qsizetype at = l.indexOf("segment 24");
            ASSERT_GE(at, 0);
            l.erase(l.begin() + at + (opening_kept ? 1 : 0), l.end());
        };
    };
    tampered("last-empty.json", "with no event: 1 box the paving left is never paved", last_segment(true));
    Rewrite fewer = signed_again;
    fewer.segments = 24;
    const QString fewer_1 = altered("fewer-1.json", last_segment(false), fewer);
    const QString fewer_2 = Altered(parts[1], "fewer-2.json", [](Lines&, QList<int>&) {}, fewer);
    const QString fewer_3 = Altered(parts[2], "fewer-3.json", [](Lines&, QList<int>&) {}, fewer);
    cases.push_back({{fewer_1, fewer_2, fewer_3}, fewer_3, "in the last segment, which holds only boxes above the slots"});

    for (const Case& c : cases) {
        const Result r = RunCli(QStringList{"merge", "--out", Out()} + c.arguments);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(("sivia-cli: " + c.part + ": segment ").toUtf8())) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(", event ") || r.err.contains(", after event ") || r.err.contains(", with no event"))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.says << ": " << r.err.toStdString();
        EXPECT_FALSE(QDir(Out()).exists()) << c.says;
    }
}

// A part changed after it was checked, while the merge replays it: the
// merge stops, naming the part and where.
TEST_F(BadParts, APartChangedWhileMergedIsNamedWithItsSegment) {
    const QStringList parts = Parts({"--rigorous", "--epsilon", "0.01"}, "part", 3);
    MergedParts merged;
    QString error;
    ASSERT_TRUE(merged.Read(parts, error)) << error.toStdString();
    QByteArray text = Read(parts[1]);
    const qsizetype chunk = text.indexOf("\"z ");
    ASSERT_GT(chunk, 0);
    text[chunk + 20] = text[chunk + 20] == 'A' ? 'B' : 'A';
    QFile file(parts[1]);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    PavingObserver nobody;
    merged.ReplayTo(nobody);
    EXPECT_TRUE(merged.Error().startsWith(parts[1] + ": segment 1, events from 1: changed while it was merged"))
        << merged.Error().toStdString();
}

TEST_F(SiviaCli, ThreadsAndPartsAreWholeNumbersInRange) {
    const QStringList cases[] = {
        {"--rigorous", "--threads", "0"},  {"--rigorous", "--threads", "two"},  {"--rigorous", "--threads", "1025"},
        {"--rigorous", "--threads", ""},   {"--split", "3", "--part", "1"},      {"--rigorous", "--split", "3"},
        {"--rigorous", "--split", "3", "--part", "4"}, {"--rigorous", "--split", "0", "--part", "1"},
        {"--rigorous", "--split", "2", "--part", "1", "--max-boxes", "10"},
        {"--rigorous", "--split", "2", "--part", "1", "--view", "auto"},
    };
    for (const QStringList& bad : cases) {
        const Result r = RunCli(QStringList{"--out", Out()} + bad);
        EXPECT_EQ(r.status, 2) << bad.join(' ').toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_FALSE(QDir(Out()).exists());
    }
}

}  // namespace
