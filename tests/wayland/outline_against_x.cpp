// Draws every circle with diameters 1..130 as the Wayland program outlines it and as X's
// XDrawArc does on the display in $DISPLAY, and prints the diameters whose pixels differ, one
// line each: "DIAMETER DIFFERING X_PIXELS".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "wayland/raster.h"

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return 2;
    constexpr int size = 160, origin = 5, largest = 130;
    const Pixmap p = XCreatePixmap(d, DefaultRootWindow(d), size, size, DefaultDepth(d, DefaultScreen(d)));
    const GC gc = XCreateGC(d, p, 0, nullptr);
    std::vector<std::uint32_t> pixels(size * size);
    for (int diameter = 1; diameter <= largest; ++diameter) {
        XSetForeground(d, gc, 0);
        XFillRectangle(d, p, gc, 0, 0, size, size);
        XSetForeground(d, gc, 0xFFFFFF);
        // As the X11 program draws a bubble: one pixel less than across.
        XDrawArc(d, p, gc, origin, origin, diameter - 1, diameter - 1, 0, 360 * 64);
        XImage* image = XGetImage(d, p, 0, 0, size, size, AllPlanes, ZPixmap);
        std::fill(pixels.begin(), pixels.end(), 0u);
        PixelTarget t{pixels.data(), size, size, size};
        DrawOutline(t, origin, origin, origin + diameter, origin + diameter, 0xFFFFFF, 1, PixelBox{0, 0, size, size});
        int differing = 0, lit = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool byX = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
                lit += byX ? 1 : 0;
                differing += byX != (pixels[y * size + x] != 0) ? 1 : 0;
            }
        }
        XDestroyImage(image);
        if (differing != 0) std::printf("%d %d %d\n", diameter, differing, lit);
    }
    XCloseDisplay(d);
    return 0;
}
