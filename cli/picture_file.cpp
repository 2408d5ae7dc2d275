#include "cli/picture_file.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>

PictureFile::PictureFile(const QString& path, PictureFormat format, int width, int height)
    : format_(format), file_(path) {
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        return;
    }
    switch (format) {
        case PictureFormat::png:
            image_ = QImage(width, height, QImage::Format_RGB32);
            device_ = &image_;
            break;
        case PictureFormat::svg:
            svg_ = std::make_unique<QSvgGenerator>();
            svg_->setOutputDevice(&file_);
            svg_->setSize(QSize(width, height));
            svg_->setViewBox(QRect(0, 0, width, height));
            svg_->setTitle("sivia");
            device_ = svg_.get();
            break;
        case PictureFormat::pdf:
            pdf_ = std::make_unique<QPdfWriter>(&file_);
            // 72 dots per inch on a page of the client area's size in points:
            // one unit is one pixel, as on the other devices.
            pdf_->setResolution(72);
            pdf_->setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point), QPageLayout::Portrait,
                                            QMarginsF(0, 0, 0, 0)));
            pdf_->setTitle("sivia");
            device_ = pdf_.get();
            break;
    }
}

PictureFile::~PictureFile() = default;  // an uncommitted file is discarded

bool PictureFile::Commit() {
    if (device_ == nullptr) return false;
    if (format_ == PictureFormat::png && !image_.save(&file_, "PNG")) {
        error_ = "cannot encode the image";
        file_.cancelWriting();
        return false;
    }
    svg_.reset();  // both write their last bytes when destroyed
    pdf_.reset();
    device_ = nullptr;
    if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}
