// A window that shows another window's frames 1:1, centred: black around them where it is
// larger, their middle part where it is smaller.
#pragma once

#include <windows.h>

#include "render/surface.h"

// Brings the mirror's window to the source's frame as just drawn: all of it when the mirror
// shows nothing yet or the source drew its whole frame, else only the boxes the source sent
// to its own window. The mirror uses only its window and DC and the view size of its
// surface; the source's kept frame is the one copy of the pixels.
void MirrorFrame(Surface& mirror, const Surface& source);

// Copies the part of the source's last frame that falls within area of the mirror's window
// to dc, for its paint handler; the rest of area is left as the class brush painted it.
void CopyMirroredFrame(const Surface& mirror, const Surface& source, HDC dc, const RECT& area);
