// The program's snprintf through the system's own msvcrt formatter. mingw's C99 formatter,
// with its floating-point conversions, would be a fifth of the program file, and the program
// prints only integers. Linked in place of __mingw_vsnprintf (see CMakeLists.txt); keeps its
// C99 results: the full length is returned, and a cut text still ends in a terminator.
#include <cstdarg>
#include <cstddef>
#include <cstdio>

extern "C" int __cdecl __wrap___mingw_vsnprintf(char* out, std::size_t size, const char* format,
                                                 va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int written = size > 0 ? _vsnprintf(out, size, format, arguments) : -1;
    int length = written;
    if (written < 0 || static_cast<std::size_t>(written) >= size) {
        length = _vscprintf(format, copy);
        if (size > 0) out[size - 1] = '\0';
    }
    va_end(copy);
    return length;
}
