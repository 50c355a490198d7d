// The preview caption and the test overlay, drawn into the frame before the bubbles.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "sim/world.h"

// The preview's title line.
inline constexpr wchar_t captionText[] = L"Spořič - plovatky";
inline constexpr wchar_t captionFace[] = L"Comic Sans MS";
inline constexpr unsigned long captionColour = 0xA0FFFF;  // pale yellow, 0x00BBGGRR
inline constexpr unsigned long overlayColour = 0xA0A0A0;  // grey

// Room for the overlay text; the longest it can be, whatever the counters hold, is 417
// characters with the terminator.
inline constexpr std::size_t overlayTextSize = 800;
inline constexpr std::size_t overlayTextLongest = 417;

// The texts' fonts at a window's DPI, made once and kept by the caller. The caption's is the
// system's GUI font in the caption's face; the overlay's is the DC's own font, the system
// font, made anew only at a DPI other than the system's (null otherwise: the DC's own serves).
// Null when GDI refuses.
HFONT MakeCaptionFont(std::int32_t dpi);
HFONT MakeOverlayFont(HDC dc, std::int32_t dpi);

// Both draw into dc (the frame's memory DC) laid out in the given rectangle, the window's
// client area, in the given font or, when it is null, the DC's own; an empty rectangle shows
// nothing. The overlay text is ASCII, as formatted below. The DC keeps its own font.
void DrawCaption(HDC dc, RECT layout, HFONT font);
void DrawTestOverlayText(HDC dc, const char* text, RECT layout, HFONT font);

// Formats the four lines of the test overlay for a world; returns the length written
// (without the terminator), as snprintf does.
int FormatTestOverlay(const sim::World& w, char* out, std::size_t size);
