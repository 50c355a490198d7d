// A rectangle of frame pixels, right and bottom exclusive, as a front end records what it drew.
#pragma once

#include <algorithm>
#include <cstdint>

struct PixelBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    std::int64_t Area() const { return Empty() ? 0 : std::int64_t{right - left} * (bottom - top); }
    bool operator==(const PixelBox&) const = default;
};

// The box [left, right) x [top, bottom), given in 64 bits, cut to the frame [0, width) x [0, height).
inline PixelBox ClipToFrame(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                            std::int32_t width, std::int32_t height) {
    PixelBox b;
    b.left = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, width));
    b.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 0, height));
    b.right = static_cast<std::int32_t>(std::clamp<std::int64_t>(right, 0, width));
    b.bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, 0, height));
    return b.Empty() ? PixelBox{} : b;
}

// The smallest box that holds both.
inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Whether the two boxes share a pixel; an empty box meets none.
inline bool Meet(const PixelBox& a, const PixelBox& b) {
    return !a.Empty() && !b.Empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}
