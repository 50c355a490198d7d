// The preview: the parent handle read from the argument vector, the starts that must fail
// with 0, and one whole run inside a parent window of this process.
#include "app/preview_window.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/views.h"
#include "app_test_support.h"
#include "render/shell_handles.h"
#include "sim/world.h"

namespace {

using app_test::StoredSettings;

constexpr char parentClassName[] = "PreviewParentUnderTest";

// Declared ahead because CreateParent registers it, while its body needs the running record and
// runningParent, which are defined further down.
LRESULT CALLBACK ParentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes a hidden top-level window whose client area is width x height.
HWND CreateParent(int width, int height) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ParentWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = parentClassName;
    WNDCLASSEXA existing = {};
    existing.cbSize = sizeof existing;
    // The class stays registered for the life of the process and several tests make parents, so it
    // is registered on the first call only; a second registration under the same name would fail.
    if (!GetClassInfoExA(windowClass.hInstance, parentClassName, &existing)) RegisterClassExA(&windowClass);
    // Grows the wanted client rectangle to the outer size that CreateWindowExA expects. Left and
    // top become negative, hence the subtractions below: with a border of 8 pixels on both sides,
    // a width of 200 gives -8 to 208, so 216.
    RECT frame = {0, 0, width, height};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return CreateWindowExA(0, parentClassName, "parent", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
}

std::string Decimal(HWND window) {
    // The handle goes through a signed integer as wide as a pointer and then to long, which has 32
    // bits on Windows; window handles carry no more than 32 significant bits, so nothing is lost.
    return std::to_string(static_cast<long>(reinterpret_cast<INT_PTR>(window)));
}

using app_test::ArgumentsScope;

// One argument vector, program name first, and whether its third word should lead to the live
// parent. The test of failing starts reuses the type and does not read findsParent.
struct ParentCase {
    const char* name;
    std::vector<std::string> words;
    bool findsParent;
};

TEST(GetPreviewParentTest, TakesTheThirdWordAsADecimalHandle) {
    const HWND parent = CreateParent(200, 150);
    ASSERT_NE(parent, nullptr);
    // A window made and destroyed at once leaves a well-formed number that names no window, which
    // separates a failed parse from a failed check of the window.
    const HWND gone = CreateParent(10, 10);
    const std::string goneHandle = Decimal(gone);
    DestroyWindow(gone);
    const std::string handle = Decimal(parent);

    // The number is read from the front of the word: blanks and a plus sign are passed over and
    // reading ends at the first other character. If the handle were 1234, "1234ab" would still
    // find it, but "x1234" would not.
    const ParentCase cases[] = {
        {"handle after the mode word", {"plovatky.scr", "/p", handle}, true},
        {"digits followed by letters", {"plovatky.scr", "/p", handle + "ab"}, true},
        {"plus sign before the digits", {"plovatky.scr", "/p", "+" + handle}, true},
        {"blanks before the digits in a quoted word", {"plovatky.scr", "/p", "  " + handle}, true},
        {"more words after the handle", {"plovatky.scr", "/p", handle, "x"}, true},
        {"mode word alone", {"plovatky.scr", "/p"}, false},
        {"program name alone", {"plovatky.scr"}, false},
        {"handle joined to the mode word", {"plovatky.scr", "/p:" + handle}, false},
        {"zero", {"plovatky.scr", "/p", "0"}, false},
        {"not a number", {"plovatky.scr", "/p", "abc"}, false},
        {"letters before the digits", {"plovatky.scr", "/p", "x" + handle}, false},
        {"handle as the fourth word", {"plovatky.scr", "/p", "abc", handle}, false},
        {"window that no longer exists", {"plovatky.scr", "/p", goneHandle}, false},
        {"empty word", {"plovatky.scr", "/p", ""}, false},
    };
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArgumentsScope arguments(c.words);
        EXPECT_EQ(GetPreviewParent(), c.findsParent ? parent : nullptr);
    }
    DestroyWindow(parent);
}

// Expects no class as well as no window, so within one process it has to come before the full run
// below, which leaves MNahled registered. GoogleTest keeps the order of definition unless told to
// shuffle.
TEST(RunPreviewTest, WithoutAParentNothingIsMadeAndTheResultIsZero) {
    const HWND gone = CreateParent(10, 10);
    const std::string goneHandle = Decimal(gone);
    DestroyWindow(gone);
    const ParentCase cases[] = {
        {"no handle word", {"plovatky.scr", "/p"}, false},
        {"handle joined", {"plovatky.scr", "/p:1234"}, false},
        {"zero", {"plovatky.scr", "/p", "0"}, false},
        {"not a number", {"plovatky.scr", "/p", "abc"}, false},
        {"destroyed window", {"plovatky.scr", "/p", goneHandle}, false},
    };
    // Reset once for the whole table, so a window or class left behind by one failed start would
    // also show in the cases after it.
    app_test::ResetProcessState();
    for (const ParentCase& c : cases) {
        SCOPED_TRACE(c.name);
        ArgumentsScope arguments(c.words);
        EXPECT_EQ(RunPreview(), 0);
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        EXPECT_FALSE(GetClassInfoExA(instanceHandle, "MNahled", &windowClass)) << "no class registered";
        EXPECT_EQ(mainWindow, nullptr);
    }
}

// What the parent saw of its preview child while the preview's loop ran.
struct RunningPreview {
    // Stays false if the preview never stepped its world; the other fields mean something only
    // when it is true.
    bool seen;
    HWND child;
    HWND childParent;
    char className[64];
    wchar_t caption[64];
    LONG style;
    RECT childRect;  // in the parent's client coordinates
    // Kept as a bare handle value, so that the test can ask about the object after the preview has
    // cleared its own field.
    HDC memoryDCWhileRunning;
    sim::World world;
};

