/*
 * Shows a modeless dialog whose lifetime is tied to its window. Create passes the object through
 * the dialog parameter, and DialogProc stores it in DWLP_USER and hands it the messages that
 * follow. The timer and a picture click only hide the window; WM_NCDESTROY is what frees the
 * object.
 */
#include "banner.h"
#include "comkit/guard.h"
#include "comkit/object.h"
#include "resource.h"

namespace vlnsw {

namespace {
const UINT_PTR kTimerId = 1;
const UINT kShowMs = 3000;
}  // namespace

bool CDlgInit::Create(HWND parent) {
    // WM_INITDIALOG runs inside this call, so window_ and timer_ are already set when it returns.
    HWND window = CreateDialogParamW(comkit::ThisModule(), MAKEINTRESOURCEW(IDD_BANNER), parent, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (!window) {
        delete this;
        return false;
    }
    // Without its timer the banner would never go: it is not kept (the window's end
    // deletes the object).
    if (!timer_) {
        // This deletes the object through WM_NCDESTROY, so no member may be touched afterwards.
        DestroyWindow(window);
        return false;
    }
    return true;
}

void CDlgInit::Destroy() {
    if (window_) DestroyWindow(window_);
}

CDlgInit::~CDlgInit() {
    // The holder is cleared only while it still points here, so a newer banner stored in it is
    // kept.
    if (holder_ && *holder_ == this) *holder_ = nullptr;
}

BOOL CDlgInit::OnInit() {
    SetWindowTextW(window_, L"Marovin Add-in for SolidWorks Banner");
    SetWindowPos(window_, nullptr, 0, 0, 400, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    timer_ = SetTimer(window_, kTimerId, kShowMs, nullptr);
    return timer_ != 0;
}

void CDlgInit::HideBanner() {
    if (timer_) KillTimer(window_, timer_);
    timer_ = 0;
    ShowWindow(window_, SW_HIDE);
}

INT_PTR CALLBACK CDlgInit::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            CDlgInit* self = reinterpret_cast<CDlgInit*>(lParam);
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            self->window_ = window;
            self->OnInit();
            // FALSE keeps the dialog manager from moving the keyboard focus to the banner.
            return FALSE;
        }
        CDlgInit* self = reinterpret_cast<CDlgInit*>(GetWindowLongPtrW(window, DWLP_USER));
        // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object yet.
        if (!self) return FALSE;
        switch (message) {
        case WM_TIMER:
            // A WM_TIMER already queued when the timer was killed can still arrive; timer_ is 0 by
            // then.
            if (self->timer_ && wParam == self->timer_) self->HideBanner();
            return TRUE;
        case WM_COMMAND:
            // Every command ends here: OK and Cancel (Enter, Escape) do not close the banner.
            if (LOWORD(wParam) == IDC_BANNER_PICTURE && lParam) self->HideBanner();
            return TRUE;
        case WM_NCDESTROY:
            SetWindowLongPtrW(window, DWLP_USER, 0);
            if (self->timer_) KillTimer(window, self->timer_);
            self->window_ = nullptr;
            delete self;
            return FALSE;
        default:
            return FALSE;
        }
    });
}

}  // namespace vlnsw
