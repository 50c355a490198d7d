// What a device context shows, read back pixel by pixel.
#pragma once

#include <windows.h>

#include <vector>

namespace testsupport {

// The top-left width x height pixels of source as COLORREFs, row by row from the top;
// empty when the read-back bitmap cannot be made.
std::vector<COLORREF> ReadColours(HDC source, int width, int height);

}  // namespace testsupport