// At namespace scope because the window procedure fills it in and the test reads it after
// RunPreview has returned.
RunningPreview running;
HWND runningParent = nullptr;

// The parent polls on its own timer; once the preview has stepped its world it records what
// it sees and destroys itself, which destroys the preview with it.
LRESULT CALLBACK ParentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A spawned bubble proves that the preview's own tick has run. Until then the timer messages
    // fall through to the default handling and the timer goes on polling. Comparing with
    // runningParent keeps the parents made by other tests out of this branch.
    if (message == WM_TIMER && window == runningParent && MainView().world.spawnedCount > 0) {
        KillTimer(window, 1);
        running.seen = true;
        running.child = mainWindow;
        running.childParent = GetParent(mainWindow);
        GetClassNameA(mainWindow, running.className, sizeof running.className);
        GetWindowTextW(mainWindow, running.caption, 64);
        running.style = GetWindowLongA(mainWindow, GWL_STYLE);
        GetWindowRect(mainWindow, &running.childRect);
        // GetWindowRect answers in screen coordinates. A null source window means the screen, and
        // the count of 2 converts the rectangle's two corners as points.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&running.childRect), 2);
        running.memoryDCWhileRunning = MainView().surface.memoryDC;
        running.world = MainView().world;
        // Comes after all the recording, since it takes the child window and its memory DC away
        // before it returns.
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// RunPreview blocks in its message loop, so the observations are made by ParentWindowProc from
// inside that loop and checked here once the call has returned.
TEST(RunPreviewTest, RunsInsideTheParentUntilTheParentGoes) {
    // The stored diameter must be ignored; the count and the flash length are used.
    ASSERT_TRUE(app_test::WriteSettingsKey(StoredSettings{5, 80, 7}));
    app_test::ResetProcessState();
    const sim::World start = MainView().world;
    running = {};
    runningParent = CreateParent(200, 160);
    ASSERT_NE(runningParent, nullptr);
    // Set before RunPreview, whose loop is what delivers this timer's messages; without it nothing
    // would end the call.
    SetTimer(runningParent, 1, 10, nullptr);

    // Neither 0 nor 1, the two results the tests expect from RunPreview.
    int result = -2;
    {
        ArgumentsScope arguments({"plovatky.scr", "/p", Decimal(runningParent)});
        result = RunPreview();
    }
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(running.seen);
    EXPECT_FALSE(IsWindow(running.child));
    EXPECT_EQ(running.childParent, runningParent);
    EXPECT_STREQ(running.className, "MNahled");
    EXPECT_STREQ(running.caption, L"Spo\u0159i\u010D");  // Spořič
    EXPECT_EQ(running.style & ~WS_CLIPSIBLINGS, static_cast<LONG>(WS_CHILD | WS_VISIBLE));
    // The window is created topmost, but the system keeps that only for top-level windows.
    EXPECT_EQ(running.childRect.left, 0);
    EXPECT_EQ(running.childRect.top, 0);
    EXPECT_EQ(running.childRect.right, 200) << "the parent's whole client area";
    EXPECT_EQ(running.childRect.bottom, 160);

    const sim::World& w = running.world;
    // The world is 50 smaller than the 200 x 160 client area in both directions, although the
    // child window fills that area completely.
    EXPECT_EQ(w.screenWidth, 150);
    EXPECT_EQ(w.screenHeight, 110);
    EXPECT_EQ(w.minX, 0);
    EXPECT_EQ(w.minY, 0);
    // The preview has sizes of its own. At diameter 10 the full-screen figures, diameter plus 10
    // and a fifth of the diameter, would be a spawn zone of 20 and a glint offset of 2; here they
    // are 11 and 5.
    EXPECT_EQ(w.settings.diameter, 10);
    EXPECT_EQ(w.radius, 5);
    EXPECT_EQ(w.spawnZone, 11);
    EXPECT_EQ(w.captionOn, 1);
    EXPECT_EQ(w.glintOffset, 5);
    EXPECT_EQ(w.glintWidth, 1);
    EXPECT_EQ(w.glintHeight, 1);
    EXPECT_EQ(w.settings.bubbleCount, 5);
    EXPECT_EQ(w.settings.flashDuration, 7);
    EXPECT_EQ(w.startTick, start.startTick) << "left alone by the preview";
    EXPECT_EQ(w.elapsedMinutes, 0u);
    EXPECT_EQ(w.testOverlayOn, 0);
    for (const sim::Bubble& b : w.bubbles) EXPECT_NE(b.colour, 0u) << "every slot is seeded";

    EXPECT_NE(running.memoryDCWhileRunning, nullptr);
    EXPECT_EQ(MainView().surface.memoryDC, nullptr) << "the destruction deleted the memory DC";
    // GetObjectType gives 0 for a handle that names no object, so this shows the DC was really
    // deleted and not merely forgotten by the surface.
    EXPECT_EQ(GetObjectType(running.memoryDCWhileRunning), 0u);

    // Asked in the class's own (wide) form, which gives its procedure rather than a thunk.
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    ASSERT_TRUE(GetClassInfoExW(instanceHandle, L"MNahled", &windowClass));
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(windowClass.lpfnWndProc, PreviewWindowProc);
    EXPECT_EQ(windowClass.hbrBackground, GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(windowClass.hIcon, nullptr);
    EXPECT_EQ(windowClass.hCursor, LoadCursorA(nullptr, IDC_ARROW));

    app_test::DeleteSettingsKey();
}

}  // namespace
