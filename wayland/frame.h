// The frames of one output: a few shared-memory buffers, each knowing the frame record it
// holds, so a frame is drawn into a free buffer only where that buffer differs from it, and the
// surface is damaged only where the frame differs from the one it shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/bubble_drawing.h"
#include "picture/changed_area.h"
#include "picture/frame_record.h"
#include "picture/pixel_box.h"
#include "sim/world.h"
#include "wayland/glyphs.h"

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;

constexpr int buffersPerOutput = 3;

struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    bool held = false;   // the compositor holds it: not to be drawn into until it lets go
    bool known = false;  // record tells what it holds; a new buffer's pixels are unknown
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
    bool shownKnown = false;
    FrameRecord next;     // the frame being made
    ChangedArea repair;   // where the buffer drawn into differs from it
    ChangedArea damage;   // where the frame the surface shows differs from it
    PixelBox sent[changedBoxesMax];  // an area's boxes gathered for the damage requests
    GlyphFont font;
    std::int32_t fontDpi = 0;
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
