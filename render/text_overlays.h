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

// Both draw into dc (the frame's memory DC) laid out in the given rectangle, the window's
// client area; an empty rectangle shows nothing. The overlay text is ASCII, as formatted below.
// Their fonts are the system's, scaled from the system's DPI to the window's.
void DrawCaption(HDC dc, RECT layout, std::int32_t dpi = 96);
void DrawTestOverlayText(HDC dc, const char* text, RECT layout, std::int32_t dpi = 96);

// Formats the four lines of the test overlay for a world; returns the length written
// (without the terminator), as snprintf does.
int FormatTestOverlay(const sim::World& w, char* out, std::size_t size);
