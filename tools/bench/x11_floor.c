/* The floor of the X11 program's benchmark: a window of the given size that, every 50 ms,
 * fills a pixmap of its size black and copies all of it to the window, as a saver that draws
 * each frame whole would. Runs for the given seconds.
 *   x11-floor WIDTH HEIGHT SECONDS */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int main(int argc, char **argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: x11-floor WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    unsigned width = (unsigned)atoi(argv[1]), height = (unsigned)atoi(argv[2]);
    long long end = NowMs() + 1000LL * atoi(argv[3]);
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) return 1;
    int screen = DefaultScreen(d);
    Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, 0, BlackPixel(d, screen));
    XMapWindow(d, w);
    Pixmap frame = XCreatePixmap(d, w, width, height, (unsigned)DefaultDepth(d, screen));
    GC gc = XCreateGC(d, w, 0, NULL);
    XSetGraphicsExposures(d, gc, False);
    XSetForeground(d, gc, BlackPixel(d, screen));
    long long next = NowMs();
    while (NowMs() < end) {
        XFillRectangle(d, frame, gc, 0, 0, width, height);
        XCopyArea(d, frame, w, gc, 0, 0, width, height, 0, 0);
        XFlush(d);
        next += 50;
        long long wait = next - NowMs();
        if (wait > 0) poll(NULL, 0, (int)wait);
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
    XCloseDisplay(d);
    return 0;
}
