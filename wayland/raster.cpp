// Outlines by the ellipse's equation, column by column where it runs flat and row by row where
// it runs steep, so a curve has no gaps and the work is bounded by the clip box, however large
// the ellipse.
#include "wayland/raster.h"

#include <algorithm>
#include <cmath>

namespace {

struct Clip {
    std::int64_t left, top, right, bottom;  // right and bottom exclusive
};

Clip ClipOf(const PixelTarget& t, const PixelBox& box) {
    const PixelBox b = WithinTarget(t, box);
    return {b.left, b.top, b.right, b.bottom};
}

void Plot(PixelTarget& t, const Clip& c, std::int64_t x, std::int64_t y, std::uint32_t pixel) {
    if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return;
    t.pixels[y * t.stride + x] = pixel;
}

// The nearest pixel of a point of the lower right quarter: a half rounds toward the centre, as
// X's arcs pick their pixels.
std::int64_t Nearest(double v) {
    return static_cast<std::int64_t>(std::ceil(v - 0.5));
}

std::int64_t NearestOutward(double v) {
    return static_cast<std::int64_t>(std::floor(v + 0.5));
}

// The four mirror images of a point of the lower right quarter, as X draws an arc symmetric.
struct Mirror {
    std::int64_t sumX, sumY;  // x0 + (x0 + w), y0 + (y0 + h)
};

void Plot4(PixelTarget& t, const Clip& c, const Mirror& m, std::int64_t x, std::int64_t y, std::uint32_t pixel) {
    Plot(t, c, x, y, pixel);
    Plot(t, c, m.sumX - x, y, pixel);
    Plot(t, c, x, m.sumY - y, pixel);
    Plot(t, c, m.sumX - x, m.sumY - y, pixel);
}

// The lower right quarter's coordinates from..to (of one axis) whose pixel or its mirror image
// falls within [low, high]: at most two runs, so a huge ellipse costs no more than the clip.
struct Runs {
    std::int64_t from[2], to[2];
};

Runs QuarterRuns(std::int64_t from, std::int64_t to, std::int64_t low, std::int64_t high, std::int64_t sum) {
    return {{std::max(from, low), std::max(from, sum - high)}, {std::min(to, high), std::min(to, sum - low)}};
}

// The one-pixel outline of the ellipse through the pixel centres x0..x0+w and y0..y0+h: the
// lower right quarter worked out, column by column where it runs flat and row by row where it
// runs steep, each run a pixel past the point of slope 1 so that they meet without a gap; the
// other quarters are its mirror images.
void ThinEllipse(PixelTarget& t, const Clip& c, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h,
                 std::uint32_t pixel) {
    // X draws nothing for an arc of no size.
    if (w == 0 && h == 0) return;
    const Mirror m{2 * x0 + w, 2 * y0 + h};
    if (w == 0 || h == 0) {
        // A line: the ellipse has collapsed onto one axis.
        for (std::int64_t y = std::max(y0, c.top); y <= std::min(y0 + h, c.bottom - 1); ++y) {
            for (std::int64_t x = std::max(x0, c.left); x <= std::min(x0 + w, c.right - 1); ++x) Plot(t, c, x, y, pixel);
        }
        return;
    }
    const double a = w / 2.0, b = h / 2.0;
    const double cx = x0 + a, cy = y0 + b;
    const double flatX = a * a / std::sqrt(a * a + b * b) + 1;
    const double steepY = b * b / std::sqrt(a * a + b * b) + 1;
    const std::int64_t midX = static_cast<std::int64_t>(std::ceil(cx)), midY = static_cast<std::int64_t>(std::ceil(cy));
    const Runs columns = QuarterRuns(midX, std::min<std::int64_t>(x0 + w, static_cast<std::int64_t>(std::floor(cx + flatX))),
                                     c.left, c.right - 1, m.sumX);
    for (int r = 0; r < 2; ++r) {
        for (std::int64_t x = columns.from[r]; x <= columns.to[r]; ++x) {
            const double u = std::min(1.0, (x - cx) / a);
            Plot4(t, c, m, x, Nearest(cy + b * std::sqrt(std::max(0.0, 1.0 - u * u))), pixel);
        }
    }
    const Runs rows = QuarterRuns(midY, std::min<std::int64_t>(y0 + h, static_cast<std::int64_t>(std::floor(cy + steepY))),
                                  c.top, c.bottom - 1, m.sumY);
    for (int r = 0; r < 2; ++r) {
        for (std::int64_t y = rows.from[r]; y <= rows.to[r]; ++y) {
            const double v = std::min(1.0, (y - cy) / b);
            Plot4(t, c, m, NearestOutward(cx + a * std::sqrt(std::max(0.0, 1.0 - v * v))), y, pixel);
        }
    }
}

// Whether the pixel centre (x, y) lies within the ellipse of centre (cx, cy) and half-axes a, b.
bool Inside(double x, double y, double cx, double cy, double a, double b) {
    if (a <= 0 || b <= 0) return false;
    const double u = (x - cx) / a, v = (y - cy) / b;
    return u * u + v * v <= 1.0;
}

// A wide outline: the pixels between the ellipse grown by half the pen and shrunk by the rest.
void WideEllipse(PixelTarget& t, const Clip& c, std::int64_t x0, std::int64_t y0, std::int64_t w, std::int64_t h,
                 std::int32_t pen, std::uint32_t pixel) {
    const double a = w / 2.0, b = h / 2.0;
    const double cx = x0 + a, cy = y0 + b;
    const double grow = pen / 2.0;
    const std::int64_t left = std::max<std::int64_t>(c.left, static_cast<std::int64_t>(std::floor(cx - a - grow)));
    const std::int64_t right = std::min<std::int64_t>(c.right - 1, static_cast<std::int64_t>(std::ceil(cx + a + grow)));
    const std::int64_t top = std::max<std::int64_t>(c.top, static_cast<std::int64_t>(std::floor(cy - b - grow)));
    const std::int64_t bottom = std::min<std::int64_t>(c.bottom - 1, static_cast<std::int64_t>(std::ceil(cy + b + grow)));
    for (std::int64_t y = top; y <= bottom; ++y) {
        for (std::int64_t x = left; x <= right; ++x) {
            if (Inside(x, y, cx, cy, a + grow, b + grow) && !Inside(x, y, cx, cy, a - grow, b - grow)) {
                Plot(t, c, x, y, pixel);
            }
        }
    }
}

}  // namespace

