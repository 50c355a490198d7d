// The full-screen window procedure driven in-process: creation steps, the tick, the stop rules,
// the overlay toggle, and the single-acting stop.
#include "app/saver_window.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "app/views.h"
#include "app_test_support.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace {

using app_test::DispatchPending;
using app_test::keyUpBits;
using app_test::Message;
using app_test::Position;
using app_test::StoredSettings;

// The real window procedure under a class name of the test's own, so that every case can
// make a fresh window.
constexpr wchar_t testClassName[] = L"SaverWindowUnderTest";

// What a stop leaves behind, as seen from outside the window procedure.
struct StopTrace {
    // Taken from DispatchPending, which also removes the quit message, so a second look reports
    // false unless another stop has posted one.
    bool quitPosted;
    bool timerKilled;
    // Needs both halves: the surface's field is null, and the DC made at creation no longer exists
    // as an object.
    bool memoryDCDeleted;
};

// Gives each test known stored settings and a reset process state. A test then makes the window,
// sends it messages and reads the outcome through Trace. Tests that loop over cases destroy the
// window themselves and set the member back to null, so that TearDown does not touch it again.
class SaverWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Count 3, diameter 40 and flash 2. They have to be in the store before the window is
        // made, because creation reads them.
        ASSERT_TRUE(app_test::WriteSettingsKey(StoredSettings{3, 40, 2}));
        app_test::ResetProcessState();
    }

    void TearDown() override {
        // A test may have ended with the window already destroyed by its own messages. Destroying
        // a running window posts a quit, so the queue is emptied afterwards to keep that message
        // from reaching the next test.
        if (window != nullptr && IsWindow(window)) DestroyWindow(window);
        DispatchPending();
        app_test::DeleteSettingsKey();
    }

    // Creates a hidden window the size of the screen, as the saver does, and keeps it as
    // mainWindow. Nothing is dispatched, so no tick runs unless a test sends one.
    void CreateWindowUnderTest() {
        window = app_test::CreateSaverWindowOfClass(testClassName);
        ASSERT_NE(window, nullptr);
        // Remembered because a stop clears the surface's field, and Trace still has to ask whether
        // this DC exists.
        createdMemoryDC = MainView().surface.memoryDC;
    }

    void Send(std::initializer_list<Message> messages) {
        for (const Message& m : messages) {
            // SendMessageA calls the window procedure directly and returns when it is done. The
            // window is checked before each message because an earlier one may have destroyed it;
            // the rest are then dropped.
            if (IsWindow(window)) SendMessageA(window, m.message, m.wParam, m.lParam);
        }
    }

    // Looks without disturbing: a timer that is still running is left running.
    StopTrace Trace() {
        StopTrace trace{};
        // Dispatched before the timer and the DC are looked at, since work that is still posted,
        // such as the close after Alt+F4, may itself cause the stop.
        trace.quitPosted = DispatchPending();
        if (IsWindow(window)) {
            // KillTimer returns zero when there was no such timer. Asking this way removes a
            // running timer, so the next line sets it again.
            trace.timerKilled = KillTimer(window, 1) == 0;
            if (!trace.timerKilled) SetTimer(window, 1, 50, nullptr);
        } else {
            trace.timerKilled = true;  // a destroyed window's timers go with it
        }
        trace.memoryDCDeleted = MainView().surface.memoryDC == nullptr && GetObjectType(createdMemoryDC) == 0;
        return trace;
    }

    HWND window = nullptr;
    HDC createdMemoryDC = nullptr;
};

// The stored values, where an absent one is left out of the store, followed by the settings and
// sizes expected in the new world.
struct CreationCase {
    const char* name;
    StoredSettings stored;
    std::int32_t bubbleCount, diameter, flashDuration, radius, spawnZone, glintOffset;
};

