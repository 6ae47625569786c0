// What every language build of the locale resource library must hold: the tables the
// checker compares each built library against.
#pragma once
#include <windows.h>
#include <vector>

namespace hvtcheck {

// ---- strings ----------------------------------------------------------------------------
struct ExpectedString {
    int id;
    bool used;               // loaded by the server or the UI layer
    const char* placeholders;  // the formatting pieces in order: "ss" two %s, "1" one %1, "" none
    const wchar_t* literal;  // the same text in every build, or nullptr when translated
};
const std::vector<ExpectedString>& Strings();

// ---- dialog templates -------------------------------------------------------------------
enum class Kind { Push, DefPush, Check, ThreeState, Radio, Group, Text, CenteredText, RightText,
                  Picture, Edit, List, Trackbar, DropList };

struct ExpectedControl {
    int id;                  // -1 for labels and group boxes
    Kind kind;
    DWORD flags;             // style bits that must be set (beyond the kind)
    DWORD exFlags;           // extended style bits that must be set
    short x, y, cx, cy;
    const wchar_t* caption;  // nullptr: a translated text (not empty); otherwise exactly this
    int bitmap;              // pictures: the bitmap shown (0: none)
};

struct ExpectedTemplate {
    int id;
    bool extended;
    DWORD style;             // the window-kind bits of kTemplateStyleMask, exactly
    short cx, cy;
    WORD pointSize;
    const wchar_t* typeface;
    const wchar_t* title;    // nullptr: translated; L"" none
    std::vector<ExpectedControl> controls;
    bool complete;           // false: the template holds further controls (pages)
};
constexpr DWORD kTemplateStyleMask = WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME |
                                     DS_CENTER | DS_SETFOREGROUND | DS_3DLOOK;
const std::vector<ExpectedTemplate>& Templates();

// The button pages: common controls plus the page's pictures and first-shown boxes.
struct ExpectedPage {
    int id;
    std::vector<std::pair<int, int>> pictures;   // control, bitmap (0 none)
    std::vector<int> visibleBoxes;
    std::vector<int> disabledBoxes;
    std::vector<int> hscrollBoxes;
};
const std::vector<ExpectedPage>& Pages();
// Every template above and every page, in that order.
std::vector<int> TemplateIds();

// ---- menus -------------------------------------------------------------------------------
struct ExpectedPopup {
    const wchar_t* title;    // nullptr: translated
    std::vector<int> items;  // 0 separator
    std::vector<int> grayed;
};
struct ExpectedMenu {
    int id;
    std::vector<ExpectedPopup> popups;
};
const std::vector<ExpectedMenu>& Menus();

// ---- pictures ----------------------------------------------------------------------------
struct ExpectedBitmap {
    int id;
    int width, height, bits;
    bool colourKeyed;        // magenta shows what lies behind
    bool words;              // carries words: differs per language
};
const std::vector<ExpectedBitmap>& Bitmaps();

}  // namespace hvtcheck
