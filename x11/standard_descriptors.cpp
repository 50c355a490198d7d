// Closed standard descriptors opened on /dev/null at start.
#include "x11/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

void KeepStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened > 2) close(opened);
    }
}
