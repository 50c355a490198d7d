/* Preloaded into the program by the tests: counts the calls of malloc, calloc and realloc
 * and writes the count to the file in $PLOVATKY_ALLOCATIONS when the process exits. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern void *__libc_malloc(size_t);
extern void *__libc_calloc(size_t, size_t);
extern void *__libc_realloc(void *, size_t);

static unsigned long count;

void *malloc(size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_malloc(n);
}

void *calloc(size_t a, size_t b) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_calloc(a, b);
}

void *realloc(void *p, size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_realloc(p, n);
}

__attribute__((destructor)) static void Report(void) {
    const char *path = getenv("PLOVATKY_ALLOCATIONS");
    if (path == NULL) return;
    char text[32];
    int n = snprintf(text, sizeof text, "%lu\n", count);
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (write(fd, text, (size_t)n) != n) { /* the test then finds no number */ }
        close(fd);
    }
}
