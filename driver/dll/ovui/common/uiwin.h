// A thin layer over Win32 windows and modeless dialogs: one object per window, its
// messages delivered to a virtual handler, and the keyboard navigation of every open
// modeless dialog for the server's message loop. Windows are created, used and
// destroyed on the thread whose messages they receive (the server's).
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

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd);
    void Detach();
    HWND hwnd_ = nullptr;
    bool dialog_ = false;
};

// The module of the UI layer itself (for window classes).
HINSTANCE UiModule();
