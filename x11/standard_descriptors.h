// Descriptors 0 to 2 kept taken, for the Linux programs (the X11 one and the Wayland one).
#pragma once

// A descriptor 0, 1 or 2 that the caller closed would be taken by the next one opened (the
// display's connection) and the trace or a message would go into it: each closed one is
// opened on /dev/null.
void KeepStandardDescriptors();
