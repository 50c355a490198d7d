// The texts over the black field, drawn with Xft into a layer that holds nothing else (black
// with the texts on it): the preview's caption and the test overlay as the frame's record has
// them, and the frame rate, this program's own line at the bottom left.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>

#include "picture/pixel_box.h"

inline constexpr std::size_t fpsTextSize = 32;

struct Texts {
    Display* display = nullptr;
    XftDraw* draw = nullptr;  // on the layer pixmap
    XftFont* captionFont = nullptr;
    XftFont* overlayFont = nullptr;
    XftColor captionColour{}, overlayColour{}, fpsColour{};
    Visual* visual = nullptr;
    Colormap colormap = 0;
    // The frame rate of the frame last drawn (empty when it is not shown), and the frame pixels
    // it set there.
    char fps[fpsTextSize] = {};
    PixelBox fpsBox;
};

// Fonts and colours for the run; fonts chosen by fontconfig among those that hold every
// Czech letter. False when no font can be opened.
bool OpenTexts(Texts& t, Display* d, Visual* visual, Colormap colormap);
void CloseTexts(Texts& t);

// The layer the texts are drawn into from now on (after the window took another size).
void AttachTextLayer(Texts& t, Pixmap layer);

// Each draws its text laid out in area (the window's) and returns the box of the frame pixels
// it set: the frame is the top-left frameWidth x frameHeight of the layer.
PixelBox DrawCaptionText(Texts& t, const PixelBox& area, int frameWidth, int frameHeight);
PixelBox DrawOverlayText(Texts& t, const char* text, const PixelBox& area, int frameWidth, int frameHeight);
PixelBox DrawFpsText(Texts& t, const PixelBox& area, int frameWidth, int frameHeight);

// Takes the frame rate of the next frame (null: not shown); true when it differs from the
// one shown.
bool TakeFpsText(Texts& t, const char* fps);
