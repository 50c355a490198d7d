/* A window for the tests to hand to plovatky with -window-id: made, resized and destroyed on
 * command, as a settings program's preview would be. Prints the window's id, then "ok" after
 * each command read from stdin: "resize W H", "destroy", "delete ID" (sends WM_DELETE_WINDOW
 * to window ID), "alpha" (prints how many of the window's pixels are not fully opaque, before
 * "ok"), "quit".
 *   x11-test-window WIDTH HEIGHT [X Y [KIND]]   KIND: "plain" (the default), "argb" (a 32-bit
 *   visual with an alpha channel, as under a compositor) or "inputonly" */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void SendDelete(Display *d, Window w) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
}

/* Pixels whose bits outside the colour masks are not all set: under a compositor, not opaque. */
static long CountTranslucent(Display *d, Window w) {
    XWindowAttributes wa;
    XGetWindowAttributes(d, w, &wa);
    XImage *image = XGetImage(d, w, 0, 0, (unsigned)wa.width, (unsigned)wa.height, AllPlanes, ZPixmap);
    if (image == NULL) return -1;
    const unsigned long colours = image->red_mask | image->green_mask | image->blue_mask;
    const unsigned long all = wa.depth >= 32 ? 0xFFFFFFFFul : (1ul << wa.depth) - 1;
    const unsigned long alpha = all & ~colours;
    long count = 0;
    for (int y = 0; y < wa.height; ++y) {
        for (int x = 0; x < wa.width; ++x) {
            if ((XGetPixel(image, x, y) & alpha) != alpha) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: x11-test-window WIDTH HEIGHT [X Y]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "x11-test-window: no display\n");
        return 1;
    }
    int x = argc > 4 ? atoi(argv[3]) : 0, y = argc > 4 ? atoi(argv[4]) : 0;
    const char *kind = argc > 5 ? argv[5] : "plain";
    unsigned width0 = (unsigned)atoi(argv[1]), height0 = (unsigned)atoi(argv[2]);
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.override_redirect = True; /* placed where asked, with or without a window manager */
    Window w;
    if (strcmp(kind, "inputonly") == 0) {
        w = XCreateWindow(d, DefaultRootWindow(d), x, y, width0, height0, 0, 0, InputOnly, CopyFromParent,
                          CWOverrideRedirect, &a);
    } else if (strcmp(kind, "argb") == 0) {
        XVisualInfo vi;
        if (!XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &vi)) {
            fprintf(stderr, "x11-test-window: no 32-bit visual\n");
            return 1;
        }
        a.colormap = XCreateColormap(d, DefaultRootWindow(d), vi.visual, AllocNone);
        a.background_pixel = 0; /* transparent black: only what is drawn is opaque */
        a.border_pixel = 0;
        w = XCreateWindow(d, DefaultRootWindow(d), x, y, width0, height0, 0, 32, InputOutput, vi.visual,
                          CWBackPixel | CWBorderPixel | CWColormap | CWOverrideRedirect, &a);
    } else {
        a.background_pixel = BlackPixel(d, DefaultScreen(d));
        w = XCreateWindow(d, DefaultRootWindow(d), x, y, width0, height0, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
    }
    XMapWindow(d, w);
    XSync(d, False);
    printf("0x%lx\n", w);
    fflush(stdout);
    char line[256];
    while (fgets(line, sizeof line, stdin) != NULL) {
        unsigned width, height;
        unsigned long other;
        if (sscanf(line, "resize %u %u", &width, &height) == 2) {
            XResizeWindow(d, w, width, height);
        } else if (strncmp(line, "destroy", 7) == 0) {
            XDestroyWindow(d, w);
        } else if (sscanf(line, "delete %lx", &other) == 1) {
            SendDelete(d, (Window)other);
        } else if (strncmp(line, "alpha", 5) == 0) {
            printf("%ld\n", CountTranslucent(d, w));
        } else if (strncmp(line, "quit", 4) == 0) {
            break;
        }
        XSync(d, False);
        printf("ok\n");
        fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
