// The mirrored frame: the source's kept bitmap copied box by box into the mirror's window,
// shifted so that the source's frame sits in the middle.
#include "render/mirror_frame.h"

#include <algorithm>

#include "picture/pixel_box.h"

namespace {

// Where the source's frame origin lies in the mirror's window.
struct Shift {
    std::int32_t x;
    std::int32_t y;
};

Shift Centre(const Surface& mirror, const Surface& source) {
    // Halved towards zero on both sides alike, so the middle part of a larger frame shows.
    return {(mirror.viewWidth - source.frameWidth) / 2, (mirror.viewHeight - source.frameHeight) / 2};
}

// Copies source frame box b, shifted, as far as it lies in the mirror's window.
void CopyBox(HDC dc, const Surface& mirror, const Surface& source, Shift shift, const PixelBox& b) {
    const PixelBox to = ClipToFrame(std::int64_t{b.left} + shift.x, std::int64_t{b.top} + shift.y,
                                    std::int64_t{b.right} + shift.x, std::int64_t{b.bottom} + shift.y,
                                    mirror.viewWidth, mirror.viewHeight);
    if (to.Empty()) return;
    BitBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, source.memoryDC, to.left - shift.x,
           to.top - shift.y, SRCCOPY);
}

// The mirror's pixels outside the source's frame, black.
void BlackenMargins(const Surface& mirror, const PixelBox& frame) {
    const HDC dc = mirror.windowDC;
    const std::int32_t w = mirror.viewWidth, h = mirror.viewHeight;
    if (frame.Empty()) {
        PatBlt(dc, 0, 0, w, h, BLACKNESS);
        return;
    }
    PatBlt(dc, 0, 0, w, frame.top, BLACKNESS);
    PatBlt(dc, 0, frame.bottom, w, h - frame.bottom, BLACKNESS);
    PatBlt(dc, 0, frame.top, frame.left, frame.bottom - frame.top, BLACKNESS);
    PatBlt(dc, frame.right, frame.top, w - frame.right, frame.bottom - frame.top, BLACKNESS);
}

bool SourceHasFrame(const Surface& source) {
    return source.memoryDC != nullptr && source.frameBitmap != nullptr && source.shownValid;
}

}  // namespace

void MirrorFrame(Surface& mirror, const Surface& source) {
    if (mirror.windowDC == nullptr || !SourceHasFrame(source)) return;
    const Shift shift = Centre(mirror, source);
    const PixelBox whole{0, 0, source.frameWidth, source.frameHeight};
    if (mirror.wholeFrameNext || !mirror.shownValid || source.lastFrameWhole) {
        const PixelBox frame =
            ClipToFrame(std::int64_t{shift.x}, std::int64_t{shift.y}, std::int64_t{shift.x} + source.frameWidth,
                        std::int64_t{shift.y} + source.frameHeight, mirror.viewWidth, mirror.viewHeight);
        BlackenMargins(mirror, frame);
        CopyBox(mirror.windowDC, mirror, source, shift, whole);
    } else {
        for (int i = 0; i < source.changedBoxCount; ++i) {
            CopyBox(mirror.windowDC, mirror, source, shift, source.changedBoxes[i]);
        }
    }
    mirror.shownValid = true;
    mirror.wholeFrameNext = false;
}

void CopyMirroredFrame(const Surface& mirror, const Surface& source, HDC dc, const RECT& area) {
    if (!SourceHasFrame(source)) return;
    const Shift shift = Centre(mirror, source);
    const PixelBox wanted = ClipToFrame(std::int64_t{area.left} - shift.x, std::int64_t{area.top} - shift.y,
                                        std::int64_t{area.right} - shift.x, std::int64_t{area.bottom} - shift.y,
                                        source.frameWidth, source.frameHeight);
    if (wanted.Empty()) return;
    CopyBox(dc, mirror, source, shift, wanted);
}
