// The table of the saver's windows.
#include "app/views.h"

#include "render/mirror_frame.h"
#include "render/render_frame.h"

HWND mainWindow = nullptr;
std::array<View, viewsMax> views;
int viewCount = 1;

namespace {

// An entry as a new window's: of the given kind, not yet on any window or monitor, drawing
// nothing, viewing from the world's origin at the world's size and at the base scale, with an
// empty surface: an entry that served another window holds copies of its handles, which are
// that window's alone.
void ClearView(View& view, ViewKind kind, bool textsShown) {
    view.kind = kind;
    view.window = nullptr;
    view.monitor = 0;
    view.area = RECT{};
    view.surface = Surface{};
    view.surface.textsShown = textsShown;
}

}  // namespace

void ResetViews() {
    for (int i = 1; i < viewsMax; ++i) {
        ClearView(views[i], ViewKind::Black, false);
    }
    View& main = MainView();
    ClearView(main, ViewKind::OwnWorld, true);
    viewCount = 1;
}

View* FindView(HWND window) {
    if (window == nullptr) return nullptr;
    for (int i = 0; i < viewCount; ++i) {
        if (views[i].window == window) return &views[i];
    }
    return nullptr;
}

View* AddView() {
    if (viewCount >= viewsMax) return nullptr;
    View& view = views[viewCount++];
    ClearView(view, ViewKind::Black, false);
    return &view;
}

void RemoveView(int i) {
    if (i <= 0 || i >= viewCount) return;
    for (int j = i; j + 1 < viewCount; ++j) {
        views[j] = views[j + 1];
    }
    --viewCount;
    // The freed entry keeps no copy of the handles that moved up with their window.
    ClearView(views[viewCount], ViewKind::Black, false);
}

void RedrawAllViewsNext() {
    for (int i = 0; i < viewCount; ++i) {
        RedrawWholeFrameNext(views[i].surface);
    }
}

void CloseAllSurfaces() {
    for (int i = 0; i < viewCount; ++i) {
        CloseSurface(views[i].surface);
    }
}

const sim::World* ShownWorld(const View& view) {
    switch (view.kind) {
    case ViewKind::OwnWorld:
        return &view.world;
    case ViewKind::MainWorldPart:
        return &MainView().world;
    case ViewKind::Black:
    case ViewKind::Mirror:
        break;
    }
    return nullptr;
}

void DrawView(View& view) {
    switch (view.kind) {
    case ViewKind::OwnWorld:
    case ViewKind::MainWorldPart:
        RenderFrame(view.surface, *ShownWorld(view));
        break;
    case ViewKind::Mirror:
        MirrorFrame(view.surface, MainView().surface);
        break;
    case ViewKind::Black:
        break;
    }
}

void PaintView(const View& view, HDC dc, const RECT& area) {
    switch (view.kind) {
    case ViewKind::OwnWorld:
    case ViewKind::MainWorldPart:
        CopyShownFrame(view.surface, dc, area);
        break;
    case ViewKind::Mirror:
        CopyMirroredFrame(view.surface, MainView().surface, dc, area);
        break;
    case ViewKind::Black:
        break;
    }
}
