// Colour to pixel through the visual's masks: no colour cells to allocate, nothing per frame.
#include "x11/pixel_format.h"

namespace {

// Maps a channel value of 0 to 255 onto the bits of its mask. An empty mask has to return first,
// because counting the trailing zeros of 0 is undefined.
unsigned long Scaled(unsigned value, unsigned long mask) {
    if (mask == 0) return 0;
    const int shift = __builtin_ctzl(mask);
    const unsigned long top = mask >> shift;  // the largest value the channel holds
    // Adding 127 rounds to the nearest step: with a five-bit channel (top 31), 128 gives (3968 +
    // 127) / 255 = 16, and 255 gives the full 31.
    return ((value * top + 127) / 255) << shift;
}

}  // namespace

PixelFormat ReadPixelFormat(const Visual* visual, int depth) {
    PixelFormat f;
    f.redMask = visual->red_mask;
    f.greenMask = visual->green_mask;
    f.blueMask = visual->blue_mask;
    const unsigned long colours = f.redMask | f.greenMask | f.blueMask;
    if (colours != 0 && depth > 0 && depth < 64) {
        // Shifting by the type's whole width is undefined, hence the separate case for a 32-bit
        // long at depth 32. Depth 32 with 24 colour bits leaves the top eight as opaque bits;
        // depth 24 leaves none.
        const unsigned long all = depth >= static_cast<int>(8 * sizeof(unsigned long)) ? ~0ul : (1ul << depth) - 1;
        f.opaqueBits = all & ~colours;
    }
    return f;
}

unsigned long PixelOf(const PixelFormat& f, sim::COLORREF colour) {
    const unsigned red = colour & 0xFF;
    const unsigned green = (colour >> 8) & 0xFF;
    const unsigned blue = (colour >> 16) & 0xFF;
    if (f.redMask == 0 || f.greenMask == 0 || f.blueMask == 0) {
        // The channel average decides: grey 128 sums to 384 and gives 1, grey 127 sums to 381 and
        // gives 0.
        return red + green + blue > 3 * 127 ? 1 : 0;
    }
    return Scaled(red, f.redMask) | Scaled(green, f.greenMask) | Scaled(blue, f.blueMask) | f.opaqueBits;
}
