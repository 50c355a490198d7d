// What a frame does when GDI refuses: no frame bitmap, no glint, no caption font.
#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "render/gdi_seam.h"
#include "render/render_frame.h"
#include "render/shell_handles.h"
#include "render/text_overlays.h"
#include "render_fixture.h"
#include "sim/world.h"

namespace rendertest {
namespace {

class RenderFailureTest : public RenderFixture {};

// No frame bitmap: the memory DC is deleted once and forgotten, the window keeps what it
// showed, and later frames do nothing at all.
TEST_F(RenderFailureTest, NoFrameBitmapEndsDrawingForGood) {
    struct Case {
        const char* name;
        bool goodFrameFirst;  // a frame succeeds before the failure (then the world's size changes)
    };
    const Case cases[] = {{"at the first frame", false}, {"when the size changes", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow(previewWidth, previewHeight);
        UsePreviewGlint();
        world_.captionOn = 1;
        world_.testOverlayOn = 1;
        world_.spawnedCount = 1;
        PlaceBubble(0, 30, 30, 40, RGB(255, 0, 0));
        InstallCountingSeam();
        if (c.goodFrameFirst) {
            RenderFrame(surface_, world_);
            world_.screenWidth = previewWidth - 10;
        }
        const Frame shown = Capture();
        const HDC dc = surface_.memoryDC;

        seamLog.failFrameBitmap = true;
        RenderFrame(surface_, world_);
        EXPECT_EQ(surface_.memoryDC, nullptr);
        EXPECT_EQ(std::count(seamLog.deletedDCs.begin(), seamLog.deletedDCs.end(), dc), 1);
        EXPECT_EQ(seamLog.lastDeletedDC, dc) << "the kept glint DC goes before the memory DC";
        EXPECT_EQ(GetObjectType(dc), 0u) << "the memory DC really is gone";
        EXPECT_TRUE(seamLog.alive.empty()) << "kept objects are released with it";
        EXPECT_TRUE(seamLog.strayDeletes.empty());

        // The world goes on; nothing reaches the window, nothing is made or deleted.
        seamLog.failFrameBitmap = false;
        const SeamLog before = seamLog;
        for (int i = 0; i < 5; ++i) {
            PlaceBubble(0, 30 + i, 30, 40, RGB(0, 255, 0));
            RenderFrame(surface_, world_);
        }
        EXPECT_EQ(seamLog.bitmapsMade, before.bitmapsMade);
        EXPECT_EQ(seamLog.glintsLoaded, before.glintsLoaded);
        EXPECT_EQ(seamLog.fontsMade, before.fontsMade);
        EXPECT_EQ(seamLog.objectsDeleted, before.objectsDeleted);
        EXPECT_EQ(seamLog.dcsMade, before.dcsMade);
        EXPECT_EQ(seamLog.regionsMade, before.regionsMade);
        EXPECT_EQ(seamLog.dcsDeleted, before.dcsDeleted);
        EXPECT_EQ(surface_.memoryDC, nullptr);
        const Frame after = Capture();
        int changed = 0;
        for (size_t i = 0; i < after.pixels.size(); ++i) {
            changed += after.pixels[i] != shown.pixels[i];
        }
        EXPECT_EQ(changed, 0) << "the window keeps its last frame";
        if (c.goodFrameFirst) {
            EXPECT_GT(FindColour(after, RGB(255, 0, 0)).count, 50);
        } else {
            EXPECT_EQ(FindColour(after, sentinelColour).count, previewWidth * previewHeight);
        }
        ReleaseKeptObjects(surface_);  // as the shell does at the end, harmless now
        EXPECT_EQ(seamLog.objectsDeleted, before.objectsDeleted);
        TearDown();
    }
}

// A glint that cannot be loaded is left out; the outline is drawn, and the next frame
// that can load it shows it.
TEST_F(RenderFailureTest, MissingGlintIsLeftOut) {
    OpenWindow(fullWidth, fullHeight);
    UseFullScreenGlint(50);
    world_.spawnedCount = 1;
    const COLORREF colour = RGB(255, 128, 0);
    PlaceBubble(0, 100, 100, 50, colour);
    InstallCountingSeam();
    seamLog.failGlint = true;
    const Frame without = RenderAndCapture();
    EXPECT_GT(FindColour(without, colour).count, 100);
    EXPECT_EQ(FindColour(without, colour).count, CountNonBlack(without)) << "no glint pixel";

    seamLog.failGlint = false;
    const Frame with = RenderAndCapture();
    EXPECT_TRUE(GlintAt(with, 110, 110));
    EXPECT_EQ(seamLog.glintsLoaded, 1);
}

// A caption font that cannot be made: the caption comes in the DC's own font and the
// DC's font is left as it was.
TEST_F(RenderFailureTest, MissingCaptionFontLeavesTheDcFont) {
    OpenWindow(previewWidth, previewHeight);
    UsePreviewGlint();
    world_.captionOn = 1;
    InstallCountingSeam();
    seamLog.failFont = true;
    const HGDIOBJ font = GetCurrentObject(surface_.memoryDC, OBJ_FONT);
    const Frame f = RenderAndCapture();
    EXPECT_EQ(GetCurrentObject(surface_.memoryDC, OBJ_FONT), font);
    const Box yellow = FindColour(f, captionColour);
    EXPECT_GT(yellow.count, 30);
    EXPECT_GT(yellow.minY, previewHeight / 2);
    EXPECT_TRUE(seamLog.strayDeletes.empty()) << "no deletion of a font that was never made";
    EXPECT_EQ(seamLog.objectsDeleted, 0);
}

}  // namespace
}  // namespace rendertest
