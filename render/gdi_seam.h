// The few GDI calls of the renderer whose failure or count a test must control.
// They point at the real functions; a test may swap in wrappers that count or fail.
#pragma once

#include <windows.h>

struct GdiSeam {
    decltype(&::CreateCompatibleBitmap) createCompatibleBitmap;
    decltype(&::LoadBitmapA) loadBitmapA;
    decltype(&::CreateFontIndirectA) createFontIndirectA;
    decltype(&::DeleteObject) deleteObject;
    decltype(&::DeleteDC) deleteDC;
};

// The real GDI functions.
constexpr GdiSeam realGdi{
    &::CreateCompatibleBitmap, &::LoadBitmapA, &::CreateFontIndirectA, &::DeleteObject, &::DeleteDC,
};

// What the renderer calls; equal to realGdi unless a test has replaced an entry.
extern GdiSeam gdiSeam;
