// The banner: a modeless picture over the host's main window, centred on it at the
// picture's size, with the version written on the picture; it hides itself after
// 2500 ms or when clicked.
//
// Lifecycle: construct -> Create(parent) (the window shows at once) -> hides itself ->
// destroyed with the object (the add-in closes it at Deactivate). Host's thread.
#pragma once
#include <string>
#include "kvoframework/kvodialog.h"
#include "picturectrl.h"

class CKvoInvBannerDlg : public CKvoDialog {
public:
    static const UINT_PTR kTimer = 64202;
    static const UINT kShowMs = 2500;

    CKvoInvBannerDlg(UINT pictureId, std::wstring text, POINT textPosition);
    ~CKvoInvBannerDlg() override;

    HWND Create(HWND parent);
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    const CKvoPictureCtrl& Picture() const { return m_picture; }

private:
    UINT m_pictureId;
    std::wstring m_text;
    POINT m_textPosition;
    CKvoPictureCtrl m_picture;
};
