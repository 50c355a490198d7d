// The frames of one output: a few shared-memory buffers, each knowing which frame it holds,
// so a frame is drawn into a free buffer only where that buffer differs from it, and only where
// it differs from the frame shown is the surface damaged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/pixel_box.h"
#include "sim/world.h"
#include "wayland/glyphs.h"
#include "wayland/picture_interim.h"

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;

constexpr int buffersPerOutput = 3;
constexpr std::size_t overlayTextSize = 800;
// Each slot's old and new box, and the overlay's.
constexpr int maxChangedBoxes = 2 * sim::slotCount + 2;

// What a frame shows: every slot drawn as described, and the test overlay's text and box.
struct FrameRecord {
    bool valid = false;  // false: unknown (a new buffer): every pixel must be drawn
    BubbleDrawing slots[sim::slotCount];
    char overlay[overlayTextSize] = {};
    std::int32_t overlayX = 0, overlayY = 0;
    PixelBox overlayBox;
};

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool held = false;  // the compositor holds it: not to be drawn into until it lets go
    FrameRecord record;
};

// What a frame of this output is drawn from: the world (null for a black output), the part and
// scale of it, and whether the test overlay belongs on it.
struct FrameSource {
    const sim::World* world = nullptr;
    FrameView view;
    bool texts = false;
};

struct OutputFrame {
    int fd = -1;
    void* memory = nullptr;
    std::size_t size = 0;
    wl_shm_pool* pool = nullptr;
    std::int32_t width = 0, height = 0;  // the buffers' size, in the output's own pixels
    ShmBuffer buffers[buffersPerOutput];
    FrameRecord shown;  // what the surface shows
    FrameRecord next;   // the frame being made
    GlyphFont font;
    std::int32_t fontDpi = 0;
    PixelBox drawn[maxChangedBoxes];
    int drawnCount = 0;
    PixelBox damaged[2 * maxChangedBoxes];
    int damagedCount = 0;
    std::int64_t framesCommitted = 0;
};

// Buffers of the given size (made anew when it changed); false when the memory cannot be had.
bool LayOutFrame(OutputFrame& f, wl_shm* shm, std::int32_t width, std::int32_t height);
void CloseFrame(OutputFrame& f);

// The overlay's font for the output's scale; false when no font can be opened.
bool FitFrameFont(OutputFrame& f, std::int32_t dpi);

enum class FrameResult {
    attached,   // a buffer is attached and damaged: the caller commits
    unchanged,  // the surface shows this frame already
    noBuffer,   // every buffer is held: the frame is left out, a later one repairs
};

// Draws the frame of source into a free buffer and attaches it to the surface, damaged where
// it changed.
FrameResult AttachFrame(OutputFrame& f, wl_surface* surface, const FrameSource& source);

// The buffer the compositor let go.
void ReleaseBuffer(OutputFrame& f, wl_buffer* buffer);

// The four lines of the test overlay, as the Windows program formats them.
int FormatTestOverlay(const sim::World& w, char* out, std::size_t size);
