// The saver's windows and what each shows, in one small fixed table: the first entry is the
// main window (full screen on the primary monitor, or the preview), the others cover the
// other monitors. Nothing here is allocated while the saver runs.
#pragma once

#include <windows.h>

#include <array>

#include "render/surface.h"
#include "sim/world.h"

enum class ViewKind {
    OwnWorld,       // steps a world of its own every tick and draws it: the main window's kind
    MainWorldPart,  // draws its part of the main window's world
    Black,          // shows only its black class background
    Mirror,         // shows the main window's frames, centred
};

struct View {
    ViewKind kind = ViewKind::OwnWorld;
    HWND window = nullptr;
    int monitor = 0;      // the monitor's number: 0 the primary, then left to right
    RECT area{};          // the window's rectangle on the virtual screen
    sim::World world{};   // its own world, when it has one
    std::uint32_t seed = 0;  // the seed its world started from; the other monitors' follow the main one's
    Surface surface;

    // Made when the process starts: a table of views with constant defaults (a surface shows
    // its texts unless told otherwise) would be stored whole in the program file, twice the
    // size of all the rest, where one left to the start-up code takes no room there at all.
    View() {}
};

// As many windows as any desk has monitors; a monitor past these stays uncovered.
constexpr int viewsMax = 16;

// The full-screen or preview window, set when CreateWindowExW returns.
extern HWND mainWindow;

extern std::array<View, viewsMax> views;
extern int viewCount;

// The main window's entry; its world is the one the settings load into.
inline View& MainView() {
    return views[0];
}

// The world the view draws: its own, the main window's, or none (a black window or a mirror).
const sim::World* ShownWorld(const View& view);

inline bool StepsWorld(const View& view) {
    return view.kind == ViewKind::OwnWorld;
}

// Forgets every window but keeps the main world as it stands: a new run has one view.
void ResetViews();

// The entry of a window of ours, or null.
View* FindView(HWND window);

// A new entry at the end of the table, or null when it is full.
View* AddView();

// Takes entry i out of the table; the later ones move up, in their order.
void RemoveView(int i);

// One frame of the view's window: its world or its part of it, the main window's frame for a
// mirror, nothing for a black window.
void DrawView(View& view);

// The last frame again where the window was covered, for its paint handler.
void PaintView(const View& view, HDC dc, const RECT& area);

// Every window gets a whole frame next, for when the screen may no longer show the last ones.
void RedrawAllViewsNext();

// The surfaces of every window, closed when the run stops.
void CloseAllSurfaces();
