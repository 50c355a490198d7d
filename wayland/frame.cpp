// A frame: described, compared with what the buffer holds and what the surface shows, drawn
// box by box (black, the overlay, the bubbles in slot order), attached, damaged, committed.
#include "wayland/frame.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "wayland/glint_art.h"
#include "wayland/raster.h"

namespace {

constexpr std::uint32_t overlayPixel = 0xA0A0A0;  // grey, as the Windows overlay
constexpr char overlayPattern[] = "DejaVu Sans:bold";
constexpr std::int32_t overlayPixelSize = 13;  // the system font's height at 96 DPI

const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer* buffer) { ReleaseBuffer(*static_cast<OutputFrame*>(data), buffer); },
};

bool Intersect(const PixelBox& a, const PixelBox& b) {
    return !a.Empty() && !b.Empty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void AddBox(PixelBox* boxes, int& n, const PixelBox& b) {
    if (!b.Empty()) boxes[n++] = b;
}

// Where from and to differ, into boxes (at most maxChangedBoxes); the whole frame when from
// is unknown.
int GatherChanges(const FrameRecord& from, const FrameRecord& to, std::int32_t width, std::int32_t height,
                  PixelBox* boxes) {
    if (!from.valid) {
        boxes[0] = {0, 0, width, height};
        return width > 0 && height > 0 ? 1 : 0;
    }
    int n = 0;
    for (int k = 0; k < sim::slotCount; ++k) {
        const BubbleDrawing& was = from.slots[k];
        const BubbleDrawing& is = to.slots[k];
        if (was == is) continue;
        // A bubble moves a pixel a tick: where it was and where it is make one box.
        if (Intersect(was.box, is.box)) {
            boxes[n++] = Union(was.box, is.box);
            continue;
        }
        AddBox(boxes, n, was.box);
        AddBox(boxes, n, is.box);
    }
    if (std::strcmp(from.overlay, to.overlay) != 0 || !(from.overlayBox == to.overlayBox)) {
        AddBox(boxes, n, from.overlayBox);
        AddBox(boxes, n, to.overlayBox);
    }
    return n;
}

PixelTarget TargetOf(OutputFrame& f, ShmBuffer& b) {
    return {b.pixels, f.width, f.height, f.width};
}

void DrawBox(OutputFrame& f, PixelTarget& t, const FrameRecord& r, const PixelBox& box, std::int32_t pen,
             std::int32_t factor) {
    FillBlack(t, box);
    if (r.overlay[0] != '\0' && Intersect(box, r.overlayBox)) {
        TextLines(t, f.font, r.overlay, r.overlayX, r.overlayY, overlayPixel, box, true);
    }
    for (const BubbleDrawing& d : r.slots) {
        if (!Intersect(d.box, box)) continue;
        if (d.outline) DrawOutline(t, d.left, d.top, d.right, d.bottom, PixelOf(d.colour), pen, box);
        if (d.glint) {
            StampGlint(t, &glintArtRows[0][0], glintArtColumns + 1, glintArtColumns, glintArtRowCount, d.glintX,
                       d.glintY, d.glintWidth, d.glintHeight, factor, box);
        }
    }
}

void Describe(OutputFrame& f, const FrameSource& s, FrameRecord& r) {
    r.valid = true;
    for (BubbleDrawing& d : r.slots) d = BubbleDrawing{};
    r.overlay[0] = '\0';
    r.overlayBox = {};
    if (s.world == nullptr) return;
    const sim::World& w = *s.world;
    const int drawn = sim::DrawnSlotCount(w);
    for (int k = 0; k < drawn; ++k) {
        r.slots[k] = DescribeBubble(w.bubbles[k], w, GlintSize{glintArtColumns, glintArtRowCount}, s.view);
    }
    if (s.texts && w.testOverlayOn == 1 && f.font.count > 0) {
        FormatTestOverlay(w, r.overlay, sizeof r.overlay);
        // At the world's top-left corner, where the primary's frame has it.
        r.overlayX = ToPhysical(-s.view.originX, s.view.dpi);
        r.overlayY = ToPhysical(-s.view.originY, s.view.dpi);
        PixelTarget none{};
        const PixelBox b = TextLines(none, f.font, r.overlay, r.overlayX, r.overlayY, 0, {}, false);
        r.overlayBox = ClipToFrame(b.left, b.top, b.right, b.bottom, f.width, f.height);
    }
}

ShmBuffer* FreeBuffer(OutputFrame& f) {
    for (ShmBuffer& b : f.buffers) {
        if (!b.held && b.buffer != nullptr) return &b;
    }
    return nullptr;
}

void FreeBuffers(OutputFrame& f) {
    for (ShmBuffer& b : f.buffers) {
        if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
        b = ShmBuffer{};
    }
    if (f.pool != nullptr) wl_shm_pool_destroy(f.pool);
    if (f.memory != nullptr) munmap(f.memory, f.size);
    if (f.fd >= 0) close(f.fd);
    f.pool = nullptr;
    f.memory = nullptr;
    f.fd = -1;
    f.size = 0;
}

}  // namespace

