#pragma once

#include <QBuffer>
#include <QImage>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QPdfWriter;
class QSvgGenerator;

// The picture formats both programs write.
enum class PictureFormat { png, svg, pdf };

// "png", "svg" or "pdf".
QString Extension(PictureFormat format);

// The format a file's suffix names, in any case; none for another suffix.
std::optional<PictureFormat> FormatOfPath(const QString& path);

// How a picture is laid down: its size in points (one point a pixel), a
// white ground or not, an image drawn at `pixel_ratio` pixels a point, a
// palette of its own colours when it has at most 256 of them (the same
// pixels, encoded about three times as fast), and the PDF's title.
struct PictureLayout {
    QSize size;
    bool white_ground = true;
    int pixel_ratio = 1;
    bool palette = false;
    QString pdf_title;
};

// One picture painted with a QPainter in memory, whatever its format, and
// written whole through a safe file: nothing is left under the final name,
// or a temporary one, unless Write succeeds.
class PaintedPicture {
public:
    PaintedPicture(PictureFormat format, const PictureLayout& layout);
    ~PaintedPicture();

    QPaintDevice& Device();

    // Encodes what was painted (every painter on Device() ended) and writes
    // it to `path`. False with `error` set on failure.
    bool Write(const std::string& path, std::string& error);

private:
    PictureFormat format_;
    PictureLayout layout_;
    QImage image_;
    QBuffer bytes_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<QSvgGenerator> svg_;
};
