// The other monitors' windows: classes "ScreenSaverBlack" (the first mode) and
// "ScreenSaverMonitor" (the others), no timer of their own; the main window's tick draws them.
#include "app/monitor_windows.h"

#include "app/saver_rules.h"
#include "render/display_scale.h"
#include "render/shell_handles.h"
#include "settings/settings_store.h"
#include "sim/modes.h"

namespace {

constexpr wchar_t blackClassName[] = L"ScreenSaverBlack";
constexpr wchar_t monitorClassName[] = L"ScreenSaverMonitor";

bool RegisterMonitorClass(const wchar_t* name) {
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MonitorWindowProc;
    windowClass.hInstance = instanceHandle;
    // No cursor: the pointer stays hidden over these windows whatever the display count is.
    windowClass.hCursor = nullptr;
    // Black where nothing is drawn; all the drawing a black window gets.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = name;
    // Registered once per process; a second run's registration fails as already done.
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Where the monitor overlaps the primary, its window leaves the primary's rectangle to the
// main window; elsewhere it has no region.
void FitWindowRegion(HWND window, const RECT& area, const RECT& primary) {
    RECT shared;
    if (!IntersectRect(&shared, &area, &primary)) {
        SetWindowRgn(window, nullptr, FALSE);
        return;
    }
    // In window coordinates; the window owns the region from here on.
    HRGN visible = CreateRectRgn(0, 0, area.right - area.left, area.bottom - area.top);
    HRGN covered = CreateRectRgn(shared.left - area.left, shared.top - area.top, shared.right - area.left,
                                 shared.bottom - area.top);
    CombineRgn(visible, visible, covered, RGN_DIFF);
    DeleteObject(covered);
    SetWindowRgn(window, visible, FALSE);
}

// A monitor's window, not shown yet; null when it cannot be made.
HWND CreateMonitorWindow(const wchar_t* className, const RECT& area, const RECT& primary) {
    if (!RegisterMonitorClass(className)) return nullptr;
    const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, className, L"", WS_POPUP, area.left,
                                        area.top, area.right - area.left, area.bottom - area.top, nullptr,
                                        nullptr, instanceHandle, nullptr);
    if (window == nullptr) return nullptr;
    FitWindowRegion(window, area, primary);
    return window;
}

// The spanning world's origin is the bounding rectangle's top-left; the world is measured in
// the main window's logical pixels, so a monitor's place in it is too.
void SpanningOrigin(View& view, const RECT& area, const RECT& bounds) {
    const std::int32_t mainDpi = MainView().surface.dpi;
    view.surface.originX = ToLogical(area.left - bounds.left, mainDpi);
    view.surface.originY = ToLogical(area.top - bounds.top, mainDpi);
}

// The steps of a monitor's own world: the main world's settings, a seed of its own, the main
// world's clock.
struct OwnWorldStart {
    const sim::World* main;
    std::uint32_t seed;
};

void TakeMainSettings(sim::World& w, OwnWorldStart& start) {
    w.settings = start.main->settings;
}

std::uint32_t OwnSeed(OwnWorldStart& start) {
    return start.seed;
}

void ShareMainClock(sim::World& w, OwnWorldStart& start) {
    w.startTick = start.main->startTick;
}

// Sets up view as monitor k's, of the given size, as the mode says. Its world and its view of
// the spanning world are in the logical pixels of its own monitor (view.surface.dpi); a mirror
// copies the main window's pixels as they are.
void FitView(View& view, MonitorMode mode, int k, const RECT& area, const RECT& bounds, std::uint32_t seed) {
    View& main = MainView();
    const std::int32_t dpi = view.surface.dpi;
    const std::int32_t width = ToLogical(area.right - area.left, dpi);
    const std::int32_t height = ToLogical(area.bottom - area.top, dpi);
    view.surface.viewWidth = width;
    view.surface.viewHeight = height;
    switch (mode) {
    case MonitorMode::PrimaryOnly:
        view.kind = ViewKind::Black;
        break;
    case MonitorMode::EachOwn: {
        view.kind = ViewKind::OwnWorld;
        sim::InitWorld(view.world, width, height);
        OwnWorldStart start{&main.world, sim::MonitorSeed(seed, static_cast<std::uint32_t>(k))};
        const sim::StartSteps<OwnWorldStart> steps{TakeMainSettings, OwnSeed, ShareMainClock, start};
        sim::StartFullScreenWorld(view.world, steps);
        break;
    }
    case MonitorMode::Spanning: {
        view.kind = ViewKind::MainWorldPart;
        SpanningOrigin(view, area, bounds);
        break;
    }
    case MonitorMode::Same:
        view.kind = ViewKind::Mirror;
        view.surface.viewWidth = area.right - area.left;
        view.surface.viewHeight = area.bottom - area.top;
        break;
    }
}

}  // namespace

void FitMainViewToMode(View& main, const MonitorLayout& layout) {
    if (ModeOf(main.world) != MonitorMode::Spanning) return;
    const RECT& primary = layout.monitors[0].area;
    const std::int32_t dpi = main.surface.dpi;
    main.world.screenWidth = ToLogical(layout.bounds.right - layout.bounds.left, dpi);
    main.world.screenHeight = ToLogical(layout.bounds.bottom - layout.bounds.top, dpi);
    // The main window lies on the primary, at the virtual screen's origin.
    main.surface.originX = ToLogical(primary.left - layout.bounds.left, dpi);
    main.surface.originY = ToLogical(primary.top - layout.bounds.top, dpi);
    main.surface.viewWidth = ToLogical(primary.right - primary.left, dpi);
    main.surface.viewHeight = ToLogical(primary.bottom - primary.top, dpi);
}

