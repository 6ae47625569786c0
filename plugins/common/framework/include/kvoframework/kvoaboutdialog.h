// The about box of a plug-in: its picture, its name as the title and the first three
// parts of its file version in the about text (dialog 131, strings 137 and 139, icon
// 657 of the plug-in's module).
//
// Lifecycle: construct with the plug-in's module -> DoModal (owned by the active
// window; returns when OK, Cancel or the close box ends it) -> DoModal again as often as
// wanted; destroying the object ends a window still open. Threads: the host's
// user-interface thread.
#pragma once
#include "kvodialog.h"
#include "kvolib/kvostring.h"

class CAboutDialog : public CKvoDialog {
public:
    explicit CAboutDialog(HINSTANCE module);
    ~CAboutDialog() override;

    using CKvoDialog::DoModal;
    // Owned by the active window.
    INT_PTR DoModal();

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnFinalMessage(HWND window) override;
    BOOL OnInitDialog();

    // "major.minor.build" of the module's file version; empty when it has none.
    static _Kvo::CString FileVersionText(HINSTANCE module);

    HINSTANCE m_hModule;
    HWND m_hText;   // the about text, while the window exists
};
