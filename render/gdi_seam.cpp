// The renderer's GDI calls, the real functions unless a test replaces them.
#include "render/gdi_seam.h"

const GdiSeam realGdi{
    &::CreateCompatibleBitmap, &::CreateCompatibleDC, &::CreateRectRgn, &::LoadBitmapA,
    &::CreateFontIndirectA,    &::DeleteObject,       &::DeleteDC,
};

GdiSeam gdiSeam = realGdi;
