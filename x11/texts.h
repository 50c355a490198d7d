// The texts over the black field: the preview's caption, the test overlay and the frame
// rate, drawn with Xft into a layer that holds nothing else (black with the texts on it).
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>

#include "sim/world.h"

inline constexpr char captionText[] = "Spořič - plovatky";
// Room for the overlay text; the longest it can be, whatever the counters hold, is 417
// characters with the terminator.
inline constexpr std::size_t overlayTextSize = 800;
inline constexpr std::size_t fpsTextSize = 32;
constexpr int textBoxCount = 3;  // caption, overlay, frame rate

struct Texts {
    Display* display = nullptr;
    XftDraw* draw = nullptr;  // on the layer pixmap
    XftFont* captionFont = nullptr;
    XftFont* overlayFont = nullptr;
    XftColor captionColour{}, overlayColour{}, fpsColour{};
    Visual* visual = nullptr;
    Colormap colormap = 0;
    int width = 0, height = 0;  // the window's size, in which the texts are laid out
    // What the layer shows now, and where.
    bool captionOn = false;
    char overlay[overlayTextSize] = {};
    char fps[fpsTextSize] = {};
    XRectangle boxes[textBoxCount] = {};
};

// Fonts and colours for the run; fonts chosen by fontconfig among those that hold every
// Czech letter. False when no font can be opened.
bool OpenTexts(Texts& t, Display* d, Visual* visual, Colormap colormap);
void CloseTexts(Texts& t);

// A new layer (after the window took another size): the texts are drawn onto it afresh.
void AttachTextLayer(Texts& t, Pixmap layer, int width, int height);

// Brings the layer to the texts of this frame. When they changed, the boxes that changed
// (where texts were and where they are now) go into changed, at most 2 * textBoxCount;
// returns how many. fps is null when the frame rate is not shown.
int UpdateTexts(Texts& t, Pixmap layer, GC blackGc, const sim::World& w, const char* fps, XRectangle* changed);

// Whether the layer holds any text, or is all black.
bool TextsShown(const Texts& t);

// The test overlay's four lines, as the Windows program formats them.
int FormatTestOverlay(const sim::World& w, char* out, std::size_t size);