namespace {

// Whether monitor k shows what monitor j's window shows already: it lies wholly within the
// primary, or within another monitor that does not lie within it in turn; of equal rectangles
// the one numbered first is the one that keeps its window. Lying within is transitive, so a
// monitor covered this way always lies within one that has a window or within the primary.
bool CoveredBy(const MonitorLayout& layout, int k, int j) {
    const RECT& inner = layout.monitors[k].area;
    const RECT& outer = layout.monitors[j].area;
    if (j == k || !RectInside(inner, outer)) return false;
    return j == 0 || j < k || !RectInside(outer, inner);
}

// Whether monitor k gets a window: one lying wholly within another that has one, or within the
// primary's rectangle, mirrors it and shows its pixels already.
bool NeedsWindow(const MonitorLayout& layout, int k) {
    if (k <= 0 || k >= layout.count) return false;
    for (int j = 0; j < layout.count; ++j) {
        if (CoveredBy(layout, k, j)) return false;
    }
    return true;
}

// Monitor k's window and view, shown; false when it cannot be made, and the monitor stays
// uncovered while the others go on.
bool CoverMonitor(const MonitorLayout& layout, int k, std::uint32_t seed) {
    const MonitorMode mode = ModeOf(MainView().world);
    const RECT& area = layout.monitors[k].area;
    View* view = AddView();
    if (view == nullptr) return false;
    view->monitor = k;
    view->area = area;
    view->surface.dpi = layout.monitors[k].dpi;
    FitView(*view, mode, k, area, layout.bounds, seed);
    const wchar_t* className = mode == MonitorMode::PrimaryOnly ? blackClassName : monitorClassName;
    const HWND window = CreateMonitorWindow(className, area, layout.monitors[0].area);
    if (window == nullptr) {
        RemoveView(viewCount - 1);
        return false;
    }
    // In the table before it shows, so that its first messages find what it is.
    view->window = window;
    if (view->kind != ViewKind::Black) OpenSurface(view->surface, window);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return true;
}

// Above every window of ours, where monitors overlap.
void RaiseMainWindow() {
    SetWindowPos(mainWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A window whose monitor is gone or changed its size: its drawing objects, its DC and the
// window itself go.
void CloseView(int i) {
    View& view = views[i];
    CloseSurface(view.surface);
    DestroyWindow(view.window);
    RemoveView(i);
}

bool SameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// Whether the monitor still has the size and scale the view was made for.
bool SameMonitor(const Monitor& monitor, const View& view) {
    return SameSize(monitor.area, view.area) && monitor.dpi == view.surface.dpi;
}

}  // namespace

void CreateMonitorWindows(const MonitorLayout& layout, std::uint32_t seed) {
    bool made = false;
    for (int k = 1; k < layout.count; ++k) {
        if (NeedsWindow(layout, k) && CoverMonitor(layout, k, seed)) made = true;
    }
    if (made) RaiseMainWindow();
}

// The monitor of the new layout that a window goes on with: the one in the same place, else the
// one of its number if it kept its size (it moved); -1 when its monitor is gone, resized or
// scaled anew. Either must still have the scale the window was made for.
int FollowedMonitor(const MonitorLayout& layout, const View& view, const bool* claimed) {
    for (int k = 1; k < layout.count; ++k) {
        if (!claimed[k] && NeedsWindow(layout, k) && EqualRect(&layout.monitors[k].area, &view.area) &&
            layout.monitors[k].dpi == view.surface.dpi) {
            return k;
        }
    }
    const int k = view.monitor;
    if (NeedsWindow(layout, k) && !claimed[k] && SameMonitor(layout.monitors[k], view)) return k;
    return -1;
}

void FollowMonitorLayout(const MonitorLayout& layout, std::uint32_t seed) {
    const RECT& primary = layout.monitors[0].area;
    bool claimed[viewsMax] = {};
    // A window whose monitor kept its size moves with it and keeps its world; the others go.
    for (int i = viewCount - 1; i >= 1; --i) {
        View& view = views[i];
        const int k = FollowedMonitor(layout, view, claimed);
        if (k < 0) {
            CloseView(i);
            continue;
        }
        claimed[k] = true;
        const RECT& area = layout.monitors[k].area;
        view.monitor = k;
        view.area = area;
        if (view.kind == ViewKind::MainWorldPart) SpanningOrigin(view, area, layout.bounds);
        SetWindowPos(view.window, nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        FitWindowRegion(view.window, area, primary);
    }
    for (int k = 1; k < layout.count; ++k) {
        if (NeedsWindow(layout, k) && !claimed[k]) CoverMonitor(layout, k, seed);
    }
    if (viewCount > 1) RaiseMainWindow();
    RedrawAllViewsNext();
}

LRESULT CALLBACK MonitorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DPICHANGED) {
        // The window takes the rectangle the system suggests; the main window then follows the
        // monitors, and this monitor's window, made for another scale, is made anew.
        const RECT& r = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        PostMessageW(mainWindow, WM_DISPLAYCHANGE, 0, 0);
        return 0;
    }
    if (message == WM_PAINT) {
        // A window that was covered gets its last frame back at once, not at the next tick.
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        if (const View* view = FindView(window)) PaintView(*view, paint.hdc, paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
    }
    return SaverDefaultProc(window, message, wParam, lParam);
}
