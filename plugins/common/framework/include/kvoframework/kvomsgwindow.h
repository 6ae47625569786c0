// A window inside the host process that the driver can address, and a message hook on
// the host's thread that passes the plug-in its share of messages retrieved for other
// windows of that thread.
//
// Two modes, chosen by Create:
// - own windows: a hidden top-level popup "Broadcast Window" that receives the driver's
//   broadcasts, and a hidden child of the owner (titled with the plug-in module's path)
//   that the driver registers as the client;
// - subclassing: an existing host window is subclassed and is itself the client; the
//   object is kept in a window property, so the host's user data stays the host's.
//
// Lifecycle: construct (becomes the process's current instance) -> Create -> Destroy
// (Create may run again) -> destructor (class unregistered, current instance cleared).
// Threads: everything runs on the thread that called Create, the host's user-interface
// thread; the windows belong to it and the hook is a thread hook on it. One instance per
// process.
#pragma once
#include <windows.h>

class CKvoMsgWindow {
public:
    CKvoMsgWindow();
    virtual ~CKvoMsgWindow();
    CKvoMsgWindow(const CKvoMsgWindow&) = delete;
    CKvoMsgWindow& operator=(const CKvoMsgWindow&) = delete;

    // A message for one of the windows: nonzero is the window procedure's result, zero
    // passes the message on (to the host's own procedure when subclassed).
    virtual LRESULT OnWindowMessage(MSG* msg) = 0;
    // A message retrieved from the thread's queue (the hook's code, wParam and MSG*).
    virtual LRESULT OnHooked(int code, WPARAM wParam, LPARAM lParam) = 0;

    // Subclasses hostWindow when it is a window, else creates the two windows under
    // owner. False when created already or when the windows cannot be made.
    BOOL Create(HINSTANCE instance, HWND owner, HWND hostWindow);
    // Undoes Create: subclassing, windows and hook. True.
    BOOL Destroy();

    // The window the driver registers: the subclassed host window, else the child.
    HWND GetClientWindow() const;
    HWND GetPopupWindow() const { return m_hPopup; }
    HWND GetChildWindow() const { return m_hChild; }
    HWND GetHostWindow() const { return m_hHost; }
    BOOL IsSubclassing() const { return m_hHost != NULL && ::IsWindow(m_hHost); }

    static CKvoMsgWindow* GetCurrent() { return s_pCurrent; }

protected:
    HWND m_hOwner;
    HWND m_hChild;
    HWND m_hPopup;
    HINSTANCE m_hInstance;
    HWND m_hHost;
    WNDPROC m_pfnPrevProc;
    HHOOK m_hHook;

private:
    BOOL CreateWindows();
    void InstallHook();
    void RemoveHook();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    static CKvoMsgWindow* ObjectOf(HWND hwnd);

    static CKvoMsgWindow* s_pCurrent;
};
