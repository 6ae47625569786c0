// Every dialog template of every language build holds its controls with the identifiers,
// kinds, styles and rectangles the panel code relies on, and creates with them.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include "dlgtemplate.h"
#include "expected.h"
#include "languagetest.h"
#include "library.h"

using namespace hvtcheck;

namespace {

// Cuts each wide character down to a char, which keeps plain ASCII readable and garbles the rest.
// It serves for class names in failure messages, not for captions.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// The window class of a kind, and the style bits that tell it from other kinds of that class. With
// mask and value both 0 the style comparison passes for any style.
struct KindInfo { const wchar_t* cls; DWORD mask; DWORD value; };

// Button and static types are numbers in the low style bits, not single flags. BS_AUTOCHECKBOX is
// 3 and BS_GROUPBOX is 7, so testing for the bits of 3 would also accept a group box; the type has
// to be masked out and compared whole.
KindInfo Info(Kind kind) {
    switch (kind) {
    case Kind::Push: return {L"Button", BS_TYPEMASK, BS_PUSHBUTTON};
    case Kind::DefPush: return {L"Button", BS_TYPEMASK, BS_DEFPUSHBUTTON};
    case Kind::Check: return {L"Button", BS_TYPEMASK, BS_AUTOCHECKBOX};
    case Kind::ThreeState: return {L"Button", BS_TYPEMASK, BS_AUTO3STATE};
    case Kind::Radio: return {L"Button", BS_TYPEMASK, BS_AUTORADIOBUTTON};
    case Kind::Group: return {L"Button", BS_TYPEMASK, BS_GROUPBOX};
    case Kind::Text: return {L"Static", SS_TYPEMASK, SS_LEFT};
    case Kind::CenteredText: return {L"Static", SS_TYPEMASK, SS_CENTER};
    case Kind::RightText: return {L"Static", SS_TYPEMASK, SS_RIGHT};
    case Kind::Picture: return {L"Static", SS_TYPEMASK, SS_BITMAP};
    case Kind::Edit: return {L"Edit", 0, 0};
    case Kind::List: return {L"ListBox", 0, 0};
    case Kind::Trackbar: return {L"msctls_trackbar32", 0, 0};
    // The mask 3 covers the two combo box type bits: 1 is simple, 2 is drop-down, and the
    // drop-down list has both.
    case Kind::DropList: return {L"ComboBox", 3, CBS_DROPDOWNLIST};
    }
    // Reached only by a value outside the enumerators above; the empty class name then fails the
    // class comparison.
    return {L"", 0, 0};
}

// The id -1 is shared by many labels and frames, so those are told apart by their full rectangle.
// A moved label is therefore reported as not found, not as a wrong coordinate. The result points
// into t.items and lasts as long as t.
const DlgItem* FindItem(const DlgTemplate& t, const ExpectedControl& c) {
    for (const DlgItem& item : t.items)
        if (item.id == c.id && (c.id != -1 || (item.x == c.x && item.y == c.y && item.cx == c.cx && item.cy == c.cy)))
            return &item;
    return nullptr;
}

// Flags are a lower bound: the bits named in the table must be set, and further bits pass.
// Position and size must match exactly.
void CheckControl(const DlgItem& item, const ExpectedControl& c) {
    KindInfo k = Info(c.kind);
    EXPECT_EQ(0, _wcsicmp(k.cls, item.className.c_str())) << Narrow(item.className);
    EXPECT_EQ(k.value, item.style & k.mask) << std::hex << item.style;
    EXPECT_EQ(c.flags, item.style & c.flags) << std::hex << item.style;
    EXPECT_EQ(c.exFlags, item.exStyle & c.exFlags) << std::hex << item.exStyle;
    EXPECT_TRUE(item.style & WS_CHILD);
    EXPECT_EQ(c.x, item.x);
    EXPECT_EQ(c.y, item.y);
    EXPECT_EQ(c.cx, item.cx);
    EXPECT_EQ(c.cy, item.cy);
    // A picture is checked by its bitmap number. For other kinds a null caption stands for
    // translated text, which must merely not be empty, while L"" demands an empty one.
    if (c.kind == Kind::Picture) {
        EXPECT_EQ(c.bitmap, item.titleOrdinal);
    } else if (c.caption) {
        EXPECT_EQ(std::wstring(c.caption), item.title);
    } else {
        EXPECT_FALSE(item.title.empty()) << "a translated caption";
    }
}

// The alias gives these tests a suite name of their own on the shared fixture. The instantiation
// at the end has to use the same name.
typedef EachLanguageDialogs EachLanguageTemplates;

TEST_P(EachLanguageTemplates, TemplatesMatchTheirTables) {
    for (const ExpectedTemplate& e : Templates()) {
        SCOPED_TRACE("template " + std::to_string(e.id));
        DlgTemplate t;
        // An ASSERT leaves the whole test, so the templates after an unreadable one are not
        // checked in that run.
        ASSERT_TRUE(ReadDlgTemplate(lib_.Module(), e.id, &t));
        EXPECT_EQ(e.extended, t.extended);
        EXPECT_EQ(e.style, t.style & kTemplateStyleMask) << std::hex << t.style;
        EXPECT_EQ(e.cx, t.cx);
        EXPECT_EQ(e.cy, t.cy);
        EXPECT_TRUE(t.style & DS_SETFONT);
        EXPECT_EQ(e.pointSize, t.pointSize);
        EXPECT_EQ(std::wstring(e.typeface), t.typeface);
        if (e.title) {
            EXPECT_EQ(std::wstring(e.title), t.title);
        } else {
            EXPECT_FALSE(t.title.empty());
        }
        for (const ExpectedControl& c : e.controls) {
            SCOPED_TRACE("control " + std::to_string(c.id) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
            const DlgItem* item = FindItem(t, c);
            ASSERT_NE(nullptr, item);
            CheckControl(*item, c);
        }
        // For a complete table the counts must agree too, so a control added to a layout without a
        // table row fails here.
        if (e.complete) {
            EXPECT_EQ(e.controls.size(), t.items.size());
        }
    }
}

TEST_P(EachLanguageTemplates, ButtonPagesHoldTheirBoxesAndPictures) {
    for (const ExpectedPage& page : Pages()) {
        SCOPED_TRACE("page " + std::to_string(page.id));
        DlgTemplate t;
        ASSERT_TRUE(ReadDlgTemplate(lib_.Module(), page.id, &t));
        EXPECT_TRUE(t.extended);
        EXPECT_EQ((DWORD)(WS_CHILD | WS_VISIBLE | DS_MODALFRAME | DS_3DLOOK), t.style & kTemplateStyleMask);
        EXPECT_TRUE(t.exStyle & WS_EX_CLIENTEDGE);
        EXPECT_EQ(511, t.cx);
        EXPECT_EQ(290, t.cy);
        EXPECT_EQ(8, t.pointSize);
        EXPECT_EQ(L"MS Shell Dlg", t.typeface);
        EXPECT_TRUE(t.title.empty());

        const DlgItem* box = t.Find(1353);
        ASSERT_NE(nullptr, box);
        CheckControl(*box, {1353, Kind::DropList,
                            CBS_OWNERDRAWFIXED | CBS_SORT | CBS_HASSTRINGS | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0,
                            154, 14, 150, 75, L"", 0});
        EXPECT_TRUE(box->style & WS_VISIBLE);
        const DlgItem* motion = t.Find(1332);
        ASSERT_NE(nullptr, motion);
        CheckControl(*motion, {1332, Kind::Push, WS_TABSTOP, 0, 203, 247, 117, 14, nullptr, 0});

        auto listed = [](const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); };
        // All 27 boxes must exist on each page, hidden ones included. Page 114 lists 1057 to 1068
        // as visible, so 1069 to 1083 must be there without WS_VISIBLE.
        for (int id = 1057; id <= 1083; ++id) {
            SCOPED_TRACE("function box " + std::to_string(id));
            const DlgItem* item = t.Find(id);
            ASSERT_NE(nullptr, item);
            KindInfo k = Info(Kind::DropList);
            EXPECT_EQ(0, _wcsicmp(k.cls, item->className.c_str()));
            EXPECT_EQ(k.value, item->style & k.mask);
            EXPECT_EQ((DWORD)(WS_VSCROLL | WS_TABSTOP), item->style & (WS_VSCROLL | WS_TABSTOP));
            // Comparing the two truth values catches both a listed box without the style and an
            // unlisted box that has it.
            EXPECT_EQ(listed(page.visibleBoxes, id), (item->style & WS_VISIBLE) != 0);
            EXPECT_EQ(listed(page.disabledBoxes, id), (item->style & WS_DISABLED) != 0);
            EXPECT_EQ(listed(page.hscrollBoxes, id), (item->style & WS_HSCROLL) != 0);
        }

        std::map<int, int> wanted(page.pictures.begin(), page.pictures.end());
        std::map<int, int> found;
        for (const DlgItem& item : t.items) {
            // 1332 lies inside the number range but is the push button checked above, so it is
            // left out.
            bool picture = (item.id >= 1286 && item.id <= 1334 && item.id != 1332) || item.id == 1378 || item.id == 1379;
            if (!picture) continue;
            EXPECT_EQ(0, _wcsicmp(L"Static", item.className.c_str())) << item.id;
            EXPECT_EQ((DWORD)SS_BITMAP, item.style & SS_TYPEMASK) << item.id;
            // Only 1379 starts visible; the other pictures must start hidden.
            EXPECT_EQ(item.id == 1379, (item.style & WS_VISIBLE) != 0) << item.id;
            // A control without a bitmap number is noted as 0, which matches table rows such as
            // {1320, 0}.
            found[item.id] = item.titleOrdinal > 0 ? item.titleOrdinal : 0;
        }
        EXPECT_EQ(wanted, found);
        const DlgItem* caption = t.Find(1379);
        if (caption) {
            EXPECT_EQ(13, caption->x);
            EXPECT_EQ(7, caption->y);
            EXPECT_EQ(82, caption->cx);
            EXPECT_EQ(20, caption->cy);
        }
    }
}

// The -1 for an unlisted bitmap equals no real width, so a picture missing from Bitmaps() fails
// the comparison.
int BitmapWidth(int id) {
    for (const ExpectedBitmap& b : Bitmaps())
        if (b.id == id) return b.width;
    return -1;
}

TEST_P(EachLanguageTemplates, EveryTemplateCreatesWithItsControlsAndPictures) {
    ForEachHiddenDialog(lib_.Module(), TemplateIds(), [](int, const DlgTemplate& t, HWND dialog) {
        EXPECT_FALSE(IsWindowVisible(dialog));
        for (const DlgItem& item : t.items) {
            // GetDlgItem could give only one of the controls that share -1.
            if (item.id == -1) continue;
            HWND control = GetDlgItem(dialog, item.id);
            ASSERT_NE(nullptr, control) << "control " << item.id;
            // The class is checked as well, since the same low style bits mean something else in
            // other classes.
            if ((item.style & SS_TYPEMASK) == SS_BITMAP && _wcsicmp(item.className.c_str(), L"Static") == 0) {
                HBITMAP shown = (HBITMAP)SendMessageW(control, STM_GETIMAGE, IMAGE_BITMAP, 0);
                if (item.titleOrdinal > 0) {
                    // Inside the lambda an ASSERT ends only this visit; the dialog is still
                    // destroyed and the next template follows.
                    ASSERT_NE(nullptr, shown) << "picture " << item.id << " without bitmap " << item.titleOrdinal;
                    BITMAP bm = {};
                    GetObjectW(shown, sizeof bm, &bm);
                    EXPECT_EQ(BitmapWidth(item.titleOrdinal), bm.bmWidth) << "picture " << item.id;
                } else {
                    EXPECT_EQ(nullptr, shown) << "picture " << item.id;
                }
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Builds, EachLanguageTemplates, ::testing::ValuesIn(kLanguages), LanguageName);

}  // namespace