// Sizes derived before the settings were loaded would come from some other diameter than the
// stored one. In these cases radius is diameter / 2, spawnZone is diameter + 10 and glintOffset is
// diameter / 5, in integer arithmetic: 7 gives 3, 17 and 1, and -7 gives -3, 3 and -1. Absent
// values fall back to 32, 50 and 0.
TEST_F(SaverWindowTest, CreationLoadsTheSettingsBeforeDerivingTheSizes) {
    const CreationCase cases[] = {
        {"stored diameter 40", {3, 40, 2}, 3, 40, 2, 20, 50, 8},
        {"nothing stored", {}, 32, 50, 0, 25, 60, 10},
        {"only the diameter stored", {std::nullopt, 16, std::nullopt}, 32, 16, 0, 8, 26, 3},
        {"diameter 0", {32, 0, 0}, 32, 0, 0, 0, 10, 0},
        {"diameter 7", {32, 7, 0}, 32, 7, 0, 3, 17, 1},
        {"negative diameter truncates toward zero", {32, -7, 0}, 32, -7, 0, -3, 3, -1},
        {"count above 32 and negative flash kept as stored", {40, 50, -3}, 40, 50, -3, 25, 60, 10},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces what SetUp stored. The reset that follows keeps values loaded for the previous
        // case from passing as this one's.
        ASSERT_TRUE(app_test::WriteSettingsKey(c.stored));
        app_test::ResetProcessState();
        CreateWindowUnderTest();
        const sim::World& w = MainView().world;
        EXPECT_EQ(w.settings.bubbleCount, c.bubbleCount);
        EXPECT_EQ(w.settings.diameter, c.diameter);
        EXPECT_EQ(w.settings.flashDuration, c.flashDuration);
        EXPECT_EQ(w.radius, c.radius);
        EXPECT_EQ(w.spawnZone, c.spawnZone);
        EXPECT_EQ(w.glintOffset, c.glintOffset);
        // The glint's own size does not follow the diameter: 13 x 12 in all the cases.
        EXPECT_EQ(w.glintWidth, 13);
        EXPECT_EQ(w.glintHeight, 12);
        DestroyWindow(window);
        window = nullptr;
        // Removes the quit that the destruction posted, so the next case starts with an empty
        // queue.
        DispatchPending();
    }
}

TEST_F(SaverWindowTest, CreationSeedsStartsTheTimerAndMakesTheSurfacesWithoutDrawing) {
    // A known position first: a process may read a stale one until Wine has seen the pointer
    // over one of its windows, and the window made below would show it the real one.
    const POINT pointer{321, 234};
    SetCursorPos(pointer.x, pointer.y);
    DispatchPending();
    const DWORD before = GetTickCount();
    // Deliberately not the pointer's position, so the checks below pass only if creation writes
    // startCursor.
    startCursor = {-12345, -12345};
    CreateWindowUnderTest();
    const DWORD after = GetTickCount();
    const sim::World& w = MainView().world;
    const Surface& surface = MainView().surface;

    // One unsigned comparison tests both ends and survives a wrap of the tick count. With before
    // 100 and after 130, a start of 110 gives 10 <= 30, while a start of 90 wraps to 4294967286
    // and fails.
    EXPECT_LE(w.startTick - before, after - before);
    EXPECT_EQ(w.elapsedMinutes, 0u);
    for (const sim::Bubble& b : w.bubbles) EXPECT_NE(b.colour, 0u) << "every slot is seeded";
    EXPECT_NE(w.randState, 1u);
    EXPECT_EQ(w.spawnedCount, 0) << "the world steps only on a tick";
    EXPECT_EQ(w.captionOn, 0);
    EXPECT_EQ(w.testOverlayOn, 0);
    EXPECT_EQ(WindowFromDC(surface.windowDC), window);
    EXPECT_EQ(GetObjectType(surface.memoryDC), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(startCursor.x, pointer.x);
    EXPECT_EQ(startCursor.y, pointer.y);
    // A nonzero result means that the timer existed. The call also removes it, which does no harm
    // at the end of the test.
    EXPECT_NE(KillTimer(window, 1), 0) << "timer 1 runs from creation";
}

struct TickCase {
    const char* name;
    std::uint32_t startBeforeNow;  // milliseconds, subtracted unsigned from the tick count
    std::uint32_t minutes;
};

// Elapsed time is the unsigned difference of tick counts divided by 60000: 181000 gives 3 and
// 0x80000000 gives 35791, where a signed difference would turn negative. The last case stays 30
// seconds below the largest difference, so the time the test itself takes cannot wrap it to zero.
TEST_F(SaverWindowTest, TickCountsWholeMinutesUnsignedThenStepsTheWorld) {
    const TickCase cases[] = {
        {"just started", 0, 0},
        {"under a minute", 59000, 0},
        {"three minutes and a bit", 3 * 60000 + 1000, 3},
        {"start tick before the wrap of the count", 0x80000000u, 0x80000000u / 60000u},
        {"nearly the whole range", 0xFFFFFFFFu - 30000u, (0xFFFFFFFFu - 30000u) / 60000u},
    };
    CreateWindowUnderTest();
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::World& w = MainView().world;
        // Moves the start into the past instead of waiting; the tick sent below computes its
        // minutes from this value.
        w.startTick = GetTickCount() - c.startBeforeNow;
        const std::int32_t spawnedBefore = w.spawnedCount;
        SendMessageA(window, WM_TIMER, 1, 0);
        EXPECT_EQ(w.elapsedMinutes, c.minutes);
        // Only the step from an empty world has a fixed outcome here, 0 to 1. The later cases step
        // the same world further, and their spawns are not checked.
        if (spawnedBefore == 0) {
            EXPECT_EQ(w.spawnedCount, 1) << "the first step spawns";
        }
    }
    EXPECT_FALSE(Trace().quitPosted);
}

