/*
 * Paints a picture into memory and then writes it out in one go. The constructor prepares the one
 * device its format needs: an image, or an SVG or PDF writer that puts its output into the shared
 * byte buffer. Device hands that device to a painter. Write encodes the image or destroys the
 * writer, closes the buffer and gives its bytes to a SafeFile, so it comes last, after all
 * painting.
 */
#include "platform/qt/picture_writer.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "io/safe_file.h"

namespace {

// Converts to an indexed image with exactly the colours found, or returns the image unchanged as
// soon as a 257th turns up. Rows are read as 32-bit pixels, which fits the RGB32 image the
// constructor makes.
QImage Palettised(const QImage& image) {
    QVector<QRgb> colours;
    QRgb last = 0;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The top byte of an RGB32 pixel is not part of its colour, so it is forced to opaque
            // and equal colours compare equal.
            const QRgb c = row[x] | 0xFF000000u;
            // A run of one colour skips the linear search through up to 256 entries.
            if (any && c == last) continue;
            any = true;
            last = c;
            if (colours.contains(c)) continue;
            if (colours.size() == 256) return image;
            colours.push_back(c);
        }
    }
    return image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

QString Extension(PictureFormat format) {
    switch (format) {
        case PictureFormat::png: return "png";
        case PictureFormat::svg: return "svg";
        case PictureFormat::pdf: return "pdf";
    }
    return "png";
}

std::optional<PictureFormat> FormatOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (PictureFormat f : {PictureFormat::png, PictureFormat::svg, PictureFormat::pdf})
        if (suffix == Extension(f)) return f;
    return std::nullopt;
}

PaintedPicture::PaintedPicture(PictureFormat format, const PictureLayout& layout) : format_(format), layout_(layout) {
    const QSize size = layout.size;
    bytes_.open(QIODevice::WriteOnly);
    switch (format) {
        case PictureFormat::png:
            // The ratio set on the image lets painters keep to the picture's own units: a size of
            // 300 by 200 at ratio 2 is painted as such on 600 by 400 pixels.
            image_ = QImage(size * layout.pixel_ratio, QImage::Format_RGB32);
            image_.setDevicePixelRatio(layout.pixel_ratio);
            if (layout.white_ground) image_.fill(Qt::white);
            break;
        case PictureFormat::svg:
            svg_ = std::make_unique<QSvgGenerator>();
            svg_->setOutputDevice(&bytes_);
            svg_->setSize(size);
            svg_->setViewBox(QRect(QPoint(0, 0), size));
            break;
        case PictureFormat::pdf:
            pdf_ = std::make_unique<QPdfWriter>(&bytes_);
            // 72 dots per inch on a page of the picture's size in points:
            // one unit is one pixel, as on the other devices.
            pdf_->setResolution(72);
            pdf_->setPageLayout(
                QPageLayout(QPageSize(QSizeF(size), QPageSize::Point), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            if (!layout.pdf_title.isEmpty()) pdf_->setTitle(layout.pdf_title);
            break;
    }
}

// Defined here, where QPdfWriter and QSvgGenerator are complete types, as the unique_ptr members
// need to delete them.
PaintedPicture::~PaintedPicture() = default;

QPaintDevice& PaintedPicture::Device() {
    if (svg_) return *svg_;
    if (pdf_) return *pdf_;
    return image_;
}

bool PaintedPicture::Write(const std::string& path, std::string& error) {
    if (format_ == PictureFormat::png &&
        !(layout_.palette ? Palettised(image_) : image_).save(&bytes_, "PNG")) {
        error = "cannot encode the image";
        return false;
    }
    pdf_.reset();  // writes its last bytes when destroyed
    svg_.reset();
    // Closed only once both writers are gone, since they write into it.
    bytes_.close();
    SafeFile file;
    const QByteArray& bytes = bytes_.data();
    // The chain stops at the first step that fails, and the file's own message is passed on.
    if (!file.Open(path) || !file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
        !file.Commit()) {
        error = file.Error();
        return false;
    }
    return true;
}
