// The application box of the real button page: the order the box keeps its entries in,
// the records it draws from (into a bitmap), the case-sensitive selection by name, the
// user's pick reaching the layer as the configuration file to read, and the display
// model's disable and enable menu with the stored list of disabled files.
#include <windows.h>
#include <string>
#include "realpanel_fixture.h"
#include "appbox.h"
#include "hvtini.h"
#include "hvtsrvres.h"

using namespace ovt;

namespace {

class AppBox : public RealPanelTest {
protected:
    void SetUp() override {
        RealPanelTest::SetUp();
        Build(15);
        box = dynamic_cast<CLgComboBoxImage*>(UiControl::FromHandle(GetDlgItem(Page(), IDC_APPLICATION_BOX)));
        ASSERT_NE(nullptr, box);
    }
    // The model's entries as the catalogue hands them over, all listed, and the
    // catalogue's list they come from.
    void Fill(const std::vector<std::pair<const wchar_t*, bool>>& names, const wchar_t* select) {
        std::vector<OvApplicationEntry> entries;
        app->Catalogue().Clear();
        for (const auto& n : names) {
            OvApplicationEntry e;
            e.name = n.first;
            e.path = std::wstring(L"C:\\profiles\\") + n.first + L".scg";
            app->Catalogue().defaultNames.Append(e.name.c_str());
            app->Catalogue().defaultFiles.Append(e.path.c_str());
            e.enabled = n.second;
            e.listed = true;
            entries.push_back(e);
        }
        app->Model().SetApplicationBox(entries, select);
    }
    std::wstring Text(int i) const {
        const AppBoxItem* item = box->Item(i);
        return item ? item->text : L"<none>";
    }
    // How many pixels of `colour` an entry drawn into a bitmap has.
    int Drawn(int itemId, bool selected, COLORREF colour) {
        Canvas canvas(200, 20, RGB(255, 255, 255));
        DRAWITEMSTRUCT d = {};
        d.CtlType = ODT_COMBOBOX;
        d.itemID = (UINT)itemId;
        d.itemState = selected ? ODS_SELECTED : 0;
        d.hDC = canvas.dc;
        d.rcItem = {0, 0, 200, 20};
        SetBkColor(canvas.dc, RGB(255, 255, 255));
        EXPECT_TRUE(box->OnDrawItem(&d));
        GdiFlush();
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 20; x < 200; ++x) n += canvas.Pixel(x, y) == colour;
        return n;
    }
    CLgComboBoxImage* box = nullptr;
};