// The state put in place once the window exists, the messages sent to it, and whether they should
// end the run. The start position's y is 300 in all the cases.
struct StopCase {
    const char* name;
    std::int32_t infoOpen;
    LONG startX;
    std::vector<Message> messages;
    bool stops;
};

// A plain key release stops the run if this window saw the key's first press and the key is not
// Enter. A pointer move stops it at 5 or more pixels sideways from the start, whatever the height.
// Lost focus stops it unless the info dialog is open, and closing the window stops it too.
TEST_F(SaverWindowTest, StopRules) {
    // Distance is measured from the start position, not from the previous move: from 500, creeping
    // to 504 changes nothing and 505 stops. The cases starting at 0 check the sign of x, since -4
    // read as unsigned would be 65532 and far beyond the limit.
    const StopCase cases[] = {
        {"Enter released", 0, 500, {{WM_KEYDOWN, VK_RETURN, 1}, {WM_KEYUP, VK_RETURN, keyUpBits}}, false},
        {"Escape released", 0, 500, {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}}, true},
        {"Space released", 0, 500, {{WM_KEYDOWN, VK_SPACE, 1}, {WM_KEYUP, VK_SPACE, keyUpBits}}, true},
        {"Shift released", 0, 500, {{WM_KEYDOWN, VK_SHIFT, 1}, {WM_KEYUP, VK_SHIFT, keyUpBits}}, true},
        {"letter released", 0, 500, {{WM_KEYDOWN, 'A', 1}, {WM_KEYUP, 'A', keyUpBits}}, true},
        {"letter held, repeated, then released", 0, 500,
         {{WM_KEYDOWN, 'A', 1}, {WM_KEYDOWN, 'A', 1 << 30}, {WM_KEYUP, 'A', keyUpBits}}, true},
        // The press went to another window (the info dialog closed by Escape): its release
        // here ends nothing, and the next key pressed and released here does.
        {"Escape released, its press not seen here", 0, 500, {{WM_KEYUP, VK_ESCAPE, keyUpBits}}, false},
        {"Escape released unseen, then a letter pressed and released", 0, 500,
         {{WM_KEYUP, VK_ESCAPE, keyUpBits}, {WM_KEYDOWN, 'A', 1}, {WM_KEYUP, 'A', keyUpBits}}, true},
        {"Escape released unseen, then Escape pressed and released", 0, 500,
         {{WM_KEYUP, VK_ESCAPE, keyUpBits}, {WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}}, true},
        {"Escape pressed elsewhere and held: only its repeats reach here", 0, 500,
         {{WM_KEYDOWN, VK_ESCAPE, 1 << 30 | 1}, {WM_KEYDOWN, VK_ESCAPE, 1 << 30 | 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}},
         false},
        {"another key's press does not count", 0, 500, {{WM_KEYDOWN, 'A', 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}}, false},
        // Alt let go before the letter: the letter's press came as a system key, its release plain.
        {"a press seen as a system key counts", 0, 500,
         {{WM_SYSKEYDOWN, 'X', 1 << 29}, {WM_KEYUP, 'X', keyUpBits}}, true},
        {"a code beyond the key range", 0, 500, {{WM_KEYDOWN, 0x1041, 1}, {WM_KEYUP, 0x1041, keyUpBits}}, false},
        {"Escape held down", 0, 500, {{WM_KEYDOWN, VK_ESCAPE, 0}, {WM_KEYDOWN, VK_ESCAPE, 1 << 30}}, false},
        {"F10 as a system key", 0, 500, {{WM_SYSKEYUP, VK_F10, 0}}, false},
        {"Alt with a letter", 0, 500,
         {{WM_SYSKEYDOWN, 'X', 1 << 29}, {WM_SYSKEYUP, 'X', static_cast<LPARAM>(0xE0000000u)}}, false},
        {"pointer where it was", 0, 500, {{WM_MOUSEMOVE, 0, Position(500, 300)}}, false},
        {"4 right", 0, 500, {{WM_MOUSEMOVE, 0, Position(504, 300)}}, false},
        {"4 left", 0, 500, {{WM_MOUSEMOVE, 0, Position(496, 300)}}, false},
        {"5 right", 0, 500, {{WM_MOUSEMOVE, 0, Position(505, 300)}}, true},
        {"5 left", 0, 500, {{WM_MOUSEMOVE, 0, Position(495, 300)}}, true},
        {"straight down, far", 0, 500, {{WM_MOUSEMOVE, 0, Position(500, 32000)}}, false},
        {"straight up, far", 0, 500, {{WM_MOUSEMOVE, 0, Position(500, -32000)}}, false},
        {"5 right a pixel at a time", 0, 500,
         {{WM_MOUSEMOVE, 0, Position(501, 300)}, {WM_MOUSEMOVE, 0, Position(502, 300)},
          {WM_MOUSEMOVE, 0, Position(503, 300)}, {WM_MOUSEMOVE, 0, Position(504, 300)},
          {WM_MOUSEMOVE, 0, Position(505, 300)}},
         true},
        {"to and fro within 4", 0, 500,
         {{WM_MOUSEMOVE, 0, Position(504, 300)}, {WM_MOUSEMOVE, 0, Position(496, 300)},
          {WM_MOUSEMOVE, 0, Position(504, 310)}},
         false},
        {"x is a signed 16-bit number: -4", 0, 0, {{WM_MOUSEMOVE, 0, Position(-4, 0)}}, false},
        {"x is a signed 16-bit number: -5", 0, 0, {{WM_MOUSEMOVE, 0, Position(-5, 0)}}, true},
        {"focus lost", 0, 500, {{WM_KILLFOCUS, 0, 0}}, true},
        {"focus lost while the info dialog is open", 1, 500, {{WM_KILLFOCUS, 0, 0}}, false},
        {"key pressed and released while the info dialog is open", 1, 500,
         {{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}}, true},
        {"buttons pressed", 0, 500,
         {{WM_LBUTTONDOWN, MK_LBUTTON, Position(900, 700)}, {WM_RBUTTONDOWN, MK_RBUTTON, Position(0, 0)}},
         false},
        {"left button released", 0, 500, {{WM_LBUTTONUP, 0, Position(500, 300)}}, false},
        {"wheel", 0, 500, {{WM_MOUSEWHEEL, static_cast<WPARAM>(120 << 16), Position(500, 300)}}, false},
        {"window closed", 0, 500, {{WM_CLOSE, 0, 0}}, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A stop happens once per run, so each case needs a reset state and a window of its own.
        app_test::ResetProcessState();
        CreateWindowUnderTest();
        MainView().world.infoOpen = c.infoOpen;
        // Set after creation, which records the real pointer position here and would overwrite a
        // value set earlier.
        startCursor = {c.startX, 300};
        for (const Message& m : c.messages) Send({m});
        const StopTrace trace = Trace();
        EXPECT_EQ(trace.quitPosted, c.stops);
        EXPECT_EQ(trace.timerKilled, c.stops);
        EXPECT_EQ(trace.memoryDCDeleted, c.stops);
        EXPECT_EQ(startCursor.x, c.startX) << "the start position is never updated";
        // The close case destroys the window by itself, so it may be gone already.
        if (IsWindow(window)) DestroyWindow(window);
        window = nullptr;
        DispatchPending();
    }
}

