// A frame: recorded, compared with what the buffer holds and what the surface shows, drawn box
// by box in the whole frame's order (black, the overlay, the bubbles in slot order), attached,
// damaged.
#include "wayland/frame.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "picture/glint_art.h"
#include "picture/scale.h"
#include "picture/texts.h"
#include "wayland/raster.h"

namespace {

constexpr char overlayPattern[] = "DejaVu Sans:bold";  // the system font's weight

const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer* buffer) { ReleaseBuffer(*static_cast<OutputFrame*>(data), buffer); },
};

PixelTarget TargetOf(OutputFrame& f, ShmBuffer& b) {
    return {b.pixels, f.width, f.height, f.width};
}

// The next frame's record: the world's, or nothing for a black output. The texts are laid out
// from the world's top-left corner, where the primary's frame has them.
void Record(OutputFrame& f, const FrameSource& s) {
    if (s.world == nullptr) {
        f.next = FrameRecord{};
        return;
    }
    RecordFrame(f.next, *s.world, s.view, GlintSize{glintArtWidth, glintArtHeight}, s.texts && f.font.count > 0);
    if (f.next.overlayOn) {
        const std::int32_t x = ToPhysical(-s.view.originX, s.view.dpi);
        const std::int32_t y = ToPhysical(-s.view.originY, s.view.dpi);
        f.next.textArea = {x, y, x + f.width, y + f.height};
    }
}

// The overlay's box as this front end's font sets it, within the frame.
PixelBox MeasureOverlay(OutputFrame& f, const FrameRecord& r) {
    if (!r.overlayOn) return {};
    PixelTarget none{};
    const PixelBox b = TextLines(none, f.font, r.overlayText, r.textArea.left, r.textArea.top, 0, {}, false);
    return ClipToFrame(b.left, b.top, b.right, b.bottom, f.width, f.height);
}

// One box of the frame as the whole frame has it: black, the overlay, the bubbles over it.
void DrawBox(OutputFrame& f, PixelTarget& t, const FrameRecord& r, const PixelBox& box, std::int32_t factor) {
    FillBlack(t, box);
    if (r.overlayOn && Meet(box, r.overlayBox)) {
        TextLines(t, f.font, r.overlayText, r.textArea.left, r.textArea.top, PixelOf(overlayColour), box, true);
    }
    for (const BubbleDrawing& d : r.bubbles) {
        if (!Meet(d.box, box)) continue;
        if (d.outline) DrawOutline(t, d.left, d.top, d.right, d.bottom, PixelOf(d.colour), factor, box);
        if (d.glint) {
            StampGlint(t, &glintArtRows[0][0], glintArtWidth + 1, glintArtWidth, glintArtHeight, d.glintX, d.glintY,
                       d.glintWidth, d.glintHeight, factor, box);
        }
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
        b.buffer = nullptr;
        b.pixels = nullptr;
        b.held = false;
        b.known = false;
    }
    if (f.pool != nullptr) wl_shm_pool_destroy(f.pool);
    if (f.memory != nullptr) munmap(f.memory, f.size);
    if (f.fd >= 0) close(f.fd);
    f.pool = nullptr;
    f.memory = nullptr;
    f.fd = -1;
    f.size = 0;
}

void Damage(wl_surface* surface, const PixelBox& d) {
    wl_surface_damage_buffer(surface, d.left, d.top, d.right - d.left, d.bottom - d.top);
}

// An area's boxes as damage, in the fewer, larger boxes that cost the compositor less.
void DamageArea(OutputFrame& f, wl_surface* surface, const ChangedArea& a) {
    const int n = GatherCopyBoxes(a, f.sent);
    for (int i = 0; i < n; ++i) Damage(surface, f.sent[i]);
}

}  // namespace

bool LayOutFrame(OutputFrame& f, wl_shm* shm, std::int32_t width, std::int32_t height) {
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    if (f.pool != nullptr && width == f.width && height == f.height) return true;
    FreeBuffers(f);
    f.width = width;
    f.height = height;
    f.shownKnown = false;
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
    }
    return true;
}

void CloseFrame(OutputFrame& f) {
    FreeBuffers(f);
    f.width = f.height = 0;
    f.shownKnown = false;
}

bool FitFrameFont(OutputFrame& f, std::int32_t dpi) {
    if (f.fontDpi == dpi && f.font.count > 0) return true;
    f.fontDpi = dpi;
    // Texts in another size: nothing drawn before can be trusted.
    f.shownKnown = false;
    for (ShmBuffer& b : f.buffers) b.known = false;
    return OpenGlyphFont(f.font, overlayPattern, ToPhysical(overlayPixelSize, dpi));
}

FrameResult AttachFrame(OutputFrame& f, wl_surface* surface, const FrameSource& source) {
    ShmBuffer* b = FreeBuffer(f);
    if (b == nullptr) return FrameResult::noBuffer;
    Record(f, source);
    // Where the buffer must be brought to the next frame, and where the surface shows another.
    const bool repairPart = b->known && GatherChangedArea(f.repair, b->record, f.next, f.width, f.height);
    const bool damagePart = f.shownKnown && GatherChangedArea(f.damage, f.shown, f.next, f.width, f.height);
    if (damagePart && NothingChanged(f.damage)) return FrameResult::unchanged;
    // A changed overlay is measured in this front end's font; its new box joins the areas.
    if (f.next.overlayOn && (!repairPart || f.repair.overlayChanged || (damagePart && f.damage.overlayChanged))) {
        f.next.overlayBox = MeasureOverlay(f, f.next);
    }
    if (repairPart && f.repair.overlayChanged) AddChangedBox(f.repair, f.next.overlayBox);
    if (damagePart && f.damage.overlayChanged) AddChangedBox(f.damage, f.next.overlayBox);

    PixelTarget t = TargetOf(f, *b);
    const std::int32_t factor = WholeScale(source.view.dpi);
    const PixelBox whole{0, 0, f.width, f.height};
    if (repairPart) {
        for (int i = 0; i < f.repair.count; ++i) DrawBox(f, t, f.next, f.repair.boxes[i], factor);
    } else {
        DrawBox(f, t, f.next, whole, factor);
    }
    b->record = f.next;
    b->known = true;
    b->held = true;
    f.shown = f.next;
    f.shownKnown = true;
    wl_surface_attach(surface, b->buffer, 0, 0);
    if (!damagePart || !repairPart) {
        Damage(surface, whole);
    } else {
        // The surface changed where the frames differ, and the buffer where it was repaired.
        DamageArea(f, surface, f.damage);
        DamageArea(f, surface, f.repair);
    }
    ++f.framesCommitted;
    return FrameResult::attached;
}

void ReleaseBuffer(OutputFrame& f, wl_buffer* buffer) {
    for (ShmBuffer& b : f.buffers) {
        if (b.buffer == buffer) b.held = false;
    }
}
