#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pictures/axes.h"
#include "pictures/svg_canvas.h"
#include "io/safe_file.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/picture_writer.h"

// One picture of the client area being drawn, one unit a pixel. An image or
// a PDF is drawn in memory (its size does not grow with the paving) and
// written when complete; an SVG is written as it is drawn. Either way the
// file goes through a SafeFile: nothing is left under the final name, or a
// temporary one, unless Commit succeeds.
class PictureFile {
public:
    // `width` × `height` is the client area; with margins, the picture has
    // them around it on a white ground.
    PictureFile(const std::string& path, PictureFormat format, int width, int height,
                std::optional<Margins> margins = std::nullopt);
    ~PictureFile();

    // Gets ready to draw: for SVG, creates the file. False with Error() set.
    bool Begin();
    PixelCanvas& Canvas();

    // Writes out what was drawn, with `decoration` over it if given, and
    // renames the file into place. False with Error() set on failure.
    bool Commit(const Decoration* decoration = nullptr);
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    PictureFormat format_;
    int width_;
    int height_;
    std::optional<Margins> margins_;
    SafeFile file_;                        // the SVG's, written as it is drawn
    std::optional<PaintedPicture> picture_;  // an image's or a PDF's, drawn in memory
    std::optional<PainterCanvas> painter_;
    std::optional<SvgCanvas> svg_;
    std::string error_;
};
