// The Default adapter (Kof_Default): every window that no other adapter claims scrolls
// by scroll-bar lines where it has scroll bars and by emulated wheel steps elsewhere
// (and always in browsers of the "Mozilla" classes). Its match answers 1 for any foreign
// window, 20 for document views of the classes "Amber External" and "AVL_AV", and 0 for
// windows of the host process, the desktop and the task bar, and for a handle that is no
// window.
//
// Threads: match on the host's thread; the handlers on the plug-in worker, which hands
// wheel values to the wheel thread (wheelthread.h).
#pragma once
#include "kofcore/kofplugin.h"
#include "wheelthread.h"

class CKof_DefaultPlugin : public CKof_Plugin {
public:
    CKof_DefaultPlugin();
    ~CKof_DefaultPlugin() override;

    int match(HWND window) override;
    int init() override;
    // Without a window under the cursor, the foreground window's first scrollable child
    // (a scroll-bar control's parent standing for it); else the keyboard focus window in
    // the argument and null as the result.
    HWND getMouseCursorPanFocus(CKofWindow& window, DWORD flags) override;

    void IWheelUpDown(const CKof_Event& event);
    void IScrollUpDown(const CKof_Event& event);
    bool stopThreads() { return m_wheel.stop(); }

    CKof_WheelThread& getWheelThread() { return m_wheel; }

private:
    CKof_WheelThread m_wheel;
};