int FormatTestOverlay(const sim::World& w, char* out, std::size_t size) {
    const auto& b = w.bubbles;
    return std::snprintf(
        out, size,
        "Test:\n%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n"
        "%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:%.2d:\n%.3d:%.5d:",
        b[0].lastOverlap, b[1].lastOverlap, b[2].lastOverlap, b[3].lastOverlap, b[4].lastOverlap, b[5].lastOverlap,
        b[6].lastOverlap, b[7].lastOverlap, b[8].lastOverlap, b[9].lastOverlap, b[10].lastOverlap,
        b[11].lastOverlap, b[12].lastOverlap, b[13].lastOverlap, b[14].lastOverlap, b[15].lastOverlap,
        b[16].lastOverlap, b[17].lastOverlap, b[18].lastOverlap, b[19].lastOverlap, b[20].lastOverlap,
        b[21].lastOverlap, b[22].lastOverlap, b[23].lastOverlap, b[24].lastOverlap, b[25].lastOverlap,
        b[26].lastOverlap, b[27].lastOverlap, b[28].lastOverlap, b[29].lastOverlap, b[30].lastOverlap,
        b[31].lastOverlap, w.stuckCount, static_cast<int>(w.elapsedMinutes));
}

bool LayOutFrame(OutputFrame& f, wl_shm* shm, std::int32_t width, std::int32_t height) {
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (f.pool != nullptr && width == f.width && height == f.height) return true;
    FreeBuffers(f);
    f.width = width;
    f.height = height;
    f.shown.valid = false;
    const std::size_t one = std::size_t(width) * height * 4;
    f.size = one * buffersPerOutput;
    f.fd = memfd_create("plovatky-wayland", MFD_CLOEXEC);
    if (f.fd < 0 || ftruncate(f.fd, static_cast<off_t>(f.size)) != 0) return false;
    f.memory = mmap(nullptr, f.size, PROT_READ | PROT_WRITE, MAP_SHARED, f.fd, 0);
    if (f.memory == MAP_FAILED) {
        f.memory = nullptr;
        return false;
    }
    f.pool = wl_shm_create_pool(shm, f.fd, static_cast<std::int32_t>(f.size));
    for (int i = 0; i < buffersPerOutput; ++i) {
        ShmBuffer& b = f.buffers[i];
        b.pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(f.memory) + one * i);
        b.buffer = wl_shm_pool_create_buffer(f.pool, static_cast<std::int32_t>(one * i), width, height, width * 4,
                                             WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &bufferListener, &f);
        b.record.valid = false;
    }
    return true;
}

void CloseFrame(OutputFrame& f) {
    FreeBuffers(f);
    f.width = f.height = 0;
    f.shown.valid = false;
}

bool FitFrameFont(OutputFrame& f, std::int32_t dpi) {
    if (f.fontDpi == dpi && f.font.count > 0) return true;
    f.fontDpi = dpi;
    f.shown.valid = false;
    for (ShmBuffer& b : f.buffers) b.record.valid = false;
    return OpenGlyphFont(f.font, overlayPattern, ToPhysical(overlayPixelSize, dpi));
}

FrameResult AttachFrame(OutputFrame& f, wl_surface* surface, const FrameSource& source) {
    ShmBuffer* b = FreeBuffer(f);
    if (b == nullptr) return FrameResult::noBuffer;
    Describe(f, source, f.next);
    // The buffer is brought to the new frame where it differs from it; the surface is damaged
    // where the new frame differs from the one it shows, and where the buffer was repaired.
    f.drawnCount = GatherChanges(b->record, f.next, f.width, f.height, f.drawn);
    const int shownChanges = GatherChanges(f.shown, f.next, f.width, f.height, f.damaged);
    if (f.drawnCount == 0 && shownChanges == 0 && f.shown.valid) return FrameResult::unchanged;
    std::memcpy(f.damaged + shownChanges, f.drawn, sizeof(PixelBox) * f.drawnCount);
    f.damagedCount = shownChanges + f.drawnCount;
    PixelTarget t = TargetOf(f, *b);
    const std::int32_t dpi = source.view.dpi;
    for (int i = 0; i < f.drawnCount; ++i) DrawBox(f, t, f.next, f.drawn[i], WholeScale(dpi), WholeScale(dpi));
    b->record = f.next;
    f.shown = f.next;
    b->held = true;
    wl_surface_attach(surface, b->buffer, 0, 0);
    for (int i = 0; i < f.damagedCount; ++i) {
        const PixelBox& d = f.damaged[i];
        wl_surface_damage_buffer(surface, d.left, d.top, d.right - d.left, d.bottom - d.top);
    }
    ++f.framesCommitted;
    return FrameResult::attached;
}

void ReleaseBuffer(OutputFrame& f, wl_buffer* buffer) {
    for (ShmBuffer& b : f.buffers) {
        if (b.buffer == buffer) b.held = false;
    }
}
