// A thin dialog layer over Win32 windows: one object per window, its messages delivered
// to a virtual handler; modeless dialogs from templates (their OK and Cancel hide them
// unless the dialog says otherwise), modal dialogs run in their own loop; child
// controls bound to objects by subclassing (UiControl), with the owner-draw and colour
// messages their parent receives handed back to them; and the keyboard navigation of
// every open modeless dialog for the server's message loop. Windows are created, used
// and destroyed on the thread whose messages they receive (the server's); a modal run
// blocks that thread until the dialog ends.
#pragma once
#include <windows.h>

class UiWindow {
public:
    UiWindow() = default;
    virtual ~UiWindow();
    UiWindow(const UiWindow&) = delete;
    UiWindow& operator=(const UiWindow&) = delete;

    // A modeless dialog from a template of the resource module; false when not created.
    bool CreateDialogFrom(HINSTANCE resources, int templateId, HWND parent);
    // A plain top-level window of the layer's own class, hidden; false when not created.
    bool CreatePlain(const wchar_t* title, DWORD style, HWND parent);
    // A modal dialog from a template: returns when it ends, with the value given to
    // EndModal; -1 when it could not be created. While it runs, the messages of its
    // loop are offered to the bound control they are for first (PreTranslateMessage).
    INT_PTR RunModal(HINSTANCE resources, int templateId, HWND owner);
    void EndModal(INT_PTR result);
    void Destroy();
    HWND Hwnd() const { return hwnd_; }
    bool Exists() const { return hwnd_ != nullptr; }
    void Show(int command) { if (hwnd_) ShowWindow(hwnd_, command); }

    // Dialog keyboard navigation for a message of the server's queue: true when one of
    // the open modeless dialogs took it.
    static bool PreTranslate(MSG* message);

protected:
    // Return TRUE when handled (dialogs) or the result for plain windows.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    // OK and Cancel (also Esc and, through the dialog manager, the close box) when
    // OnMessage left them: a modal dialog ends with IDOK / IDCANCEL, a modeless one hides.
    virtual void OnOK();
    virtual void OnCancel();

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    void Attach(HWND hwnd);
    void Detach();
    HWND hwnd_ = nullptr;
    bool dialog_ = false;
    bool modal_ = false;
};

// A child control bound to an object by subclassing: its messages reach OnMessage first
// (unhandled ones go to the control's own procedure); the owner-draw and colour
// messages its parent receives for it reach OnDrawItem and OnCtlColor when the parent
// is a UiWindow. The binding ends when the control's window goes.
class UiControl {
public:
    UiControl() = default;
    virtual ~UiControl();
    UiControl(const UiControl&) = delete;
    UiControl& operator=(const UiControl&) = delete;

    // Binds control `id` of `dialog`; false when there is no such control.
    bool SubclassDlgItem(HWND dialog, int id);
    bool Subclass(HWND control);
    HWND Hwnd() const { return hwnd_; }
    // The object bound to a control window, or null.
    static UiControl* FromHandle(HWND control);

    // While a modal dialog of this layer runs, every message bound for the control is
    // offered here before the dialog's keyboard navigation sees it: true when the
    // control took it (it is then neither translated nor dispatched).
    virtual bool PreTranslateMessage(MSG* message) { (void)message; return false; }
    // The parent's WM_DRAWITEM for this control: true when drawn.
    virtual bool OnDrawItem(const DRAWITEMSTRUCT* item) { (void)item; return false; }
    // The parent's WM_CTLCOLOR* for this control: a brush, or null for the parent's own.
    virtual HBRUSH OnCtlColor(HDC dc, UINT message) { (void)dc; (void)message; return nullptr; }

protected:
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    LRESULT CallDefault(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();
    HWND hwnd_ = nullptr;
    WNDPROC previous_ = nullptr;
};

// Moves control `id` of `dialog`, keeping its size, so that its right edge lies 2 x
// SM_CXEDGE left of the client area's right edge and its bottom 3 x SM_CYEDGE above the
// client area's bottom (where the panel's dialogs keep their Close buttons).
void UiPlaceAtLowerRight(HWND dialog, int id);

// The module of the UI layer itself (for window classes).
HINSTANCE UiModule();
