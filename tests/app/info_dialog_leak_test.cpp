// The info dialog opened and closed over and over in a running saver, as a user might for a
// long time: each time it must give back every GDI object and the memory it took.
#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "app/views.h"
#include "app_test_support.h"
#include "gdi_census.h"
#include "render/shell_handles.h"

namespace {

using app_test::DispatchPending;
using app_test::Position;
using app_test::StoredSettings;

constexpr wchar_t saverClassName[] = L"SaverUnderTheInfoDialog";
constexpr int openings = 20;

// A dialog that does not show up within this time ends the modal loop instead of the test.
constexpr DWORD closeDeadlineMs = 10000;
constexpr UINT closePollMs = 20;

// Less than two openings' worth of what each kept when the picture was never freed (one
// bitmap and about 41 kB under Wine). Wine's heap grows once, by about a megabyte, during the
// second opening, whether the picture is freed or not, and never again: the memory is held
// against its size from the second close on.
constexpr std::size_t residentSlack = 64 * 1024;

struct Closer {
    DWORD started = 0;
    int closed = 0;
    bool gaveUp = false;
};
Closer closer;

BOOL CALLBACK CloseIfInfoDialog(HWND window, LPARAM) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ++closer.closed;
    return FALSE;
}

// A thread timer: it runs inside the dialog's modal loop, the way a user's Enter arrives there.
void CALLBACK CloseInfoDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    const int before = closer.closed;
    EnumThreadWindows(GetCurrentThreadId(), CloseIfInfoDialog, 0);
    if (closer.closed != before) {
        KillTimer(nullptr, timer);
    } else if (GetTickCount() - closer.started > closeDeadlineMs) {
        KillTimer(nullptr, timer);
        closer.gaveUp = true;
        PostQuitMessage(0);  // ends the modal loop
    }
}

class InfoDialogInARunningSaver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app_test::WriteSettingsKey(StoredSettings{8, 50, 0}));
        app_test::ResetProcessState();
        window = app_test::CreateSaverWindowOfClass(saverClassName, WS_VISIBLE);
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override {
        if (window != nullptr && IsWindow(window)) DestroyWindow(window);
        DispatchPending();
        app_test::DeleteSettingsKey();
    }

    // A right button release over the saver opens the dialog; it returns once it is closed.
    void OpenAndClose() {
        closer.started = GetTickCount();
        const int closedBefore = closer.closed;
        SetTimer(nullptr, 0, closePollMs, CloseInfoDialog);
        SendMessageA(window, WM_RBUTTONUP, 0, Position(500, 400));
        ASSERT_FALSE(closer.gaveUp) << "the info dialog did not show up";
        ASSERT_EQ(closer.closed, closedBefore + 1);
        // A few frames between the openings, as the saver draws them.
        for (int t = 0; t < 3; ++t) SendMessageA(window, WM_TIMER, 1, 0);
        ASSERT_FALSE(DispatchPending()) << "the saver stopped";
    }

    HWND window = nullptr;
};

TEST_F(InfoDialogInARunningSaver, TwentyOpeningsKeepNoObjectAndNoMemory) {
    OpenAndClose();
    ASSERT_EQ(MainView().world.infoOpen, 0);
    const testsupport::GdiCensus first = testsupport::CountGdiObjects();
    const std::size_t firstResident = testsupport::ResidentBytes();
    ASSERT_GT(first.all, 0) << "the census sees the saver's own objects";
    ASSERT_GT(firstResident, 0u);

    std::size_t settledResident = firstResident;
    for (int i = 1; i < openings; ++i) {
        SCOPED_TRACE("opening " + std::to_string(i + 1));
        OpenAndClose();
        if (HasFatalFailure()) return;
        if (i == 1) settledResident = testsupport::ResidentBytes();
    }
    const testsupport::GdiCensus last = testsupport::CountGdiObjects();
    const std::size_t lastResident = testsupport::ResidentBytes();
    EXPECT_EQ(last.bitmaps, first.bitmaps) << "bitmaps after the first close and after the last";
    EXPECT_EQ(last.all, first.all) << "GDI objects after the first close and after the last";
    EXPECT_LE(lastResident, settledResident + residentSlack)
        << "resident bytes after the second close " << settledResident << ", after the last " << lastResident;
    std::printf("GDI objects %d (bitmaps %d) -> %d (%d); resident bytes %zu, %zu -> %zu\n", first.all,
                first.bitmaps, last.all, last.bitmaps, firstResident, settledResident, lastResident);
}

}  // namespace
