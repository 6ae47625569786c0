// The start-up banner of a plug-in: a borderless, topmost picture (dialog 127 of the
// plug-in's module) that stays at least a given time.
//
// Lifecycle: construct -> Create (parent, minimum time; the time counts from the init
// message) -> the owner does its work on the same thread -> destroying the object waits
// for what is left of the minimum time (nothing when it has passed, also across the
// wrap of the tick count) and ends the window. Threads: the host's user-interface
// thread, which the wait blocks.
#pragma once
#include "kvodialog.h"

class CBannerDialog : public CKvoDialog {
public:
    CBannerDialog();
    ~CBannerDialog() override;

    using CKvoDialog::Create;
    // Modeless from the plug-in module's template 127.
    HWND Create(HWND parent, DWORD minimumMs);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnInitDialog(DWORD minimumMs);
    // Milliseconds until the banner may go (0 when it may go now).
    DWORD Remaining() const;

    // The banner's clock: GetTickCount and Sleep unless a test sets its own.
    static DWORD(WINAPI* s_pfnGetTickCount)();
    static VOID(WINAPI* s_pfnSleep)(DWORD);

    DWORD m_dwShownUntil;   // tick count
};