// Key messages as the system sends them (scan codes and flags included), and the message of
// each sequence after which the run has ended; -1 when it never ends.
struct KeySequenceCase {
    const char* name;
    std::vector<Message> messages;
    // Zero-based index into messages: 3 means that the fourth message ends the run.
    int stopsAfter;
};

// lParam of a key message: repeat count 1, the scan code, Alt held (context), key down before
// (previous state), and going up (transition).
constexpr LPARAM KeyBits(std::uint32_t scanCode, bool altHeld, bool wasDown, bool goingUp) {
    // Bits 0 to 15 hold the repeat count, bits 16 to 23 the scan code, and bits 29, 30 and 31 the
    // three flags. Releasing A without Alt gives 1 | 0x1E0000 | 0xC0000000 = 0xC01E0001. The sum
    // is built unsigned, so setting bit 31 does not overflow.
    return static_cast<LPARAM>(1u | scanCode << 16 | (altHeld ? 1u << 29 : 0u) | (wasDown ? 1u << 30 : 0u) |
                               (goingUp ? 1u << 31 : 0u));
}

constexpr std::uint32_t altScan = 0x38, aScan = 0x1E, f10Scan = 0x44, escapeScan = 0x01, enterScan = 0x1C,
                        shiftScan = 0x2A;

