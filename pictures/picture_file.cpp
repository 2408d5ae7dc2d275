/*
 * Takes a picture from drawing to disk by one of two paths. Begin sets up either an SVG canvas
 * over `file_` or a painter on a picture in memory, and Canvas and Commit use whichever it made,
 * so Begin must have succeeded before them.
 */
#include "pictures/picture_file.h"

#include "pictures/draw_axes.h"

PictureFile::PictureFile(const std::string& path, PictureFormat format, int width, int height,
                         std::optional<Margins> margins)
    : path_(path), format_(format), width_(width), height_(height), margins_(margins) {}

PictureFile::~PictureFile() = default;  // an uncommitted file is discarded

bool PictureFile::Begin() {
    // With the default margins, a client area of 800 by 600 gives 72 + 800 + 230 = 1102 by 28 +
    // 600 + 62 = 690.
    const int total_width = margins_ ? margins_->left + width_ + margins_->right : width_;
    const int total_height = margins_ ? margins_->top + height_ + margins_->bottom : height_;
    if (format_ == PictureFormat::svg) {
        if (!file_.Open(path_)) {
            error_ = file_.Error();
            return false;
        }
        svg_.emplace(file_, width_, height_, margins_ ? &*margins_ : nullptr);
        return true;
    }
    // Without margins the form's face covers the whole picture.
    picture_.emplace(format_, PictureLayout{QSize(total_width, total_height), margins_.has_value(), 1,
                                            format_ == PictureFormat::png, "sivia"});
    painter_.emplace(&picture_->Device());
    if (margins_) {
        painter_->SetOrigin(QPoint(margins_->left, margins_->top));
        painter_->SetClientSize(QSize(width_, height_));
    }
    return true;
}

PixelCanvas& PictureFile::Canvas() {
    if (svg_) return *svg_;
    return *painter_;
}

bool PictureFile::Commit(const Decoration* decoration) {
    if (format_ == PictureFormat::svg) {
        // `||` stops at a failed Finish, so an incomplete document never reaches the file's
        // Commit.
        if (!svg_->Finish(decoration != nullptr ? SvgDecoration(*decoration) : std::string()) || !file_.Commit()) {
            error_ = file_.Error();
            return false;
        }
        return true;
    }
    if (decoration != nullptr) painter_->PaintOver([&](QPainter& painter) { PaintDecoration(painter, *decoration); });
    // Qt completes a PDF only when its painter ends, so this must precede Write.
    painter_->End();
    return picture_->Write(path_, error_);
}
