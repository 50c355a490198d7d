// The geometry of one bubble's pixels: the outline's box with the rasteriser's slack, and
// the glint's box in the size actually stamped.
#include "picture/bubble_drawing.h"

#include <algorithm>

#include "picture/reach.h"
#include "picture/scale.h"
#include "sim/wrap.h"

namespace {

// A one-pixel outline keeps within its rectangle; a rasteriser may pick a pixel beside it at
// the right or bottom edge (GDI does), so the box reaches a little further. Too big a box
// costs pixels only.
constexpr std::int64_t outlineBoxSlack = 2;

// The drawn size of one axis: 0 is the whole art, as DrawStateA reads a size of 0 (the saver
// first stamped with it); no more than the art is there to copy, and a negative size stamps nothing.
std::int32_t DrawnGlintSide(std::int32_t wanted, std::int32_t bitmapSide) {
    if (wanted == 0) return bitmapSide;
    return std::clamp(wanted, std::int32_t{0}, bitmapSide);
}

}  // namespace

BubbleDrawing DescribeBubble(const sim::Bubble& slot, const sim::World& w, GlintSize glint, const FrameView& view) {
    // In the frame's coordinates; a view at the world's origin at 96 DPI leaves every value as it is.
    const std::int32_t dpi = view.dpi;
    sim::Bubble b = slot;
    b.left = ToPhysical(sim::WrapSub(slot.left, view.originX), dpi);
    b.right = ToPhysical(sim::WrapSub(slot.right, view.originX), dpi);
    b.top = ToPhysical(sim::WrapSub(slot.top, view.originY), dpi);
    b.bottom = ToPhysical(sim::WrapSub(slot.bottom, view.originY), dpi);
    const std::int32_t frameWidth = view.width;
    const std::int32_t frameHeight = view.height;

    BubbleDrawing d;
    d.outline = OutlineCanReachFrame(b.left, b.top, b.right, b.bottom, frameWidth, frameHeight);
    if (d.outline) {
        d.left = b.left;
        d.top = b.top;
        d.right = b.right;
        d.bottom = b.bottom;
        d.colour = b.colour;
        const PixelBox outlineBox = ClipToFrame(
            std::int64_t{std::min(b.left, b.right)} - outlineBoxSlack,
            std::int64_t{std::min(b.top, b.bottom)} - outlineBoxSlack,
            std::int64_t{std::max(b.left, b.right)} + outlineBoxSlack + 1,
            std::int64_t{std::max(b.top, b.bottom)} + outlineBoxSlack + 1, frameWidth, frameHeight);
        d.box = outlineBox;
        d.outline = !outlineBox.Empty();
    }

    const std::int32_t x = ToPhysical(sim::WrapAdd(sim::WrapSub(slot.left, view.originX), w.glintOffset), dpi);
    const std::int32_t y = ToPhysical(sim::WrapAdd(sim::WrapSub(slot.top, view.originY), w.glintOffset), dpi);
    const std::int32_t factor = WholeScale(dpi);
    const std::int32_t width = DrawnGlintSide(w.glintWidth, glint.width) * factor;
    const std::int32_t height = DrawnGlintSide(w.glintHeight, glint.height) * factor;
    if (width > 0 && height > 0 && GlintCanReachFrame(x, y, width, height, frameWidth, frameHeight)) {
        const PixelBox glintBox = ClipToFrame(x, y, std::int64_t{x} + width, std::int64_t{y} + height,
                                              frameWidth, frameHeight);
        if (!glintBox.Empty()) {
            d.glint = true;
            d.glintX = x;
            d.glintY = y;
            d.glintWidth = width;
            d.glintHeight = height;
            d.box = Union(d.box, glintBox);
        }
    }
    return d;
}
