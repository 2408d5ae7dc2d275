#pragma once

#include <QImage>
#include <QSaveFile>
#include <QString>

#include <memory>

#include "cli/options.h"

class QPaintDevice;
class QPdfWriter;
class QSvgGenerator;

// One picture file being drawn: a paint device over a file that is written
// under a temporary name in the same folder and renamed when complete.
// The device is in pixels of the client area, one unit a pixel.
class PictureFile {
public:
    PictureFile(const QString& path, PictureFormat format, int width, int height);
    ~PictureFile();

    // nullptr when the file could not be opened; Error() says why.
    QPaintDevice* Device() const { return device_; }

    // Writes out what was drawn (the painter must have ended) and renames
    // the file into place. False with Error() set on failure.
    bool Commit();
    QString Error() const { return error_; }

private:
    PictureFormat format_;
    QSaveFile file_;
    QImage image_;
    std::unique_ptr<QSvgGenerator> svg_;
    std::unique_ptr<QPdfWriter> pdf_;
    QPaintDevice* device_ = nullptr;
    QString error_;
};
