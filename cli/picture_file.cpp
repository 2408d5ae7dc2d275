/*
 * Draws one picture as PNG, SVG or PDF through a common canvas and puts it in its file. Begin sets
 * up the device, the caller draws on Canvas, and Commit adds the optional decoration, finishes the
 * encoding and commits the file. SVG goes to the file object from the start, while PNG and PDF are
 * built in memory and reach it only in Commit. A failed step returns false and leaves its reason
 * in error_.
 */
#include "cli/picture_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "cli/draw_axes.h"

namespace {

// The picture with a palette of its own colours, when it has at most 256 of
// them: the same pixels, encoded about three times as fast as 32-bit ones.
QImage Palettised(const QImage& image) {
    QVector<QRgb> colours;
    QRgb last = 0;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The top byte of an RGB32 pixel carries no colour, so it is forced to opaque;
            // otherwise equal colours could count as different.
            const QRgb c = row[x] | 0xFF000000u;
            // Runs of one colour skip the linear search through the palette.
            if (any && c == last) continue;
            any = true;
            last = c;
            if (colours.contains(c)) continue;
            // A 257th colour does not fit an 8-bit index, so the image is returned as it was.
            if (colours.size() == 256) return image;
            colours.push_back(c);
        }
    }
    return image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

PictureFile::PictureFile(const std::string& path, PictureFormat format, int width, int height,
                         std::optional<Margins> margins)
    : path_(path), format_(format), width_(width), height_(height), margins_(margins) {}

PictureFile::~PictureFile() = default;  // an uncommitted file is discarded

bool PictureFile::Begin() {
    const int total_width = margins_ ? margins_->left + width_ + margins_->right : width_;
    const int total_height = margins_ ? margins_->top + height_ + margins_->bottom : height_;
    switch (format_) {
        case PictureFormat::png:
            image_ = QImage(total_width, total_height, QImage::Format_RGB32);
            // A new QImage has uninitialised pixels, and the margins lie outside the client area.
            if (margins_) image_.fill(Qt::white);
            painter_.emplace(&image_);
            break;
        case PictureFormat::svg:
            if (!file_.Open(path_)) {
                error_ = file_.Error();
                return false;
            }
            svg_.emplace(file_, width_, height_, margins_ ? &*margins_ : nullptr);
            // Returns early because the SVG writer was given the margins itself and there is no
            // painter to shift.
            return true;
        case PictureFormat::pdf:
            pdf_bytes_.open(QIODevice::WriteOnly);
            pdf_ = std::make_unique<QPdfWriter>(&pdf_bytes_);
            // 72 dots per inch on a page of the client area's size in points:
            // one unit is one pixel, as on the other devices.
            pdf_->setResolution(72);
            pdf_->setPageLayout(QPageLayout(QPageSize(QSizeF(total_width, total_height), QPageSize::Point),
                                            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            pdf_->setTitle("sivia");
            painter_.emplace(pdf_.get());
            break;
    }
    if (margins_) {
        // Point (0, 0) of the canvas now lands at (left, top) of the picture, so callers draw
        // alike with or without margins.
        painter_->SetOrigin(QPoint(margins_->left, margins_->top));
        painter_->SetClientSize(QSize(width_, height_));
    }
    return true;
}

// Valid only after Begin has succeeded; before that neither device exists.
PixelCanvas& PictureFile::Canvas() {
    if (svg_) return *svg_;
    return *painter_;
}

bool PictureFile::Commit(const Decoration* decoration) {
    QByteArray bytes;
    if (format_ == PictureFormat::svg) {
        if (!svg_->Finish(decoration != nullptr ? SvgDecoration(*decoration) : std::string())) {
            error_ = file_.Error();
            return false;
        }
    } else {
        // Must precede End, after which the painter can no longer draw.
        if (decoration != nullptr) painter_->PaintOver([&](QPainter& painter) { PaintDecoration(painter, *decoration); });
        // The painter has to let go of its device before the image is encoded or the PDF writer
        // destroyed.
        painter_->End();
        if (format_ == PictureFormat::png) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!Palettised(image_).save(&buffer, "PNG")) {
                error_ = "cannot encode the image";
                return false;
            }
        } else {
            pdf_.reset();  // writes its last bytes when destroyed
            bytes = pdf_bytes_.data();
        }
        // Opened only now, so an encoding failure never touches the file.
        if (!file_.Open(path_) || !file_.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
            error_ = file_.Error();
            return false;
        }
    }
    if (!file_.Commit()) {
        error_ = file_.Error();
        return false;
    }
    return true;
}
