// The fonts of the preview caption and the test overlay at a window's DPI, made once and kept
// by the caller.
#pragma once

#include <windows.h>

#include <cstdint>

inline constexpr wchar_t captionFace[] = L"Comic Sans MS";

// The caption's is the system's GUI font in the caption's face; the overlay's is the DC's own
// font, the system font, made anew only at a DPI other than the system's (null otherwise: the
// DC's own serves). Null when GDI refuses.
HFONT MakeCaptionFont(std::int32_t dpi);
HFONT MakeOverlayFont(HDC dc, std::int32_t dpi);
