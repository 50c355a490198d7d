// The GDI calls of the renderer whose failure or count a test must control: every object
// the renderer makes or deletes goes through here. A test may swap in wrappers that count or fail.
#pragma once

#include <windows.h>

struct GdiSeam {
    decltype(&::CreateCompatibleBitmap) createCompatibleBitmap;
    decltype(&::CreateCompatibleDC) createCompatibleDC;
    decltype(&::CreateRectRgn) createRectRgn;
    decltype(&::LoadBitmapW) loadBitmapW;
    decltype(&::CreateFontIndirectW) createFontIndirectW;
    decltype(&::DeleteObject) deleteObject;
    decltype(&::DeleteDC) deleteDC;
};

// The real GDI functions.
extern const GdiSeam realGdi;

// What the renderer calls; equal to realGdi unless a test has replaced an entry.
extern GdiSeam gdiSeam;
