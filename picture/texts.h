// The two texts a frame may show over its black field, before the bubbles: the preview's
// caption and the test overlay of counters. Their words, colours and sizes; each front end
// lays them out and draws them in fonts of its platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/world.h"

// The preview's title line, at the bottom centre of the window. In UTF-16, the form both
// Windows' text functions and Xft's 16-bit ones take.
inline constexpr char16_t captionText[] = u"Spořič - plovatky";

// 0x00BBGGRR, as the world's colours.
inline constexpr sim::COLORREF captionColour = 0xA0FFFF;  // pale yellow
inline constexpr sim::COLORREF overlayColour = 0xA0A0A0;  // grey

// Letter sizes at 96 DPI, in pixels: the caption's is the system's GUI font's height (a LOGFONT's
// negative lfHeight, fontconfig's pixelsize); the overlay is in the system font, whose
// letters are this size.
inline constexpr std::int32_t captionPixelSize = 11;
inline constexpr std::int32_t overlayPixelSize = 13;

// Room for the overlay text; the longest it can be, whatever the counters hold, is 417
// characters with the terminator.
inline constexpr std::size_t overlayTextSize = 800;
inline constexpr std::size_t overlayTextLongest = 417;

// Formats the four lines of the test overlay for a world, in ASCII, lines ending in a line feed
// but the last: "Test:", the slots' last overlaps 0 to 15 and 16 to 31, the stuck count and the
// minutes. Returns the length written (without the terminator), as snprintf does.
int FormatTestOverlay(const sim::World& w, char* out, std::size_t size);
