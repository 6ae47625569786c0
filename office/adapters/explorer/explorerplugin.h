// The Windows Explorer adapter (kof_explorer): the file list and the folder tree of the
// file-system windows ("ExploreWClass", "CabinetWClass") scroll by scroll-bar lines;
// buttons page and move in the folder history. Its own work is the choice of the window
// to scroll: the file list embedded in a folder shown as a web page instead of the page,
// and when the cursor is over nothing scrollable a chain of fallbacks inside the active
// window. No automation.
//
// Threads: match on the host's thread; the handlers on the plug-in worker.
#pragma once
#include "kofcore/kofplugin.h"

class CKof_ExplorerPlugin : public CKof_Plugin {
public:
    CKof_ExplorerPlugin();
    ~CKof_ExplorerPlugin() override;

    int match(HWND window) override;
    int init() override;
    // False for a window with an embedded file list (the list is scrolled instead).
    bool isWindowScrollable(CKofWindow& window, DWORD flags) override;
    // The first scrollable of: the embedded list under the cursor, the window under the
    // cursor, the pan focus and the two earlier ones (each only inside the active
    // window), the keyboard focus window, the first tree view and (when the cursor was
    // not over a web-view folder) the first list view of the focus window's root.
    HWND getMouseCursorPanFocus(CKofWindow& window, DWORD flags) override;
    bool stopThreads() { return true; }

    // The "SysListView32" inside the "ATL Shell Embedding" child of a window whose class
    // holds "Internet Explorer"; else null.
    static HWND embeddedFileList(HWND window);
};
