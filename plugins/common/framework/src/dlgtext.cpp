/*
 * Moves texts between resources, windows and the library's string class, and sets or removes the
 * images of dialogs.
 */
#include "dlgtext.h"
#include <string>

namespace kvodlg {

_Kvo::CString ResourceString(HINSTANCE module, UINT id)
{
    _Kvo::CString text;
    if (text.LoadString(module, id))
        return text;
    const WCHAR* found = NULL;
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&found), 0);
    if (length <= 0 || found == NULL)
        return _Kvo::CString();
    // With a buffer size of 0 LoadStringW gives a pointer into the resource itself, where strings
    // are counted and need not end in a null; the copy adds the null that c_str promises.
    std::wstring copy(found, (size_t)length);
    return _Kvo::CString(copy.c_str());
}

_Kvo::CString WindowText(HWND window)
{
    _Kvo::CString text;
    const int length = ::KAPI(GetWindowTextLength)(window);
    // The reported length excludes the terminating null, hence one character more.
    _Kvo::KCHAR* buffer = text.GetBuffer(length + 1);
    if (buffer == NULL)
        return text;
    ::KAPI(GetWindowText)(window, buffer, length + 1);
    text.ReleaseBuffer(-1);
    return text;
}

BOOL SetText(HWND window, const _Kvo::CString& text) { return ::KAPI(SetWindowText)(window, text); }

BOOL SetItemString(HWND dialog, int item, HINSTANCE module, UINT stringId)
{
    return SetText(::GetDlgItem(dialog, item), ResourceString(module, stringId));
}

void SetSmallIcon(HWND window, HINSTANCE module, WORD id)
{
    HANDLE icon = ::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                               ::GetSystemMetrics(SM_CXSMICON), LR_SHARED);
    if (icon != NULL)
        ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void DeleteItemPicture(HWND dialog, int item)
{
    // A null bitmap empties the control, and the message returns the handle it held until now.
    HGDIOBJ picture =
        reinterpret_cast<HGDIOBJ>(::SendDlgItemMessageW(dialog, item, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (picture != NULL)
        ::DeleteObject(picture);
}

}  // namespace kvodlg
