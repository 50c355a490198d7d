// The glint's art as the build made it from res/art/glint.txt: the tests' own copy of its rows,
// the world's glint size, and the black top-left pixel that is all the preview draws.
#include "picture/glint_art.h"

#include <cstring>

#include <gtest/gtest.h>

#include "expected_glint.h"

namespace {

TEST(GlintArtTest, RowsAreTheArtFilesPixels) {
    ASSERT_EQ(glintArtWidth, testsupport::glintWidth);
    ASSERT_EQ(glintArtHeight, testsupport::glintHeight);
    for (int y = 0; y < glintArtHeight; ++y) {
        SCOPED_TRACE(y);
        EXPECT_STREQ(glintArtRows[y], testsupport::glintRows[y]);
        EXPECT_EQ(std::strlen(glintArtRows[y]), static_cast<std::size_t>(glintArtWidth));
    }
    EXPECT_EQ(glintArtRows[0][0], '.') << "the preview's one pixel of the glint is black";
}

}  // namespace
