/*
 * Moves measurements between CSV files and the window's table, and paints both planes with a
 * caption into a picture file. The dialogs only ask for a path and show what went wrong; LoadData,
 * SaveData and Export do the work and report failure by returning false with the reason in
 * `error`. Loading ends in a new paving, while saving and exporting leave the window as it is.
 */
#include "explorer/explorer_window.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPainter>
#include <QStackedWidget>

#include <cmath>

#include "io/measurement_csv.h"
#include "io/safe_file.h"
#include "explorer/window_settings.h"
#include "platform/qt/picture_writer.h"

// What the window reads and writes: measurements, and pictures of both
// planes.
namespace explorer {

// The rows are read into a local vector first, so a file that cannot be read leaves the table, the
// recent files and the paving as they were.
bool ExplorerWindow::LoadData(const QString& path, QString& error) {
    std::vector<MeasurementRow> rows;
    std::string message;
    if (!ReadMeasurements(path.toStdString(), rows, message)) {
        error = QString::fromStdString(message);
        return false;
    }
    FillTable(rows);
    RememberRecent(path);
    Repave();
    return true;
}

// The rows come from the request the controls make, not from the table's text, so when no request
// can be made nothing is written.
bool ExplorerWindow::SaveData(const QString& path, QString& error) const {
    QString request_error;
    const std::optional<PavingRequest> request = Request(request_error);
    if (!request) {
        error = request_error;
        return false;
    }
    SafeFile file;
    const std::string text =
        MeasurementsCsv(MeasurementRows(request->rows.data(), request->rows.size()), "Measurements saved by sivia-explorer.");
    // The first step to fail skips the others, so Commit is reached only once the whole text is
    // written.
    if (!file.Open(path.toStdString()) || !file.Write(text) || !file.Commit()) {
        error = QString::fromStdString(file.Error());
        return false;
    }
    return true;
}

bool ExplorerWindow::Export(const QString& path, QString& error) const {
    const QWidget& parameters = *parameter_side_;
    // The planes stand side by side at their size on screen, and the taller one sets the height of
    // both.
    const int w = parameters.width() + data_->width(), h = std::max(parameters.height(), data_->height());
    const QRectF left(0, 0, parameters.width(), h), right(parameters.width(), 0, data_->width(), h);
    // The caption under both planes: what was paved, and what came of it.
    const QString caption = Caption();
    QFont caption_font = font();
    caption_font.setPixelSize(12);
    // The height is measured with the font, width and wrapping used to draw the caption below, or
    // lines could be cut off; 1e4 just leaves room for any number of them.
    const QRectF caption_area(8, h + 4, w - 16,
                              QFontMetricsF(caption_font)
                                  .boundingRect(QRectF(0, 0, w - 16, 1e4), Qt::TextWordWrap, caption)
                                  .height());
    // Four pixels above the caption and four below: planes 700 high with a caption of 45 make 753.
    const int total = h + static_cast<int>(std::ceil(caption_area.height())) + 8;
    const std::optional<PictureFormat> format = FormatOfPath(path);
    if (!format) {
        error = "'" + path + "': a .png, .svg or .pdf file is accepted";
        return false;
    }
    // Drawn in memory, then written as any file is: complete or not at all.
    // An image at twice the pixels: crisp on high-density screens.
    PaintedPicture picture(*format, PictureLayout{QSize(w, total), true, 2, false, QString()});
    QPainter painter;
    bool drawn = painter.begin(&picture.Device());
    if (drawn) {
        if (plot_shown_.every_pair) {
            // The pairs form a triangle, so the grid has places without a cell; they are painted
            // white here.
            painter.fillRect(left, Qt::white);
            for (const PlaneView* cell : cells_) cell->Render(painter, QRectF(cell->geometry()).translated(left.topLeft()));
        } else {
            parameter_->Render(painter, left);
        }
        data_->Render(painter, right);
        painter.setFont(caption_font);
        painter.setPen(Qt::black);
        painter.drawText(caption_area, Qt::TextWordWrap, caption);
        // Painting has to be ended before the picture is written, and a failure to end it counts
        // as not drawn.
        drawn = painter.end();
    }
    std::string why;
    if (!drawn || !picture.Write(path.toStdString(), why)) {
        error = "cannot write " + path + (drawn ? ": " + QString::fromStdString(why) : QString());
        return false;
    }
    return true;
}

void ExplorerWindow::ExportDialog() {
    const QString path =
        QFileDialog::getSaveFileName(this, "Export the view", "sivia-explorer.png", "Pictures (*.png *.svg *.pdf)");
    // An empty path means the dialog was cancelled, which is no error.
    if (path.isEmpty()) return;
    QString error;
    if (!Export(path, error)) QMessageBox::warning(this, "Export", error);
}

void ExplorerWindow::OpenDialog() {
    const QString path = QFileDialog::getOpenFileName(this, "Open measurements", QString(), "CSV (*.csv);;All files (*)");
    if (path.isEmpty()) return;
    QString error;
    if (!LoadData(path, error)) QMessageBox::warning(this, "Open measurements", error);
}

void ExplorerWindow::SaveDialog() {
    const QString path = QFileDialog::getSaveFileName(this, "Save measurements", "measurements.csv", "CSV (*.csv)");
    if (path.isEmpty()) return;
    QString error;
    if (!SaveData(path, error)) QMessageBox::warning(this, "Save measurements", error);
}

}  // namespace explorer