// Only a release that arrives as WM_KEYUP can end a run, while a press counts in either form. In
// Alt+A the letter goes up as WM_SYSKEYUP and changes nothing; Alt then goes up plain, with its
// press seen here, and stops at index 3. Alt or F10 alone goes up as a system key, so neither
// stops.
TEST_F(SaverWindowTest, KeyRulesOverRealMessageSequences) {
    const KeySequenceCase cases[] = {
        {"Alt+A: ends when Alt, the key pressed here, is let go",
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, false, false)},
          {WM_SYSKEYDOWN, 'A', KeyBits(aScan, true, false, false)},
          {WM_SYSKEYUP, 'A', KeyBits(aScan, true, true, true)},
          {WM_KEYUP, VK_MENU, KeyBits(altScan, false, true, true)}},
         3},
        {"Alt+A with Alt let go first: ends at Alt's release",
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, false, false)},
          {WM_SYSKEYDOWN, 'A', KeyBits(aScan, true, false, false)},
          {WM_KEYUP, VK_MENU, KeyBits(altScan, false, true, true)},
          {WM_KEYUP, 'A', KeyBits(aScan, false, true, true)}},
         2},
        {"Alt alone",
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, false, false)},
          {WM_SYSKEYUP, VK_MENU, KeyBits(altScan, false, true, true)}},
         -1},
        {"Alt alone, then a letter pressed and released",
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, false, false)},
          {WM_SYSKEYUP, VK_MENU, KeyBits(altScan, false, true, true)},
          {WM_KEYDOWN, 'A', KeyBits(aScan, false, false, false)},
          {WM_KEYUP, 'A', KeyBits(aScan, false, true, true)}},
         3},
        {"F10 alone",
         {{WM_SYSKEYDOWN, VK_F10, KeyBits(f10Scan, false, false, false)},
          {WM_SYSKEYUP, VK_F10, KeyBits(f10Scan, false, true, true)}},
         -1},
        {"Alt held elsewhere: only its repeats arrive as system keys, then its release",
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, true, false)},
          {WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, true, false)},
          {WM_KEYUP, VK_MENU, KeyBits(altScan, false, true, true)}},
         -1},
        {"Alt pressed here, repeated, released",
         {{WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, false, false)},
          {WM_SYSKEYDOWN, VK_MENU, KeyBits(altScan, true, true, false)},
          {WM_KEYUP, VK_MENU, KeyBits(altScan, false, true, true)}},
         2},
        {"Escape released, its press went to the info dialog",
         {{WM_KEYUP, VK_ESCAPE, KeyBits(escapeScan, false, true, true)}},
         -1},
        {"Enter pressed and released",
         {{WM_KEYDOWN, VK_RETURN, KeyBits(enterScan, false, false, false)},
          {WM_KEYUP, VK_RETURN, KeyBits(enterScan, false, true, true)}},
         -1},
        {"Enter pressed with Alt held, released plain",
         {{WM_SYSKEYDOWN, VK_RETURN, KeyBits(enterScan, true, false, false)},
          {WM_KEYUP, VK_RETURN, KeyBits(enterScan, false, true, true)}},
         -1},
        {"Shift+A: ends at the letter's release",
         {{WM_KEYDOWN, VK_SHIFT, KeyBits(shiftScan, false, false, false)},
          {WM_KEYDOWN, 'A', KeyBits(aScan, false, false, false)},
          {WM_KEYUP, 'A', KeyBits(aScan, false, true, true)},
          {WM_KEYUP, VK_SHIFT, KeyBits(shiftScan, false, true, true)}},
         2},
    };
    for (const KeySequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        app_test::ResetProcessState();
        CreateWindowUnderTest();
        int stoppedAfter = -1;
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            Send({c.messages[i]});
            // The queue is emptied after each message, which ties a quit to the message that
            // caused it. DispatchPending stands first in the condition so that it still runs once
            // the stop has been found.
            if (DispatchPending() && stoppedAfter < 0) stoppedAfter = static_cast<int>(i);
        }
        EXPECT_EQ(stoppedAfter, c.stopsAfter);
        const StopTrace trace = Trace();
        // The loop has already taken the stop's quit message out of the queue, so one found now
        // would be an extra.
        EXPECT_FALSE(trace.quitPosted) << "a single stop";
        EXPECT_EQ(trace.timerKilled, c.stopsAfter >= 0);
        EXPECT_EQ(trace.memoryDCDeleted, c.stopsAfter >= 0);
        if (IsWindow(window)) DestroyWindow(window);
        window = nullptr;
        DispatchPending();
    }
}

