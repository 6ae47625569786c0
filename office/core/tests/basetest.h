// Helpers of the adapter base's tests: a plug-in that shows its emulation state, and
// windows of the test program's own thread that record the scroll messages they get.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "kofcore/kofplugin.h"
#include "uirecorder.h"

namespace koftest {

class TestPlugin : public CKof_Plugin {
public:
    int match(HWND) override { return 0; }
    POINT Origin() const { return m_origin; }
    POINT Saved() const { return m_savedCursor; }
    RECT Target() const { return m_targetRect; }
    HWND Attached() const { return m_attachedWindow; }
    int CursorHides() const { return m_cursorHides; }
    const CTrigger& Trigger(int i) const { return m_triggers[i]; }
    double Radius() const { return m_deadbandRadius; }
};

// A window of this thread, of a class made on first use (a class of the system, such
// as "ScrollBar", is the system's control), titled with the title and shown; a child when
// a parent is given, at r in its client coordinates. A top-level one does not take the
// foreground; tests that share the desktop with others place it off the screen.
HWND LocalWindow(const std::wstring& cls, const std::wstring& title, HWND parent, RECT r, DWORD style = 0);
// The scroll messages the local windows received: "<title> vscroll|hscroll <code>
// <position> <title of the bar, or 0>".
std::vector<std::string>& LocalLog();
std::string Narrow(const std::wstring& text);
// Waits until the window is the foreground window (another process's activation takes
// effect when that process handles it); whether it is.
bool WaitForeground(HWND window, DWORD timeoutMs = 3000);

// The recorder, standing in for the system's input as well: a mouse button it is given
// reaches the window under its cursor (or the window holding the capture) as a posted
// message, and an absolute move moves its cursor. With forwardReleases false the
// button-up messages are kept back (an application that does not let go).
class InputForwarder : public uirecord::UiRecorder {
public:
    bool forwardReleases = true;
    UINT SendInput(UINT count, INPUT* inputs, int size) override;
};

}  // namespace koftest
