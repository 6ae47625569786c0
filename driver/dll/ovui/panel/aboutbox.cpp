/*
 * Fills and paints a modal box whose labels lie directly on a picture. The resource module has to
 * be stored before the dialog starts, because the dialog's initialisation loads the picture from
 * it. Painting then fits the window to that picture, and the colour handler keeps the listed
 * labels from covering it.
 */
#define STRSAFE_NO_DEPRECATE
#include "aboutbox.h"
#include <strsafe.h>
#include "hvtsrvres.h"

// Shown joined by dots, so these values read 5.9.2.
const int AboutBox::kVersion[3] = {5, 9, 2};

namespace {
// The picture's window is this much taller than the picture: room for the Close button.
const int kButtonRoom = 70;
// Only the controls listed here get the see-through look; a label added to the picture needs its
// id here too.
const int kTexts[] = {IDC_ABOUT_VERSION_LABEL, IDC_ABOUT_VERSION, IDC_ABOUT_FIRMWARE_LABEL,
                      IDC_ABOUT_FIRMWARE,      IDC_ABOUT_DEVICE_LABEL, IDC_ABOUT_DEVICE};
}  // namespace

INT_PTR AboutBox::Run(HINSTANCE resources, HWND owner) {
    // Stored first, since WM_INITDIALOG arrives inside RunModal and already needs it.
    resources_ = resources;
    return RunModal(resources, IDD_ABOUT, owner);
}

INT_PTR AboutBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_CTLCOLORSTATIC:
        // A null brush means the control is not one of the picture's labels, and the base class
        // then handles the message.
        if (HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message))
            return reinterpret_cast<INT_PTR>(brush);
        break;
    default:
        break;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

BOOL AboutBox::OnInitDialog() {
    wchar_t text[64];
    StringCchPrintfW(text, ARRAYSIZE(text), L"%d.%d.%d", kVersion[0], kVersion[1], kVersion[2]);
    SetDlgItemTextW(Hwnd(), IDC_ABOUT_VERSION, text);
    const OvDeviceInfo& device = host_.Model().Device();
    StringCchPrintfW(text, ARRAYSIZE(text), L"%d.%d", device.major, device.minor);
    SetDlgItemTextW(Hwnd(), IDC_ABOUT_FIRMWARE, text);
    // One element longer than the device's field, so a name that fills the field without a
    // terminator still ends in a null here.
    wchar_t name[ARRAYSIZE(device.name) + 1] = {};
    StringCchCopyNW(name, ARRAYSIZE(name), device.name, ARRAYSIZE(device.name));
    SetDlgItemTextW(Hwnd(), IDC_ABOUT_DEVICE, name);
    if (host_.PanelIcon()) SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(host_.PanelIcon()));
    picture_.picture.Load(resources_, IDB_ABOUT);
    return TRUE;
}

void AboutBox::OnPaint() {
    // The size is compared on every paint and the window resized only when it differs. A picture
    // of 400 by 300 makes the window 400 by 370. Without a picture width the window keeps its
    // size.
    SIZE size = picture_.picture.Size();
    RECT window;
    GetWindowRect(Hwnd(), &window);
    // The window takes the picture's size with room for the Close button below.
    if (size.cx > 0 && (window.right - window.left != size.cx || window.bottom - window.top != size.cy + kButtonRoom))
        SetWindowPos(Hwnd(), nullptr, 0, 0, size.cx, size.cy + kButtonRoom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UiPlaceAtLowerRight(Hwnd(), IDOK);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Hwnd(), &paint);
    if (dc) picture_.Draw(dc, 0, 0);
    EndPaint(Hwnd(), &paint);
}

HBRUSH AboutBox::OnCtlColor(HDC dc, HWND control, UINT message) {
    if (message != WM_CTLCOLORSTATIC) return nullptr;
    int id = GetDlgCtrlID(control);
    for (int text : kTexts)
        if (id == text) {
            SetBkColor(dc, RGB(255, 255, 255));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            // The hollow brush leaves the control's background unpainted, so the picture shows
            // through. A stock object needs no deleting.
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        }
    return nullptr;
}
