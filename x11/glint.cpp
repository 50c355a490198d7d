// The glint's pixmap, drawn once from the art's rows: 'X' white, every other pixel black.
#include "x11/glint.h"

#include "picture/glint_art.h"

Pixmap MakeGlintPixmap(Display* d, Drawable like, int depth, const PixelFormat& f) {
    const Pixmap p = XCreatePixmap(d, like, glintArtWidth, glintArtHeight, static_cast<unsigned>(depth));
    const GC gc = XCreateGC(d, p, 0, nullptr);
    XSetForeground(d, gc, PixelOf(f, 0x000000));
    XFillRectangle(d, p, gc, 0, 0, glintArtWidth, glintArtHeight);
    XSetForeground(d, gc, PixelOf(f, 0xFFFFFF));
    for (int y = 0; y < glintArtHeight; ++y) {
        for (int x = 0; x < glintArtWidth; ++x) {
            if (glintArtRows[y][x] == 'X') XDrawPoint(d, p, gc, x, y);
        }
    }
    XFreeGC(d, gc);
    return p;
}