// A, B and C added at -1 end up as B, C, A; the panel's indexes stay those of the
// catalogue's order, in both directions.
TEST_F(AppBox, AddedInFrontOfTheLastEntry) {
    Fill({{L"A", true}, {L"B", true}, {L"C", true}}, L"C");
    ASSERT_EQ(3, box->Count());
    EXPECT_EQ(L"B", Text(0));
    EXPECT_EQ(L"C", Text(1));
    EXPECT_EQ(L"A", Text(2));
    EXPECT_EQ(L"C.scg", std::wstring(box->Item(1)->file));
    EXPECT_EQ(1, (int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(2, real->ApplicationSelection());
    real->SelectApplicationAt(0);   // A
    EXPECT_EQ(2, (int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(0, real->ApplicationSelection());
    EXPECT_EQ(3, box->CountEnabled());
}

// Names are compared exactly: a user's "WORD" beside the factory's "Word".
TEST_F(AppBox, SelectionByNameIsCaseSensitive) {
    Fill({{L"Word", true}, {L"WORD", true}, {L"Excel", true}}, L"Excel");
    EXPECT_EQ(0, real->SelectApplication(L"Word"));
    EXPECT_EQ(L"Word", Text((int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0)));
    EXPECT_EQ(1, real->SelectApplication(L"WORD"));
    EXPECT_EQ(L"WORD", Text((int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0)));
    int before = (int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0);
    EXPECT_EQ(-1, real->SelectApplication(L"word"));
    EXPECT_EQ(before, (int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0));
}

// Disabled entries draw their text in the gray-text colour, selected or not; enabled
// ones in the window-text or highlight-text colour; no entry draws "Internal Error".
TEST_F(AppBox, DisabledEntriesDrawGray) {
    Fill({{L"Enabled entry", true}, {L"Disabled", false}, {L"Last", true}}, L"Last");
    int disabled = -1, enabled = -1;
    for (int i = 0; i < box->Count(); ++i) (box->Item(i)->IsEnabled() ? enabled : disabled) = i;
    EXPECT_EQ(2, box->CountEnabled());
    COLORREF gray = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_GT(Drawn(disabled, false, gray), 0);
    EXPECT_GT(Drawn(disabled, true, gray), 0);
    EXPECT_EQ(0, Drawn(enabled, false, gray));
    EXPECT_GT(Drawn(enabled, false, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(Drawn(enabled, true, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0);
    EXPECT_GT(Drawn(-1, false, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

// The user's pick: the layer reads the file of the picked entry's name.
TEST_F(AppBox, PickReadsTheChosenFile) {
    Fill({{L"A", true}, {L"B", true}, {L"C", true}}, L"A");
    g_logLines.clear();
    SendMessageW(box->Hwnd(), CB_SETCURSEL, 0, 0);   // B
    SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDC_APPLICATION_BOX, CBN_SELCHANGE), (LPARAM)box->Hwnd());
    bool read = false;
    for (const std::wstring& l : g_logLines) read |= l.find(L"Unable to read C:\\profiles\\B.scg") != std::wstring::npos;
    EXPECT_TRUE(read);
}

// The box's menu (482) only on the display model's row.
TEST_F(AppBox, MenuOnlyOnTheDisplayModel) {
    Fill({{L"A", true}, {L"B", true}}, L"A");
    SendMessageW(box->Hwnd(), WM_CONTEXTMENU, (WPARAM)box->Hwnd(), MAKELPARAM(5, 5));
    EXPECT_TRUE(g_popups.empty());
    EndAndReload();
    Build(29);
    box = dynamic_cast<CLgComboBoxImage*>(UiControl::FromHandle(GetDlgItem(Page(), IDC_APPLICATION_BOX)));
    ASSERT_NE(nullptr, box);
    Fill({{L"A", true}, {L"B", true}}, L"A");
    SendMessageW(box->Hwnd(), WM_CONTEXTMENU, (WPARAM)box->Hwnd(), MAKELPARAM(5, 5));
    ASSERT_EQ(1u, g_popups.size());
    EXPECT_EQ(box->Hwnd(), g_popups[0].owner);
    EXPECT_EQ((UINT)IDM_APPLICATION_DISABLE, g_popups[0].firstItem);
}

// Disabling: with one enabled entry nothing happens; with two the selected one is
// disabled and the other is loaded; the disabled file is stored for the executable.
// Enabling stores the list again.
TEST_F(AppBox, DisableLoadsTheNextEnabledEntry) {
    wcscpy(app->Model().currentApp, L"CAD.EXE");
    Fill({{L"A", true}, {L"B", false}, {L"C", false}}, L"A");
    int a = real->ApplicationSelection();
    box->OnMenuCommand(IDM_APPLICATION_DISABLE);
    EXPECT_EQ(1, box->CountEnabled());
    EXPECT_EQ(a, real->ApplicationSelection());
    Fill({{L"A", true}, {L"B", true}, {L"C", false}}, L"A");
    g_logLines.clear();
    box->OnMenuCommand(IDM_APPLICATION_DISABLE);
    EXPECT_EQ(1, box->CountEnabled());
    EXPECT_FALSE(app->Model().ApplicationEnabled(0));
    bool readB = false;
    for (const std::wstring& l : g_logLines) readB |= l.find(L"Unable to read C:\\profiles\\B.scg") != std::wstring::npos;
    EXPECT_TRUE(readB);
    wchar_t exe[] = L"CAD.EXE", stored[512] = {};
    ASSERT_EQ(0u, OvInitGetDisabledConfigsW(exe, stored, 512));
    EXPECT_STREQ(L"C.scg;A.scg", stored);   // in box order: B, C, A
    // Enabling the selected entry (B is enabled already): the same list again.
    box->OnMenuCommand(IDM_APPLICATION_ENABLE);
    ASSERT_EQ(0u, OvInitGetDisabledConfigsW(exe, stored, 512));
    EXPECT_STREQ(L"C.scg;A.scg", stored);
}

// Disabling the current entry of a changed configuration with auto-save on (the
// default): the switch to the next entry saves first and fills the box again from the
// stored list, which already names the disabled file; the box shows it disabled.
TEST_F(AppBox, DisablingWithUnsavedChangesAndAutoSaveIsKept) {
    std::wstring root = tvt::ScratchDir(L"ovui_appbox_disable");
    std::wstring defaults = root + L"\\en_us\\profiles\\default\\", user = root + L"\\user\\";
    for (const std::wstring& d : {root + L"\\en_us", root + L"\\en_us\\profiles", defaults, user})
        CreateDirectoryW(d.c_str(), nullptr);
    for (const wchar_t* name : {L"A", L"B"})
        ASSERT_TRUE(WriteUtf16(defaults + name + L".scg", ReadableProfile(name, L"EXECUTABLES = { \"cad.exe\" }\n")));
    wcscpy(app->Catalogue().localeFolder, (root + L"\\en_us\\").c_str());
    wcscpy(app->Catalogue().userProfiles, user.c_str());
    wcscpy(app->Model().currentApp, L"CAD.EXE");
    app->SetServices(nullptr);   // the layer's own: the switch auto-saves
    services = nullptr;
    app->Model().autoSave = 1;
    EndAndReload();
    app->Model().config = nullptr;   // the layer reads its own records
    ASSERT_TRUE(app->BuildAppNameLists());
    ASSERT_EQ(1, app->ReadConfigFile((defaults + L"A.scg").c_str()));
    Build(29);
    box = dynamic_cast<CLgComboBoxImage*>(UiControl::FromHandle(GetDlgItem(Page(), IDC_APPLICATION_BOX)));
    ASSERT_NE(nullptr, box);
    app->ResetAppNameBox();
    ASSERT_EQ(L"A", Text((int)SendMessageW(box->Hwnd(), CB_GETCURSEL, 0, 0)));
    app->Model().config->filterBits ^= TL_FILTER_DOMINANT;
    ASSERT_EQ(1, app->IsConfigModified());

    box->OnMenuCommand(IDM_APPLICATION_DISABLE);
    EXPECT_STREQ(L"B", app->Model().displayName);
    wchar_t exe[] = L"CAD.EXE", stored[512] = {};
    ASSERT_EQ(0u, OvInitGetDisabledConfigsW(exe, stored, 512));
    EXPECT_STREQ(L"A.scg", stored);
    bool shownDisabled = false;
    for (int i = 0; i < box->Count(); ++i)
        if (box->Item(i) && wcscmp(box->Item(i)->file, L"A.scg") == 0) shownDisabled = !box->Item(i)->IsEnabled();
    EXPECT_TRUE(shownDisabled);
    for (TlConfig** r : {&app->Model().config, &app->Model().savedConfig}) {
        TlDeleteConfig(*r);
        *r = nullptr;
    }
}

// Disabled file names of 200, 250, 100 and 50 characters: the first, second and fourth
// are stored (502 characters), the third does not fit.
TEST_F(AppBox, DisabledListKeepsWhatFits) {
    wcscpy(app->Model().currentApp, L"LONG.EXE");
    std::wstring names[4];
    int lengths[4] = {200, 250, 100, 50};
    for (int i = 0; i < 4; ++i) names[i] = std::wstring(lengths[i] - 4, L'a' + i) + L".scg";
    box->ResetContent();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i, box->AddItem(i, names[i].c_str(), names[i].c_str(), nullptr, false));
    box->SaveDisabledList();
    wchar_t exe[] = L"LONG.EXE", stored[1024] = {};
    ASSERT_EQ(0u, OvInitGetDisabledConfigsW(exe, stored, 1024));
    EXPECT_EQ(names[0] + L";" + names[1] + L";" + names[3], std::wstring(stored));
    EXPECT_EQ(502u, wcslen(stored));
}

}  // namespace