// A press belongs to the run whose window received it: a new run starts with none.
TEST_F(SaverWindowTest, APressOfAnEarlierRunDoesNotCount) {
    CreateWindowUnderTest();
    // Bit 30 of lParam is clear, so this is a first press and not a repeat. It is never released
    // in this window.
    Send({{WM_KEYDOWN, VK_ESCAPE, 1}});
    DestroyWindow(window);
    window = nullptr;
    // Also takes the first run's quit out of the queue; left there, it would be mistaken for a
    // stop of the second run.
    ASSERT_TRUE(DispatchPending()) << "the destruction stopped the first run";

    app_test::ResetProcessState();
    CreateWindowUnderTest();
    Send({{WM_KEYUP, VK_ESCAPE, keyUpBits}});
    EXPECT_FALSE(Trace().quitPosted) << "the release of a key pressed in the earlier run";
    // The same key now goes down and up in the new window, which shows that the earlier release
    // was ignored for want of a press and not because of the key.
    Send({{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}});
    EXPECT_TRUE(Trace().quitPosted);
}

// Alt+F4 gets only the default handling, which closes the window; its destruction stops the run.
TEST_F(SaverWindowTest, DefaultHandlingThatDestroysTheWindowStops) {
    CreateWindowUnderTest();
    // Bit 29 says that Alt is held, which together with F4 makes the default window procedure ask
    // for the window to be closed.
    Send({{WM_SYSKEYDOWN, VK_F4, 1 << 29}});
    const StopTrace trace = Trace();  // the close command is posted, and dispatched here
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(trace.quitPosted);
    EXPECT_TRUE(trace.memoryDCDeleted);
}

