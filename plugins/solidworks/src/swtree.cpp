// Tree scrolling: with the cursor over a tree view of the host, the device scrolls the
// tree by lines instead of moving the view (Tx sideways, Tz up and down, at a rate set
// by the link's two step counters).
#include <stdlib.h>
#include "swapp.h"
#include "uiseams/uiseams.h"

namespace vlnsw {

namespace {

bool g_scrolledSinceLoad = false;

// The window is a tree view inside the host's main window.
bool HostTree(HWND window, HWND mainWindow) {
    wchar_t name[32] = {};
    if (!window || !mainWindow || !GetClassNameW(window, name, 32) || wcscmp(name, L"SysTreeView32") != 0) return false;
    for (HWND up = GetAncestor(window, GA_PARENT); up; up = GetAncestor(up, GA_PARENT)) {
        if (up == mainWindow) return true;
        if (up == GetDesktopWindow()) break;
    }
    return false;
}

void SendLines(HWND window, UINT message, WPARAM forward, WPARAM back, int steps) {
    const WPARAM code = steps > 0 ? forward : back;
    for (int n = abs(steps); n > 0; --n) SendMessageW(window, message, code, 0);
}

}  // namespace

int CSwtestApp::ScrollTreeView(CVlnObj* link, MotionSample* sample, bool allZero) {
    CRateAccumulator& horizontal = link->scrollHorizontal;
    CRateAccumulator& vertical = link->scrollVertical;
    if (!g_scrolledSinceLoad) {
        horizontal.Reset();
        vertical.Reset();
        g_scrolledSinceLoad = true;
    }
    POINT cursor;
    HWND tree = nullptr;
    if (!allZero && uiseams::Ui().GetCursorPos(&cursor)) tree = uiseams::Ui().WindowFromPoint(cursor);
    if (allZero || !HostTree(tree, HostMainWindow())) {
        horizontal.Reset();
        vertical.Reset();
        return 0;
    }
    const int tx = sample->v[0], tz = sample->v[2];
    if (abs(tz) < abs(tx)) {
        vertical.Reset();
        SendLines(tree, WM_HSCROLL, SB_LINERIGHT, SB_LINELEFT, horizontal.Step(tx));
    } else {
        horizontal.Reset();
        SendLines(tree, WM_VSCROLL, SB_LINEUP, SB_LINEDOWN, vertical.Step(-tz));
    }
    return 1;
}

}  // namespace vlnsw
