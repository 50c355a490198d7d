// The renderer's GDI calls, the real functions unless a test replaces them.
#include "render/gdi_seam.h"

const GdiSeam realGdi{
    &::CreateCompatibleBitmap, &::CreateCompatibleDC, &::CreateRectRgn, &::LoadBitmapW,
    &::CreateFontIndirectW,    &::DeleteObject,       &::DeleteDC,
};

GdiSeam gdiSeam = realGdi;
