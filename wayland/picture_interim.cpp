// INTERIM: see picture_interim.h.
#include "wayland/picture_interim.h"

#include <algorithm>
#include <limits>

#include "render/reach.h"
#include "sim/wrap.h"

namespace {

// Works out what one bubble needs drawn in one frame, keeping no state between calls.
// DescribeBubble moves the world's coordinates to the view's origin, scales them to physical
// pixels through ScaleRounded and clips them to the frame. Outline and glint are judged apart, so
// a drawing may have either, both or neither, and its box covers what is left.
constexpr std::int64_t outlineBoxSlack = 2;

// With a bitmap side of 32, a wanted 0 gives 32, 10 gives 10, 50 gives 32 and -5 gives 0, which
// draws no glint.
std::int32_t DrawnGlintSide(std::int32_t wanted, std::int32_t bitmapSide) {
    if (wanted == 0) return bitmapSide;
    return std::clamp(wanted, std::int32_t{0}, bitmapSide);
}

}  // namespace

// Halves round away from zero: 5 * 3 / 2 gives 8 and -5 * 3 / 2 gives -8. The 64-bit product
// cannot overflow, and the result is held to the 32-bit range. A denominator of 0 or less returns
// the value unscaled.
std::int32_t ScaleRounded(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
    if (denominator <= 0 || numerator == denominator) return value;
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    if (rounded > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (rounded < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

BubbleDrawing DescribeBubble(const sim::Bubble& slot, const sim::World& w, GlintSize glint, const FrameView& view) {
    const std::int32_t dpi = view.dpi;
    sim::Bubble b = slot;
    b.left = ToPhysical(sim::WrapSub(slot.left, view.originX), dpi);
    b.right = ToPhysical(sim::WrapSub(slot.right, view.originX), dpi);
    b.top = ToPhysical(sim::WrapSub(slot.top, view.originY), dpi);
    b.bottom = ToPhysical(sim::WrapSub(slot.bottom, view.originY), dpi);
    BubbleDrawing d;
    d.outline = OutlineCanReachFrame(b.left, b.top, b.right, b.bottom, view.width, view.height);
    if (d.outline) {
        d.left = b.left;
        d.top = b.top;
        d.right = b.right;
        d.bottom = b.bottom;
        d.colour = b.colour;
        // The edges may come swapped, hence min and max. The far sides are exclusive, hence the 1:
        // edges 10 and 50 give 8 to 53 before clipping.
        const PixelBox outlineBox = ClipToFrame(
            std::int64_t{std::min(b.left, b.right)} - outlineBoxSlack,
            std::int64_t{std::min(b.top, b.bottom)} - outlineBoxSlack,
            std::int64_t{std::max(b.left, b.right)} + outlineBoxSlack + 1,
            std::int64_t{std::max(b.top, b.bottom)} + outlineBoxSlack + 1, view.width, view.height);
        d.box = outlineBox;
        d.outline = !outlineBox.Empty();
    }
    // The offset is added before scaling, so the sum is rounded once.
    const std::int32_t x = ToPhysical(sim::WrapAdd(sim::WrapSub(slot.left, view.originX), w.glintOffset), dpi);
    const std::int32_t y = ToPhysical(sim::WrapAdd(sim::WrapSub(slot.top, view.originY), w.glintOffset), dpi);
    // The glint grows by whole steps only: at one and a half times the base dpi a side of 10
    // becomes 20, while a distance of 10 becomes 15.
    const std::int32_t factor = WholeScale(dpi);
    const std::int32_t width = DrawnGlintSide(w.glintWidth, glint.width) * factor;
    const std::int32_t height = DrawnGlintSide(w.glintHeight, glint.height) * factor;
    if (width > 0 && height > 0 && GlintCanReachFrame(x, y, width, height, view.width, view.height)) {
        const PixelBox glintBox = ClipToFrame(x, y, std::int64_t{x} + width, std::int64_t{y} + height, view.width,
                                              view.height);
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
