// CDlgInit: the banner the add-in shows at start-up when its Banner option is on: a
// modeless pop-up from dialog template 27789 (a picture, and OK and Cancel hidden),
// titled "Marovin Add-in for SolidWorks Banner", 400 x 320 pixels. It hides itself after
// three seconds or at a click on the picture; Enter and Escape do not close it.
//
// Lifecycle: new CDlgInit -> Create(parent) -> shown; hidden by its timer or a click; the
// object deletes itself when its window is destroyed (Destroy, or its parent's end) and
// clears the holder's pointer it was given. On the thread that created it.
#pragma once
#include <windows.h>

namespace vlnsw {

class CDlgInit {
public:
    // holder (may be null) is cleared when the object deletes itself.
    explicit CDlgInit(CDlgInit** holder = nullptr) : holder_(holder) {}
    // The modeless dialog; false (and the object deleted) when it cannot be made.
    bool Create(HWND parent);
    void Destroy();
    HWND Window() const { return window_; }
    UINT_PTR Timer() const { return timer_; }

private:
    ~CDlgInit();
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL OnInit();
    void HideBanner();

    CDlgInit** holder_;
    HWND window_ = nullptr;
    UINT_PTR timer_ = 0;
};

}  // namespace vlnsw
