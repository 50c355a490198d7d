// The changed area between the frame shown and the next: which boxes it gathers from two
// records, when it declines for the whole frame, and the fewer boxes of the copies.
#include "picture/changed_area.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

// Named: the tests are compiled as one file.
namespace changetest {

// Checks the steps from two frame records to the boxes that must be redrawn and copied. Shown
// gives the old record, and each case alters a copy of it whose text boxes are cleared;
// GatherChangedArea then compares the two, fills the area and carries the boxes of unchanged texts
// into the new record, or returns false when the whole frame should be drawn. The later tests
// cover the area by itself: adding boxes, asking whether a box touches it, and joining near boxes
// into fewer copies.
constexpr std::int32_t frameWidth = 1024;
constexpr std::int32_t frameHeight = 768;

// The box starts 2 before the circle and ends 3 past it, so Bubble(100, 100, 50) covers 98 to 153
// both ways. The expected boxes below rest on these margins.
BubbleDrawing Bubble(std::int32_t left, std::int32_t top, std::int32_t side) {
    BubbleDrawing d;
    d.outline = true;
    d.left = left;
    d.top = top;
    d.right = left + side;
    d.bottom = top + side;
    d.colour = 0x00FF00;
    d.box = PixelBox{left - 2, top - 2, left + side + 3, top + side + 3};
    return d;
}

// The frame shown: two bubbles, the overlay at the top-left, the window the frame's size.
FrameRecord Shown() {
    FrameRecord f;
    f.overlayOn = true;
    f.textArea = PixelBox{0, 0, frameWidth, frameHeight};
    std::strcpy(f.overlayText, "Test:\n00:");
    f.overlayBox = PixelBox{0, 0, 300, 60};
    f.bubbles[0] = Bubble(100, 100, 50);
    f.bubbles[1] = Bubble(600, 400, 50);
    return f;
}

// The next frame as it comes from the world: the texts' boxes not yet measured.
FrameRecord Unmeasured(FrameRecord f) {
    f.captionBox = PixelBox{};
    f.overlayBox = PixelBox{};
    return f;
}

std::vector<PixelBox> Boxes(const ChangedArea& a) {
    return std::vector<PixelBox>(a.boxes, a.boxes + a.count);
}

// The boxes are compared as a list, so their order counts: the overlay's comes before a bubble's,
// and a bubble's old place before its new one. When gathered is false, the fields after it are not
// looked at.
struct Case {
    const char* name;
    void (*change)(FrameRecord& next);
    bool gathered;  // false: the whole frame is simpler
    std::vector<PixelBox> boxes;
    bool overlayChanged;
    std::vector<int> bubblesChanged;
};

TEST(GatherChangedAreaTest, BoxesOfWhatDiffers) {
    // The bubble moved a step goes from 98,98,153,153 to 99,97,154,152, and the box around both is
    // 98,97,154,153. The last case adds up to 2 * 1024 * 200 = 409600 pixels, above half the
    // frame's 786432, which is 393216.
    const Case cases[] = {
        {"nothing", [](FrameRecord&) {}, true, {}, false, {}},
        {"a bubble moved a step: one box around both places", [](FrameRecord& f) { f.bubbles[0] = Bubble(101, 99, 50); },
         true, {{98, 97, 154, 153}}, false, {0}},
        {"a bubble only changed its colour", [](FrameRecord& f) { f.bubbles[1].colour = 0xFFFFFF; }, true,
         {{598, 398, 653, 453}}, false, {1}},
        {"a bubble far from where it was: two boxes", [](FrameRecord& f) { f.bubbles[0] = Bubble(800, 600, 50); },
         true, {{98, 98, 153, 153}, {798, 598, 853, 653}}, false, {0}},
        {"a bubble left the frame", [](FrameRecord& f) { f.bubbles[1] = BubbleDrawing{}; }, true,
         {{598, 398, 653, 453}}, false, {1}},
        {"a bubble spawned", [](FrameRecord& f) { f.bubbles[2] = Bubble(0, 0, 50); }, true, {{-2, -2, 53, 53}}, false,
         {2}},
        {"the counters changed: the old text's box", [](FrameRecord& f) { std::strcpy(f.overlayText, "Test:\n01:"); },
         true, {{0, 0, 300, 60}}, true, {}},
        {"the overlay went off", [](FrameRecord& f) { f.overlayOn = false; }, true, {{0, 0, 300, 60}}, true, {}},
        {"the overlay and a bubble", [](FrameRecord& f) {
             f.overlayOn = false;
             f.bubbles[1] = Bubble(600, 401, 50);
         },
         true, {{0, 0, 300, 60}, {598, 398, 653, 454}}, true, {1}},
        {"the caption came on", [](FrameRecord& f) { f.captionOn = true; }, false, {}, false, {}},
        {"the window took another size: the overlay is laid out anew", [](FrameRecord& f) { f.textArea.bottom = 700; },
         true, {{0, 0, 300, 60}}, true, {}},
        {"the window took another size under the caption", [](FrameRecord& f) {
             f.captionOn = true;
             f.textArea.bottom = 700;
         },
         false, {}, false, {}},
        {"more than half the frame", [](FrameRecord& f) {
             f.bubbles[0].box = PixelBox{0, 0, 1024, 200};
             f.bubbles[1].box = PixelBox{0, 300, 1024, 500};
         },
         false, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameRecord shown = Shown();
        // The text boxes start out empty here, so the check at the end of the loop can tell that
        // the gathering itself filled in those of unchanged texts.
        FrameRecord next = Unmeasured(shown);
        c.change(next);
        ChangedArea a;
        a.count = 5;  // what an earlier frame left
        const bool gathered = GatherChangedArea(a, shown, next, frameWidth, frameHeight);
        EXPECT_EQ(gathered, c.gathered);
        if (!gathered) continue;
        EXPECT_EQ(Boxes(a), c.boxes);
        EXPECT_EQ(a.overlayChanged, c.overlayChanged);
        EXPECT_EQ(NothingChanged(a), c.boxes.empty() && !c.overlayChanged);
        // Going over every slot also catches one that is marked without having changed.
        for (int k = 0; k < sim::slotCount; ++k) {
            const bool want = std::find(c.bubblesChanged.begin(), c.bubblesChanged.end(), k) != c.bubblesChanged.end();
            EXPECT_EQ(a.bubbleChanged[k], want) << "slot " << k;
        }
        // A text that stayed keeps its box; a changed one is measured anew when it is drawn.
        EXPECT_EQ(next.overlayBox, c.overlayChanged ? PixelBox{} : shown.overlayBox);
        EXPECT_EQ(next.captionBox, shown.captionBox);
    }
}

TEST(GatherChangedAreaTest, HalfTheFrameIsStillAPart) {
    // With all else empty, a box of 1024 by 384 is exactly half the frame, 393216 pixels, and is
    // accepted; one row more adds 1024 pixels and tips it over.
    const FrameRecord shown = Unmeasured(FrameRecord{});
    FrameRecord next = shown;
    next.bubbles[0].outline = true;
    next.bubbles[0].box = PixelBox{0, 0, frameWidth, frameHeight / 2};
    ChangedArea a;
    EXPECT_TRUE(GatherChangedArea(a, shown, next, frameWidth, frameHeight));
    next.bubbles[0].box.bottom += 1;
    EXPECT_FALSE(GatherChangedArea(a, shown, next, frameWidth, frameHeight));
}

TEST(ChangedAreaTest, AddAndTouch) {
    ChangedArea a;
    AddChangedBox(a, PixelBox{10, 10, 20, 20});
    AddChangedBox(a, PixelBox{});
    AddChangedBox(a, PixelBox{50, 50, 50, 60});
    ASSERT_EQ(a.count, 1) << "empty boxes do not join";
    struct Case {
        const char* name;
        PixelBox box;
        bool touches;
    };
    // Right and bottom are exclusive: the box beside it begins at column 20, where the one from 10
    // to 20 has already ended, so they share no pixel.
    const Case cases[] = {
        {"within", {12, 12, 14, 14}, true},
        {"overlapping a corner", {19, 19, 30, 30}, true},
        {"beside it", {20, 10, 30, 20}, false},
        {"empty, inside it", {15, 15, 15, 15}, false},
        {"far away", {500, 500, 600, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TouchesChangedArea(a, c.box), c.touches);
    }
    // One box is in already, so these run well past the room; the count has to stop at the limit,
    // or the boxes would be written beyond the array.
    for (int i = 0; i < 2 * changedBoxesMax; ++i) AddChangedBox(a, PixelBox{i, 0, i + 1, 1});
    EXPECT_EQ(a.count, changedBoxesMax) << "no more boxes than there is room for";
}

TEST(ChangedAreaTest, CopyBoxesJoinNeighboursAndCoverTheArea) {
    struct Case {
        const char* name;
        std::vector<PixelBox> area;
        std::vector<PixelBox> copies;
    };
    // The close pair joins into 100 * 50 = 5000 pixels against 4900 apart, while joining the far
    // pair would copy 550 * 550 = 302500 instead of 5000. In the last case the third box lies 1
    // pixel from each of the others, so a box that has grown must be tried again against those
    // gathered earlier.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {{5, 5, 60, 60}}, {{5, 5, 60, 60}}},
        {"far apart: two copies", {{0, 0, 50, 50}, {500, 500, 550, 550}}, {{0, 0, 50, 50}, {500, 500, 550, 550}}},
        {"close: one copy", {{0, 0, 50, 50}, {52, 0, 100, 50}}, {{0, 0, 100, 50}}},
        {"overlapping: one copy", {{0, 0, 50, 50}, {10, 10, 60, 60}}, {{0, 0, 60, 60}}},
        {"a joined box reaches one gathered before",
         {{0, 0, 40, 40}, {200, 0, 240, 40}, {41, 0, 199, 40}}, {{0, 0, 240, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangedArea a;
        for (const PixelBox& b : c.area) AddChangedBox(a, b);
        // Has room for as many copies as the area can hold boxes, for the case that none of them
        // join.
        PixelBox copies[changedBoxesMax];
        const int n = GatherCopyBoxes(a, copies);
        EXPECT_EQ(std::vector<PixelBox>(copies, copies + n), c.copies);
    }
}

// Over many moving bubbles, every box of the area lies within a copy.
TEST(ChangedAreaTest, CopiesHoldEveryChangedBox) {
    FrameRecord shown, next;
    // Each bubble moves 1 down and -1, 0 or 1 sideways, so every slot yields a box. Slots in a row
    // mostly lie 31 right and 17 down of each other, less than a box's 45, so they overlap and the
    // count of copies below can fall.
    for (int k = 0; k < sim::slotCount; ++k) {
        shown.bubbles[k] = Bubble(31 * k % 970, 17 * k % 710, 40);
        next.bubbles[k] = Bubble(31 * k % 970 + (k % 3) - 1, 17 * k % 710 + 1, 40);
    }
    ChangedArea a;
    ASSERT_TRUE(GatherChangedArea(a, shown, next, frameWidth, frameHeight));
    PixelBox copies[changedBoxesMax];
    const int n = GatherCopyBoxes(a, copies);
    EXPECT_LT(n, a.count) << "neighbours go in one copy";
    for (int i = 0; i < a.count; ++i) {
        const PixelBox& b = a.boxes[i];
        // A box must lie wholly within a single copy; being covered by several together does not
        // pass.
        bool held = false;
        for (int j = 0; j < n; ++j) {
            held = held || (copies[j].left <= b.left && copies[j].top <= b.top && b.right <= copies[j].right &&
                            b.bottom <= copies[j].bottom);
        }
        EXPECT_TRUE(held) << "box " << i;
    }
}

}  // namespace changetest
