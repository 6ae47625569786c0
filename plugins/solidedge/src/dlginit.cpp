/*
 * Runs a hidden dialog with one window timer through two phases: polling until the host is
 * visible, then showing the picture for a while. The object travels through the creation parameter
 * into DWLP_USER, from where DialogProc finds it again. Timer ticks and picture clicks both end in
 * OnTimer, which tells the phase by whether the dialog itself is visible.
 */
#include "dlginit.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "processwide.h"
#include "resource.h"
#include "sehost.h"

CDlgInit::CDlgInit(HWND parent, UINT checkPeriodMs, UINT showPeriodMs)
    : parent_(parent), checkPeriod_(checkPeriodMs), showPeriod_(showPeriodMs) {}

CDlgInit::~CDlgInit() {
    if (window_) {
        // Unhooked first, so messages sent during destruction find null and no longer reach the
        // object.
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        DestroyWindow(window_);
    }
}

bool CDlgInit::Create() {
    if (window_) return true;
    window_ = CreateDialogParamW(ResourceInstance(), MAKEINTRESOURCEW(IDD_BANNER), parent_, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
    return window_ != nullptr;
}

INT_PTR CALLBACK CDlgInit::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return comkit::GuardOr<INT_PTR>(FALSE, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            CDlgInit* self = reinterpret_cast<CDlgInit*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
            self->window_ = hwnd;
            SetWindowPos(hwnd, nullptr, 0, 0, 400, 320, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            self->timerId_ = SetTimer(hwnd, kTimerId, self->checkPeriod_, nullptr);
            return TRUE;
        }
        CDlgInit* self = reinterpret_cast<CDlgInit*>(GetWindowLongPtrW(hwnd, DWLP_USER));
        if (!self) return FALSE;
        switch (message) {
        case WM_TIMER:
            self->OnTimer(wParam);
            return TRUE;
        case WM_COMMAND:
            // Every command is taken here, so Enter and Esc do not end the dialog.
            if (wParam == IDC_BANNER_PICTURE && lParam) self->OnTimer(self->timerId_);
            return TRUE;
        default:
            return FALSE;
        }
    });
}

void CDlgInit::OnTimer(UINT_PTR id) {
    if (id != kTimerId || !window_) return;
    if (!IsWindowVisible(window_)) {
        bool visible = false;
        comkit::Disp(HostApplication()).GetBool(sehost::app::kVisible, &visible);
        if (visible) {
            // The same id replaces the polling timer; its next tick finds the window visible and
            // falls through to the hiding below.
            timerId_ = SetTimer(window_, kTimerId, showPeriod_, nullptr);
            ShowWindow(window_, SW_SHOWNORMAL);
            return;
        }
        // Ticks 1 to 100 return here; tick 101 goes on and stops the timer, about 30 s at 300 ms.
        if (++ticks_ <= kChecks) return;
    }
    KillTimer(window_, kTimerId);
    timerId_ = 0;
    Cancel();
}

void CDlgInit::Cancel() { ShowWindow(window_, SW_HIDE); }
