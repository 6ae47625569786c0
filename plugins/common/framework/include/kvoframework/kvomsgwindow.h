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
//
// Built with KVO_MSGWINDOW_HOSTED, the same sources give the self-contained form that a
// host announcing every plug-in window needs: 8-bit windows only (the popup and the
// child), the object in window word 8 of 30 extra bytes, no subclassing and no hook.
// Each window is announced to the host when made (KvoHostWrapWindow, which the plug-in
// provides) and released on WM_DESTROY. The form speaks to the driver itself: at creation
// and on every restart notice it sends the driver 27695, 27706 and 27707 with the child,
// keeps the device type (27705) and the port reply (27708, -1 until one arrives),
// coalesces motion, and hands the plug-in raw motion and button words through its
// virtual operations.
#pragma once
#include <windows.h>

class CKvoMsgWindow {
public:
    CKvoMsgWindow();
    virtual ~CKvoMsgWindow();
    CKvoMsgWindow(const CKvoMsgWindow&) = delete;
    CKvoMsgWindow& operator=(const CKvoMsgWindow&) = delete;

#ifdef KVO_MSGWINDOW_HOSTED
    // The driver's port reply arrived (GetPortReply). 1.
    virtual LRESULT OnPortReply();
    // A motion message, the newest of those queued: translation and rotation words.
    virtual LRESULT OnRawMotion(WPARAM translation, LPARAM rotation);
    // A button press: the button number and the driver's second word. 1.
    virtual LRESULT OnRawButton(WPARAM button, LPARAM bits);

    // Creates the two windows under owner and registers the child with the driver. False
    // when created already or when the windows cannot be made.
    BOOL Create(HINSTANCE instance, HWND owner);
    // Destroys both windows. True.
    BOOL Destroy();
    // Finds the driver window and sends it 27695, 27706 and 27707 with the child window.
    void Register();

    HWND GetPopupWindow() const { return m_hPopup; }
    HWND GetChildWindow() const { return m_hChild; }
    LPARAM GetDeviceType() const { return m_deviceType; }
    LPARAM GetPortReply() const { return m_portReply; }
#else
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
#endif

    static CKvoMsgWindow* GetCurrent() { return s_pCurrent; }

protected:
    HWND m_hOwner;
    HWND m_hChild;
    HWND m_hPopup;
    HINSTANCE m_hInstance;
#ifdef KVO_MSGWINDOW_HOSTED
    LPARAM m_deviceType;
    LPARAM m_portReply;
    WPARAM m_motionTranslation;
    LPARAM m_motionRotation;
    bool m_inMotion;
    bool m_motionAgain;
#else
    HWND m_hHost;
    WNDPROC m_pfnPrevProc;
    HHOOK m_hHook;
#endif

private:
    BOOL CreateWindows();
    void Attach(HWND window);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static CKvoMsgWindow* ObjectOf(HWND hwnd);
#ifdef KVO_MSGWINDOW_HOSTED
    bool OnDriverMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void DeliverMotion(HWND hwnd, WPARAM translation, LPARAM rotation);
#else
    void InstallHook();
    void RemoveHook();
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
#endif

    static CKvoMsgWindow* s_pCurrent;
};

#ifdef KVO_MSGWINDOW_HOSTED
// The host's side of the self-contained form, provided by the plug-in: announces one of
// the windows to the host right after it was made (the host's window-wrapping call) and
// releases what that returned when the window is destroyed. On the window's thread.
void* KvoHostWrapWindow(HWND window);
void KvoHostReleaseWindow(HWND window, void* wrapper);
#endif