// Stop events after the first leave alone whatever now stands in memoryDC and timer 1.
TEST_F(SaverWindowTest, OnlyTheFirstStopActs) {
    CreateWindowUnderTest();
    Send({{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}});
    // Trace removes the quit message as well, so the check for a second one starts from an empty
    // queue.
    ASSERT_TRUE(Trace().quitPosted);

    HDC sentinelDC = CreateCompatibleDC(nullptr);
    ASSERT_NE(sentinelDC, nullptr);
    Surface& surface = MainView().surface;
    surface.memoryDC = sentinelDC;
    // A full minute, long enough that no tick falls due while the test runs.
    SetTimer(window, 1, 60000, nullptr);
    // Three events that would each stop a live run: a key pressed and released, a move 50 pixels
    // sideways, and the loss of focus.
    Send({{WM_KEYDOWN, VK_SPACE, 1}, {WM_KEYUP, VK_SPACE, keyUpBits}, {WM_MOUSEMOVE, 0, Position(startCursor.x + 50, 0)}, {WM_KILLFOCUS, 0, 0}});
    EXPECT_FALSE(DispatchPending()) << "no second quit message";
    EXPECT_EQ(surface.memoryDC, sentinelDC);
    EXPECT_EQ(GetObjectType(sentinelDC), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_NE(KillTimer(window, 1), 0) << "the timer set after the stop still runs";
    DestroyWindow(window);
    window = nullptr;
    EXPECT_EQ(surface.memoryDC, sentinelDC) << "not even the destruction deletes it";
    // The window left this DC alone, so the test has to delete it. Clearing the field afterwards
    // keeps a dead handle from staying in the view.
    DeleteDC(sentinelDC);
    surface.memoryDC = nullptr;
}

// After a frame bitmap that could not be made the renderer has deleted memoryDC itself.
TEST_F(SaverWindowTest, StopWithTheMemoryDCAlreadyGone) {
    CreateWindowUnderTest();
    Surface& surface = MainView().surface;
    // Puts the surface into the state the renderer would leave: the DC deleted and the field null.
    // The stop must still kill the timer and post the quit.
    DeleteDC(surface.memoryDC);
    surface.memoryDC = nullptr;
    Send({{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_KEYUP, VK_ESCAPE, keyUpBits}});
    const StopTrace trace = Trace();
    EXPECT_TRUE(trace.quitPosted);
    EXPECT_TRUE(trace.timerKilled);
    EXPECT_EQ(surface.memoryDC, nullptr);
}

TEST_F(SaverWindowTest, EachLeftButtonReleaseTogglesTheTestOverlay) {
    CreateWindowUnderTest();
    // The overlay is off in a new world, so the first release turns it on and the fourth leaves it
    // off.
    const std::int32_t expected[] = {1, 0, 1, 0};
    for (std::int32_t value : expected) {
        Send({{WM_LBUTTONDOWN, MK_LBUTTON, Position(10, 10)}, {WM_LBUTTONUP, 0, Position(10, 10)}});
        EXPECT_EQ(MainView().world.testOverlayOn, value);
    }
    // Presses of both buttons with no release after them: the overlay has to stay as the loop left
    // it.
    Send({{WM_LBUTTONDOWN, MK_LBUTTON, Position(10, 10)}, {WM_RBUTTONDOWN, MK_RBUTTON, Position(10, 10)}});
    EXPECT_EQ(MainView().world.testOverlayOn, 0) << "presses toggle nothing";
    EXPECT_FALSE(Trace().quitPosted);
}

TEST_F(SaverWindowTest, PaintValidatesAndAnswersZero) {
    CreateWindowUnderTest();
    InvalidateRect(window, nullptr, FALSE);
    // The handler has to validate the window, because the system goes on asking for a paint as
    // long as an update region remains.
    EXPECT_EQ(SendMessageA(window, WM_PAINT, 0, 0), 0);
    RECT update{};
    // GetUpdateRect answers FALSE when there is nothing left to paint.
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

}  // namespace
