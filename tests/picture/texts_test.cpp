// The texts' words and colours: the caption in UTF-16, and the test overlay's four lines of
// counters for every value the counters can hold.
#include "picture/texts.h"

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sim/world.h"

// Named: the tests are compiled as one file.
namespace textstest {

TEST(CaptionTextTest, IsUtf16) {
    // "Spořič - plovatky", code unit by code unit.
    const char16_t want[] = {0x53, 0x70, 0x6F, 0x159, 0x69, 0x10D, 0x20, 0x2D, 0x20,
                            0x70, 0x6C, 0x6F, 0x76, 0x61, 0x74, 0x6B, 0x79};
    ASSERT_EQ(std::char_traits<char16_t>::length(captionText), sizeof want / sizeof want[0]);
    for (size_t i = 0; i < sizeof want / sizeof want[0]; ++i) {
        SCOPED_TRACE("code unit " + std::to_string(i));
        EXPECT_EQ(captionText[i], want[i]);
    }
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

TEST(FormatTestOverlayTest, FourLinesOfCounters) {
    struct Case {
        const char* name;
        int (*lastOverlap)(int slot);
        std::int32_t stuckCount;
        std::uint32_t elapsedMinutes;
        std::string want;
    };
    const Case cases[] = {
        {"slot index, 7 stuck, 42 minutes", [](int k) { return k; }, 7, 42,
         "Test:\n"
         "00:01:02:03:04:05:06:07:08:09:10:11:12:13:14:15:\n"
         "16:17:18:19:20:21:22:23:24:25:26:27:28:29:30:31:\n"
         "007:00042:"},
        {"stuck count of four digits", [](int) { return 0; }, 1234, 99999,
         "Test:\n" + Repeat("00:", 16) + "\n" + Repeat("00:", 16) + "\n1234:99999:"},
        {"no minutes yet", [](int) { return 3; }, 0, 0,
         "Test:\n" + Repeat("03:", 16) + "\n" + Repeat("03:", 16) + "\n000:00000:"},
        {"large and negative counters", [](int k) { return k == 31 ? 12345 : -k; }, -7, 123456,
         "Test:\n00:-01:-02:-03:-04:-05:-06:-07:-08:-09:-10:-11:-12:-13:-14:-15:\n"
         "-16:-17:-18:-19:-20:-21:-22:-23:-24:-25:-26:-27:-28:-29:-30:12345:\n-007:123456:"},
        // The longest text there is: 416 characters. Minutes past INT_MAX print as the
        // int that %d reads.
        {"extremes", [](int) { return INT_MIN; }, INT_MIN, UINT_MAX,
         "Test:\n" + Repeat("-2147483648:", 16) + "\n" + Repeat("-2147483648:", 16) + "\n-2147483648:-00001:"},
        {"minutes past INT_MAX", [](int) { return INT_MAX; }, INT_MAX, 0x80000000u,
         "Test:\n" + Repeat("2147483647:", 16) + "\n" + Repeat("2147483647:", 16) + "\n2147483647:-2147483648:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World w{};
        sim::InitWorld(w, 1024, 768);
        for (int k = 0; k < sim::slotCount; ++k) {
            w.bubbles[k].lastOverlap = c.lastOverlap(k);
        }
        w.stuckCount = c.stuckCount;
        w.elapsedMinutes = c.elapsedMinutes;
        // Only the counters count: what is in play does not change the text.
        w.spawnedCount = 3;

        char out[overlayTextSize];
        std::memset(out, 0xDE, sizeof out);
        const int n = FormatTestOverlay(w, out, sizeof out);
        EXPECT_EQ(std::string(out), c.want);
        EXPECT_EQ(n, static_cast<int>(c.want.size()));
        EXPECT_LE(c.want.size() + 1, overlayTextLongest);
        for (size_t i = c.want.size() + 1; i < sizeof out; ++i) {
            ASSERT_EQ(static_cast<unsigned char>(out[i]), 0xDE) << "byte " << i << " past the text was written";
        }
    }
}

TEST(FormatTestOverlayTest, LongestTextFitsIn417) {
    sim::World w{};
    sim::InitWorld(w, 1024, 768);
    for (auto& b : w.bubbles) {
        b.lastOverlap = INT_MIN;
    }
    w.stuckCount = INT_MIN;
    w.elapsedMinutes = 0x80000000u;  // -2147483648 as an int: as long as any
    char out[overlayTextLongest + 1];
    std::memset(out, 0xDE, sizeof out);
    const int n = FormatTestOverlay(w, out, overlayTextLongest);
    EXPECT_EQ(n + 1, static_cast<int>(overlayTextLongest));
    EXPECT_EQ(std::strlen(out) + 1, overlayTextLongest) << "the text was cut";
    EXPECT_EQ(static_cast<unsigned char>(out[overlayTextLongest]), 0xDE);
}

TEST(TextColoursTest, PaleYellowCaptionGreyOverlay) {
    // 0x00BBGGRR: red 255, green 255, blue 160; grey 160 each.
    EXPECT_EQ(captionColour & 0xFF, 255u);
    EXPECT_EQ((captionColour >> 8) & 0xFF, 255u);
    EXPECT_EQ((captionColour >> 16) & 0xFF, 160u);
    EXPECT_EQ(overlayColour, 0xA0A0A0u);
}

}  // namespace textstest
