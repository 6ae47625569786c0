// The Internet Explorer adapter (Kof_MSIExplorer): web pages ("Internet Explorer_Server")
// scroll with the autoscroll emulation, the browser's other windows by scroll-bar lines;
// buttons page and move in the history; the zoom presses Ctrl around one wheel step.
// match answers 10 for the page windows of an "IEFrame" and 9 for its other windows
// (its dialogs), so that an adapter claiming such a window with 10 wins. No automation.
//
// Threads: match on the host's thread; the handlers on the plug-in worker.
#pragma once
#include "kofcore/kofplugin.h"

class CKof_MSIExplorerPlugin : public CKof_Plugin {
public:
    CKof_MSIExplorerPlugin();
    ~CKof_MSIExplorerPlugin() override;

    int match(HWND window) override;
    int init() override;

    void IAutoScrollUpDown(const CKof_Event& event);
    void IAutoScrollLeftRight(const CKof_Event& event);
    // Ctrl plus one wheel record, only while the keyboard focus is in a page; a Ctrl the
    // user holds is left alone.
    void zoomInOut(const CKof_Event& event);
    bool stopThreads() { return true; }
};
