// sivia-cli: the estimation without a window. Presses Go in sequence on a
// form that is never shown, and writes each press's picture, report and,
// if asked, its drawing calls.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cstdio>

#include "app/unit1.h"
#include "cli/headless_press.h"
#include "cli/options.h"
#include "cli/picture_file.h"
#include "cli/press_record.h"
#include "estimation/counts.h"
#include "platform/qt/painter_canvas.h"
#include "platform/recording_canvas.h"

namespace {

void PrintLine(std::FILE* stream, const QString& text) {
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

// The folder exists (made if missing) and takes new files: checked before
// any press, so that a bad --out writes nothing.
bool PrepareOutput(const QString& out, QString& error) {
    QDir dir(out);
    if (!dir.exists() && !QDir().mkpath(out)) {
        error = "--out '" + out + "': the folder cannot be created";
        return false;
    }
    if (!QFileInfo(out).isDir()) {
        error = "--out '" + out + "': not a folder";
        return false;
    }
    QTemporaryFile probe(dir.filePath(".sivia-cli-XXXXXX"));
    if (!probe.open()) {
        error = "--out '" + out + "': the folder cannot be written (" + probe.errorString() + ")";
        return false;
    }
    return true;
}

QString OutputPath(const QString& out, const QString& name) { return QDir::cleanPath(out + "/" + name); }

bool WriteTrace(const QString& path, const RecordingCanvas& recording, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QByteArray text;
    for (const CanvasCall& call : recording.calls) text += QByteArray::fromStdString(TraceLine(call)) + '\n';
    if (file.write(text) != text.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Never a display: the form is drawn on files only.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    if (!parsed.run) {
        std::fputs(parsed.text.toUtf8().constData(), parsed.exit_status == 0 ? stdout : stderr);
        if (parsed.exit_status != 0) std::fputc('\n', stderr);
        return parsed.exit_status;
    }
    const CliOptions& o = parsed.options;
    if (!parsed.warning.isEmpty()) PrintLine(stderr, parsed.warning);
    QString error;
    if (!PrepareOutput(o.out, error)) {
        PrintLine(stderr, "sivia-cli: " + error);
        return 2;
    }

    Application->Initialize();
    Epsilon = o.epsilon;
    std::unique_ptr<TForm1> form = LoadForm<TForm1>();
    CountKeeper counter;
    form->plan.engine = o.rigorous ? Engine::proven : Engine::estimated;
    form->plan.observer = &counter;
    form->SetClientSize(o.width, o.height);

    QVector<PressRecord> records;
    for (int k = 1; k <= o.presses; ++k) {
        PressRecord record;
        record.press = k;
        record.mode = RunCount;
        record.picture = OutputPath(o.out, QString("press-%1.%2").arg(k).arg(Extension(o.format)));

        PictureFile picture(record.picture, o.format, o.width, o.height);
        if (picture.Device() == nullptr) {
            PrintLine(stderr, "sivia-cli: cannot write " + record.picture + ": " + picture.Error());
            return 1;
        }
        {
            PainterCanvas painter(picture.Device());
            counter = CountKeeper{};
            RecordingCanvas recording;
            PressGoOn(*form, painter, o.trace ? &recording : nullptr);
            if (o.trace) {
                record.trace = OutputPath(o.out, QString("press-%1.trace").arg(k));
                if (!WriteTrace(record.trace, recording, error)) {
                    PrintLine(stderr, "sivia-cli: cannot write " + record.trace + ": " + error);
                    return 1;
                }
            }
        }
        if (!picture.Commit()) {
            PrintLine(stderr, "sivia-cli: cannot write " + record.picture + ": " + picture.Error());
            return 1;
        }
        record.report = QString::fromStdString(form->Memo1->GetText());
        record.seconds = ReportedSeconds(record.report);
        record.parameters = P;
        record.counts = counter.counts;
        if (!o.json) PrintLine(stdout, record.report);
        records.push_back(record);
    }
    if (o.json) std::fputs(PressesToJson(o.width, o.height, o.epsilon, o.rigorous, records).toJson().constData(), stdout);
    form.reset();
    Application->Shutdown();
    return 0;
}
