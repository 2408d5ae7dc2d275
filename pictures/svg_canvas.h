#pragma once

#include <array>

#include "pictures/axes.h"
#include "io/safe_file.h"
#include "platform/pixel_canvas.h"

// Writes the fills of the pixel canvas as SVG rectangles as they are drawn,
// so that a picture of any number of boxes takes no memory. Rendered with
// crisp edges, it has exactly the pixels of the same press on an image.
//
// A fill identical to a recent one is left out when nothing drawn since
// then of another colour overlaps it: the picture stays the same, and the
// outlines of contraction passes that move no pixel are written once.
class SvgCanvas : public PixelCanvas {
public:
    // Writes the document's head to `file`: a picture of the client area
    // alone, or with `margins` around it on a white ground.
    SvgCanvas(SafeFile& file, int width, int height, const Margins* margins = nullptr);

    // Writes `after` (elements drawn over the client area) and the
    // document's end. False if any write failed.
    bool Finish(const std::string& after = {});

protected:
    bool Begin(int& width, int& height) override;
    void FillPixels(const PixelRect& area, TColor color) override;

private:
    struct Fill {
        PixelRect area;
        TColor color;
    };
    bool Redundant(const Fill& fill) const;

    SafeFile& file_;
    int width_;
    int height_;
    bool framed_;
    bool ok_ = true;
    static constexpr int recent_capacity = 16;
    std::array<Fill, recent_capacity> recent_{};  // a ring of the latest fills
    int recent_count_ = 0;
    int recent_next_ = 0;
};
