/* A window for the tests to hand to plovatky with -window-id: made, resized and destroyed on
 * command, as a settings program's preview would be. Prints the window's id, then "ok" after
 * each command read from stdin: "resize W H", "destroy", "delete ID" (sends WM_DELETE_WINDOW
 * to window ID), "quit". */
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
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.background_pixel = BlackPixel(d, DefaultScreen(d));
    a.override_redirect = True; /* placed where asked, with or without a window manager */
    Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, (unsigned)atoi(argv[1]), (unsigned)atoi(argv[2]), 0,
                             CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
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