PixelBox WithinTarget(const PixelTarget& t, const PixelBox& box) {
    return ClipToFrame(box.left, box.top, box.right, box.bottom, t.width, t.height);
}

void FillBlack(PixelTarget& t, const PixelBox& box) {
    const PixelBox b = WithinTarget(t, box);
    for (std::int32_t y = b.top; y < b.bottom; ++y) {
        std::fill(t.pixels + std::int64_t{y} * t.stride + b.left, t.pixels + std::int64_t{y} * t.stride + b.right, 0u);
    }
}

void DrawOutline(PixelTarget& t, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                 std::uint32_t pixel, std::int32_t penWidth, const PixelBox& clip) {
    const Clip c = ClipOf(t, clip);
    if (c.left >= c.right || c.top >= c.bottom) return;
    const std::int64_t x0 = std::min(left, right), y0 = std::min(top, bottom);
    const std::int64_t w = std::int64_t{std::max(left, right)} - x0 - 1;
    const std::int64_t h = std::int64_t{std::max(top, bottom)} - y0 - 1;
    // An empty rectangle draws nothing, as X draws no arc of negative size.
    if (w < 0 || h < 0) return;
    if (penWidth <= 1) {
        ThinEllipse(t, c, x0, y0, w, h, pixel);
    } else {
        WideEllipse(t, c, x0, y0, w, h, penWidth, pixel);
    }
}

void StampGlint(PixelTarget& t, const char* art, std::int32_t rowStride, std::int32_t artWidth, std::int32_t artHeight,
                std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t factor,
                const PixelBox& clip) {
    const PixelBox within = WithinTarget(t, clip);
    const PixelBox b = ClipToFrame(std::max<std::int64_t>(x, within.left), std::max<std::int64_t>(y, within.top),
                                   std::min<std::int64_t>(std::int64_t{x} + width, within.right),
                                   std::min<std::int64_t>(std::int64_t{y} + height, within.bottom), t.width, t.height);
    if (b.Empty() || factor <= 0) return;
    for (std::int32_t py = b.top; py < b.bottom; ++py) {
        const std::int64_t artY = (std::int64_t{py} - y) / factor;
        const char* row = art + artY * rowStride;
        std::uint32_t* line = t.pixels + std::int64_t{py} * t.stride;
        for (std::int32_t px = b.left; px < b.right; ++px) {
            const std::int64_t artX = (std::int64_t{px} - x) / factor;
            line[px] = artY < artHeight && artX < artWidth && row[artX] == 'X' ? 0xFFFFFFu : 0u;
        }
    }
}
