// Every text of every dialog template fits its control in every language build: each
// template is created hidden and each control's text is measured in the control's own
// font against the room its class draws the text in. Measured under the fonts this
// system resolves the templates' faces to, so the rule is checked, not Windows' pixels:
// - a static text: word-wrapped in its client width (as the static class draws it),
//   every line and the whole height inside the client rectangle;
// - a check box or radio button: the box (12 pixels at 96 DPI plus one) and a gap of
//   half a digit's width come off the client width; the rest holds the text on one line
//   (multi-line buttons: wrapped, within the height);
// - a push button: its 2-pixel frame and a 1-pixel margin for the focus rectangle on
//   each side (one pixel more for the default button's border);
// - a group box: its caption between 7-pixel insets.
#include <windows.h>
#include <string>
#include "dlgtemplate.h"
#include "expected.h"
#include "languagetest.h"

using namespace hvtcheck;

namespace {

// The text for a failure message, letters beyond ASCII as '?'.
std::string Narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) out += c < 128 ? (char)c : '?';
    return out;
}

// What a control's text needs and the room it has, in pixels.
struct Room {
    RECT need = {};
    int width = 0, height = 0;
    bool Fits() const { return need.right - need.left <= width && need.bottom - need.top <= height; }
};

// The room by the rule of the control's class; false for a control that shows no text.
bool Measure(HWND control, Room* room) {
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    const DWORD style = (DWORD)GetWindowLongW(control, GWL_STYLE);
    wchar_t text[512] = {};
    if (GetWindowTextW(control, text, 512) == 0) return false;
    RECT area;
    GetClientRect(control, &area);
    HDC dc = GetDC(control);
    HFONT font = (HFONT)SendMessageW(control, WM_GETFONT, 0, 0);
    HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    UINT format = 0;
    bool shown = true;
    if (_wcsicmp(cls, L"Static") == 0) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT: case SS_CENTER: case SS_RIGHT: format = DT_WORDBREAK | DT_EXPANDTABS; break;
        case SS_SIMPLE: format = DT_SINGLELINE; break;
        case SS_LEFTNOWORDWRAP: format = DT_EXPANDTABS; break;
        default: shown = false; break;
        }
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    } else if (_wcsicmp(cls, L"Button") == 0) {
        format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
        case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: {
            int digit = 0;
            GetCharWidth32W(dc, L'0', L'0', &digit);
            area.left += 12 * GetDeviceCaps(dc, LOGPIXELSX) / 96 + 1 + digit / 2;
            break;
        }
        case BS_PUSHBUTTON: InflateRect(&area, -3, -3); break;
        case BS_DEFPUSHBUTTON: InflateRect(&area, -4, -4); break;
        case BS_GROUPBOX: InflateRect(&area, -7, 0); break;
        default: shown = false; break;
        }
    } else {
        shown = false;
    }
    if (shown) {
        room->width = area.right - area.left;
        room->height = area.bottom - area.top;
        room->need = {0, 0, room->width, 0};
        DrawTextW(dc, text, -1, &room->need, format | DT_CALCRECT);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return shown;
}

typedef EachLanguageDialogs EachLanguageTexts;

TEST_P(EachLanguageTexts, EveryTextFitsItsControl) {
    int measured = 0;
    ForEachHiddenDialog(lib_.Module(), TemplateIds(), [&measured](int id, const DlgTemplate&, HWND dialog) {
        for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
            Room room;
            if (!Measure(control, &room)) continue;
            ++measured;
            wchar_t text[512] = {};
            GetWindowTextW(control, text, 512);
            EXPECT_TRUE(room.Fits()) << "template " << id << ", control " << GetDlgCtrlID(control) << " \""
                                     << Narrow(text) << "\": needs " << room.need.right - room.need.left << " x "
                                     << room.need.bottom - room.need.top << " pixels, has " << room.width << " x "
                                     << room.height;
        }
    });
    EXPECT_GT(measured, 50);
}

INSTANTIATE_TEST_SUITE_P(Builds, EachLanguageTexts, ::testing::ValuesIn(kLanguages), LanguageName);

}  // namespace
