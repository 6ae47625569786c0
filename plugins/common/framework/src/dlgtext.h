// Texts, the small icon and the pictures of the framework's dialogs, in the build's character width.
// Strings come from the module in the class library's resource language; a string that
// is missing there is taken in the module's own choice of language.
#pragma once
#include "kvolib/kvocharapi.h"
#include "kvolib/kvostring.h"

namespace kvodlg {
_Kvo::CString ResourceString(HINSTANCE module, UINT id);
_Kvo::CString WindowText(HWND window);
// Sets the text of the window (SetWindowText) or of a dialog item.
BOOL SetText(HWND window, const _Kvo::CString& text);
BOOL SetItemString(HWND dialog, int item, HINSTANCE module, UINT stringId);
// Icon `id` of the module at the small-icon size as the window's small icon; nothing
// when it does not load.
void SetSmallIcon(HWND window, HINSTANCE module, WORD id);
// Takes the bitmap away from a picture control of the dialog and deletes it: a bitmap
// given to a control with STM_SETIMAGE outlives the control.
void DeleteItemPicture(HWND dialog, int item);
}  // namespace kvodlg
