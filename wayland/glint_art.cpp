// INTERIM, until the shared picture holds the art's rows: the glint's rows as the X11 build
// makes them from res/art/glint.txt.
#include "wayland/glint_art.h"

const char glintArtRows[glintArtRowCount][glintArtColumns + 1] = {
#include "glint_rows.inc"
};
