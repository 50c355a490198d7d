// The record of a frame: which texts it shows with which words, which slots it draws, and when
// two frames' texts set the same pixels.
#include "picture/frame_record.h"

#include <cstring>

#include <gtest/gtest.h>

#include "sim/world.h"

// Named: the tests are compiled as one file.
namespace recordtest {

constexpr FrameView fullView{0, 0, 1024, 768, 96};
constexpr GlintSize art{13, 12};

sim::World World() {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    w.glintOffset = 10;
    w.glintWidth = 13;
    w.glintHeight = 12;
    for (int k = 0; k < sim::slotCount; ++k) {
        sim::Bubble& b = w.bubbles[k];
        b.left = 20 * k;
        b.top = 10 * k;
        b.right = b.left + 50;
        b.bottom = b.top + 50;
        b.colour = 0x010203 * (k + 1);
        b.lastOverlap = k;
    }
    return w;
}

TEST(RecordFrameTest, TextsFollowTheirFlagsWhereTheyAreTheFrames) {
    struct Case {
        const char* name;
        bool textsShown;
        std::int32_t captionOn, overlayOn;
        bool wantCaption, wantOverlay;
    };
    const Case cases[] = {
        {"none", true, 0, 0, false, false},
        {"the caption", true, 1, 0, true, false},
        {"the overlay", true, 0, 1, false, true},
        {"both", true, 1, 1, true, true},
        {"both, in a window whose texts are another's", false, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w = World();
        w.captionOn = c.captionOn;
        w.testOverlayOn = c.overlayOn;
        FrameRecord f;
        // What a front end left in the record of an earlier frame goes.
        std::strcpy(f.overlayText, "stale");
        f.textArea = f.captionBox = f.overlayBox = PixelBox{1, 2, 3, 4};
        RecordFrame(f, w, fullView, art, c.textsShown);
        EXPECT_EQ(f.captionOn, c.wantCaption);
        EXPECT_EQ(f.overlayOn, c.wantOverlay);
        char want[overlayTextSize] = "";
        if (c.wantOverlay) FormatTestOverlay(w, want, sizeof want);
        EXPECT_STREQ(f.overlayText, want);
        EXPECT_EQ(f.textArea, PixelBox{});
        EXPECT_EQ(f.captionBox, PixelBox{});
        EXPECT_EQ(f.overlayBox, PixelBox{});
    }
}

TEST(RecordFrameTest, DrawsTheSlotsInPlayOnly) {
    struct Case {
        std::int32_t spawnedCount;
        int drawn;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {3, 3}, {31, 31}, {32, 32}, {40, 32}, {-1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnedCount);
        sim::World w = World();
        w.spawnedCount = c.spawnedCount;
        FrameRecord f;
        RecordFrame(f, w, fullView, art, true);
        for (int k = 0; k < sim::slotCount; ++k) {
            SCOPED_TRACE(k);
            const BubbleDrawing want = k < c.drawn ? DescribeBubble(w.bubbles[k], w, art, fullView) : BubbleDrawing{};
            EXPECT_EQ(f.bubbles[k], want);
        }
    }
}

TEST(RecordFrameTest, SameTextsSetTheSamePixels) {
    FrameRecord base;
    base.captionOn = true;
    base.overlayOn = true;
    base.textArea = PixelBox{0, 0, 150, 110};
    std::strcpy(base.overlayText, "Test:\n00:");
    struct Case {
        const char* name;
        void (*change)(FrameRecord&);
        bool sameCaption, sameOverlay;
    };
    const Case cases[] = {
        {"unchanged", [](FrameRecord&) {}, true, true},
        {"the caption off", [](FrameRecord& f) { f.captionOn = false; }, false, true},
        {"the overlay off", [](FrameRecord& f) { f.overlayOn = false; }, true, false},
        {"other counters", [](FrameRecord& f) { std::strcpy(f.overlayText, "Test:\n01:"); }, true, false},
        {"a larger window", [](FrameRecord& f) { f.textArea.right = 152; }, false, false},
        {"measured boxes do not count", [](FrameRecord& f) { f.captionBox = f.overlayBox = {1, 1, 9, 9}; }, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRecord other = base;
        c.change(other);
        EXPECT_EQ(SameCaption(base, other), c.sameCaption);
        EXPECT_EQ(SameOverlay(base, other), c.sameOverlay);
    }
    // Texts that are off are the same wherever they would be laid out and whatever they would say.
    FrameRecord off = base, offElsewhere = base;
    off.captionOn = offElsewhere.captionOn = false;
    off.overlayOn = offElsewhere.overlayOn = false;
    offElsewhere.textArea = PixelBox{};
    std::strcpy(offElsewhere.overlayText, "");
    EXPECT_TRUE(SameCaption(off, offElsewhere));
    EXPECT_TRUE(SameOverlay(off, offElsewhere));
}

}  // namespace recordtest
