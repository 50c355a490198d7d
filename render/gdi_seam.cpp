// The renderer's GDI calls, the real functions unless a test replaces them.
#include "render/gdi_seam.h"

GdiSeam gdiSeam = realGdi;
