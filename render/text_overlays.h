// The preview caption and the test overlay drawn with GDI into the frame, before the bubbles.
// Their words, colours and sizes are in picture/texts.h, their fonts in render/text_fonts.h.
#pragma once

#include <windows.h>

#include "picture/texts.h"

// Both draw into dc (the frame's memory DC) laid out in the given rectangle, the window's
// client area, in the given font or, when it is null, the DC's own; an empty rectangle shows
// nothing. The overlay text is ASCII, as FormatTestOverlay makes it. The DC keeps its own font.
void DrawCaption(HDC dc, RECT layout, HFONT font);
void DrawTestOverlayText(HDC dc, const char* text, RECT layout, HFONT font);
