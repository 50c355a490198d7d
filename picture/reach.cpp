// The geometry behind leaving out bubbles that cannot show: a one-pixel outline lies on
// its ellipse give or take the rasteriser's choice of pixels, so a small slack keeps the
// test on the safe side; only outlines far outside, or frames wholly inside a huge
// circle, are left out.
#include "picture/reach.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "picture/glint_art.h"

namespace {

// Farther than any pixel GDI picks for a one-pixel outline lies from the true ellipse.
constexpr double outlineSlack = 2.0;

// The larger side of the glint's art.
constexpr std::int64_t glintArtSide = std::max(glintArtWidth, glintArtHeight);

}  // namespace

bool OutlineCanReachFrame(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                          std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return false;  // a frame without pixels
    }
    const double x0 = std::min(left, right), x1 = std::max(left, right);
    const double y0 = std::min(top, bottom), y1 = std::max(top, bottom);
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    // The ellipse lies between the circles of its smaller and its larger half-axis.
    const double inner = std::min(rx, ry) - outlineSlack;
    const double outer = std::max(rx, ry) + outlineSlack;

    // The frame point nearest the centre beyond the outer circle: the frame is wholly outside.
    const double nx = std::clamp(cx, 0.0, double(width)) - cx;
    const double ny = std::clamp(cy, 0.0, double(height)) - cy;
    if (nx * nx + ny * ny > outer * outer) {
        return false;
    }
    // Its farthest corner within the inner circle: the frame is wholly inside.
    const double fx = std::max(std::abs(cx), std::abs(width - cx));
    const double fy = std::max(std::abs(cy), std::abs(height - cy));
    if (inner > 0 && fx * fx + fy * fy < inner * inner) {
        return false;
    }
    return true;
}

bool GlintCanReachFrame(std::int32_t x, std::int32_t y, std::int32_t glintWidth, std::int32_t glintHeight,
                        std::int32_t width, std::int32_t height) {
    // A drawn size of 0 stamps the whole bitmap; any other size at most that many pixels.
    const std::int64_t e = std::max({std::int64_t{glintArtSide}, std::abs(std::int64_t{glintWidth}),
                                     std::abs(std::int64_t{glintHeight})});
    return std::int64_t{x} + e >= 0 && std::int64_t{x} - e < width && std::int64_t{y} + e >= 0 &&
           std::int64_t{y} - e < height;
}
