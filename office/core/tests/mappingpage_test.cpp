// The axis-mapping page in-process with the real Word adapter: the tree and the rows
// for its configuration, drops at points through the tree's and the dialog's handlers,
// the cells' menu through the recording seams, applying to the adapter, the refresh
// command and notifications from cell ids that do not exist.
#include <gtest/gtest.h>
#include <algorithm>
#include "kofconfig.h"
#include "kofres.h"
#include "kofrun.h"
#include "mappingpage.h"
#include "pluginmanager.h"
#include "proxy.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace {

// Names the adapter the page shows.
struct AdapterStore : SectionStore {
    std::wstring name;
    bool Read(const std::wstring&, SectionRecords* records) override
    {
        *records = {{name}};
        return true;
    }
    bool Write(const std::wstring&, const SectionRecords&) override { return true; }
};

INT_PTR CALLBACK HostProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::wstring Text(HWND window)
{
    wchar_t text[128] = L"";
    GetWindowTextW(window, text, 128);
    return text;
}

class Page : public ::testing::Test {
protected:
    tvt::RegistrySandbox sandbox;
    uirecord::UiRecorder ui;
    koftest::HostRun home{L"pagein"};
    AdapterStore store;
    std::wstring adapter = L"Kof_Word";
    SectionStore* previous = nullptr;
    HWND dialog = nullptr, tree = nullptr, mapping = nullptr;
    HMODULE core = nullptr;

    void SetUp() override
    {
        // The adapter imports the core's library: loaded beside this program's own copy.
        core = LoadLibraryW((tvt::BinDir() + L"\\kof_core_proxy.dll").c_str());
        ASSERT_NE(nullptr, core);
        home.AddAdapter(tvt::BinDir() + L"\\Office\\Plugins\\" + adapter + L".dll");
        store.name = adapter;
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\Tarnvik", L"Home Directory", home.Home()));
        Manager().loadPlugins(L"Office/Plugins");
        ASSERT_EQ(1, Manager().count());
        previous = SetSectionStore(&store);
        Proxy().onConfigChanged();
        ASSERT_EQ(0, Proxy().configuredPlugin());
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        RegisterPageClasses(GetModuleHandleW(nullptr));
        dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_AXIS_MAPPING), nullptr, &HostProc, 0);
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(1, CreateAxisMappingDialog(dialog));
        EXPECT_EQ(1, CreateAxisMappingDialog(dialog));  // already attached
        ASSERT_NE(nullptr, CurrentPage());
        ShowWindow(dialog, SW_SHOWNA);
        tree = GetDlgItem(dialog, IDC_FUNCTION_TREE);
        mapping = GetDlgItem(dialog, IDC_AXIS_MAPPING);
    }
    void TearDown() override
    {
        DestroyWindow(dialog);
        EXPECT_EQ(nullptr, CurrentPage());
        EXPECT_EQ(nullptr, Proxy().dialogWindow());
        SetSectionStore(previous);
        Manager().unloadAll();
        FreeLibrary(core);
    }

    HTREEITEM Item(int index)
    {
        HTREEITEM item = TreeView_GetRoot(tree);
        for (int i = 0; i < index && item != nullptr; ++i)
            item = TreeView_GetNextSibling(tree, item);
        return item;
    }
    std::wstring ItemText(int index)
    {
        wchar_t text[128] = L"";
        TVITEMW data = {};
        data.mask = TVIF_TEXT;
        data.hItem = Item(index);
        data.pszText = text;
        data.cchTextMax = 128;
        TreeView_GetItem(tree, &data);
        return text;
    }
    // The cells of a row: kind 0 negative, 1 positive, 2 whole.
    HWND Cell(int row, int kind)
    {
        std::vector<std::pair<LONG, HWND>> cells;
        for (HWND c = GetWindow(mapping, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
            if (GetDlgCtrlID(c) == row) {
                RECT r;
                GetWindowRect(c, &r);
                cells.push_back({(r.right - r.left) * 10000 + r.left, c});
            }
        std::sort(cells.begin(), cells.end());  // the halves (left, right), then the whole cell
        if (cells.size() != 3)
            return nullptr;
        if (kind == 2)
            return cells[2].second;
        bool negativeLeft = row < 4;
        return cells[(kind == 0) == negativeLeft ? 0 : 1].second;
    }
    // A row's visible cells from left to right.
    std::wstring Row(int row)
    {
        std::wstring out;
        std::vector<std::pair<LONG, std::wstring>> shown;
        for (HWND c = GetWindow(mapping, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(c, &r);
            if (GetDlgCtrlID(c) == row && IsWindowVisible(c))
                shown.push_back({r.left, L"[" + Text(c) + L"]"});
        }
        std::sort(shown.begin(), shown.end());
        for (auto& s : shown)
            out += s.second;
        return out;
    }
    POINT CentreInDialog(HWND window)
    {
        RECT r;
        GetWindowRect(window, &r);
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ScreenToClient(dialog, &p);
        return p;
    }
    void BeginDrag(int index) { BeginDragItem(Item(index)); }
    HTREEITEM Child(int index, int axis)
    {
        HTREEITEM child = TreeView_GetChild(tree, Item(index));
        for (int j = 0; j < axis && child != nullptr; ++j)
            child = TreeView_GetNextSibling(tree, child);
        return child;
    }
    // "bold", "grey", both or "".
    std::string Marks(HTREEITEM item)
    {
        UINT state = TreeView_GetItemState(tree, item, TVIS_BOLD | TVIS_CUT);
        return std::string(state & TVIS_BOLD ? "bold" : "") + (state & TVIS_CUT ? "grey" : "");
    }
    void BeginDragItem(HTREEITEM item)
    {
        RECT rect;
        ASSERT_TRUE(TreeView_GetItemRect(tree, item, &rect, TRUE));
        NMTREEVIEWW nm = {};
        nm.hdr.hwndFrom = tree;
        nm.hdr.idFrom = IDC_FUNCTION_TREE;
        nm.hdr.code = TVN_BEGINDRAGW;
        nm.itemNew.hItem = item;
        nm.ptDrag = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        SendMessageW(dialog, WM_NOTIFY, IDC_FUNCTION_TREE, (LPARAM)&nm);
    }
    void DropAt(POINT p)
    {
        SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
        SendMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    CKof_Application* Word() { return Manager().pluginAt(0); }
    int Connections(const wchar_t* name)
    {
        int n = 0;
        for (int i = 0; i < Word()->getNumberOfConnections(); ++i)
            n += wcscmp(Word()->queryFunctionSetup(i)->getName(), name) == 0;
        return n;
    }
};

enum { TX, TY, TZ, RX, RY, RZ };
enum { AUTOSCROLL, ZOOM, SCROLL_UD, SCROLL_LR, PAGE_UP, PAGE_DOWN };

TEST_F(Page, ShowsWordsFunctionsAndItsConfiguration)
{
    EXPECT_EQ(L"KvoOffice", Text(dialog));
    ASSERT_EQ(8u, TreeView_GetCount(tree));
    const int images[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        TVITEMW data = {};
        data.mask = TVIF_IMAGE;
        data.hItem = Item(i);
        TreeView_GetItem(tree, &data);
        EXPECT_EQ(images[i], data.iImage) << i;
        EXPECT_FALSE(ItemText(i).empty()) << i;
    }
    // Word's default motion: AutoScroll on Tz and Rx, Zoom on Ty, Scroll Left/Right on
    // Tx and Rz; Ry is free.
    for (int row : {TX, TY, TZ, RX, RZ}) {
        std::wstring shown = Row(row);
        EXPECT_EQ(0u, shown.find(L"[")) << row;
        EXPECT_EQ(std::wstring::npos, shown.find(L"]["));
        EXPECT_NE(L"[]", shown) << row;
    }
    EXPECT_EQ(L"[][]", Row(RY));
}

TEST_F(Page, DropsAssignAndApplyToTheAdapter)
{
    // A button function on Ry's positive half (Ry has its positive half on the left).
    BeginDrag(PAGE_UP);
    DropAt(CentreInDialog(Cell(RY, 1)));
    EXPECT_EQ(L"[" + ItemText(PAGE_UP) + L"][]", Row(RY));
    EXPECT_EQ(2, Connections(L"Page Up"));  // its device button and the new half
    // An axis function on a row of halves takes the whole row.
    BeginDrag(ZOOM);
    DropAt(CentreInDialog(Cell(RY, 2)));
    EXPECT_NE(L"[]", Row(RY));
    EXPECT_EQ(std::wstring::npos, Row(RY).find(L"]["));  // one cell
    EXPECT_EQ(1, Connections(L"Page Up"));
    EXPECT_EQ(2, Connections(L"Zoom In/Out"));
    EXPECT_TRUE(ui.Beeps().empty());
    // A drop outside the mapping control beeps and changes nothing.
    BeginDrag(PAGE_DOWN);
    DropAt(CentreInDialog(tree));
    EXPECT_EQ(std::vector<UINT>{0}, ui.Beeps());
    EXPECT_EQ(1, Connections(L"Page Down"));
    EXPECT_EQ(GetCapture(), (HWND) nullptr);
    // The refresh command shows what the adapter holds.
    Word()->setDefaultConfiguration();
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_REFRESH, 1), 0);
    EXPECT_EQ(L"[][]", Row(RY));
}

TEST_F(Page, CellMenuUnassignsAndSwaps)
{
    BeginDrag(PAGE_UP);
    DropAt(CentreInDialog(Cell(RY, 1)));
    BeginDrag(PAGE_DOWN);
    DropAt(CentreInDialog(Cell(RY, 0)));
    std::wstring up = L"[" + ItemText(PAGE_UP) + L"]", down = L"[" + ItemText(PAGE_DOWN) + L"]";
    ASSERT_EQ(up + down, Row(RY));
    ui.AnswerPopupMenu(ID_SWAP_AXIS);
    SendMessageW(Cell(RY, 0), WM_CONTEXTMENU, (WPARAM)Cell(RY, 0), MAKELPARAM(-1, -1));
    ASSERT_EQ(1u, ui.PopupMenus().size());
    ASSERT_EQ(2u, ui.PopupMenus()[0].items.size());
    EXPECT_EQ(L"Unassign", ui.PopupMenus()[0].items[0].text);
    EXPECT_EQ(L"Swap Axis", ui.PopupMenus()[0].items[1].text);
    EXPECT_EQ(down + up, Row(RY));
    // Notifications from cell ids that do not exist are ignored.
    NMHDR header = {Cell(RY, 0), 6, QFON_UNASSIGN};
    SendMessageW(mapping, WM_NOTIFY, 6, (LPARAM)&header);
    EXPECT_EQ(down + up, Row(RY));
    ui.AnswerPopupMenu(ID_UNASSIGN);
    SendMessageW(Cell(RY, 1), WM_CONTEXTMENU, (WPARAM)Cell(RY, 1), MAKELPARAM(-1, -1));
    EXPECT_EQ(L"[]" + up, Row(RY));
    EXPECT_EQ(1, Connections(L"Page Down"));
    EXPECT_EQ(2, Connections(L"Page Up"));
    // A dismissed menu does nothing.
    SendMessageW(Cell(RY, 0), WM_CONTEXTMENU, (WPARAM)Cell(RY, 0), MAKELPARAM(-1, -1));
    EXPECT_EQ(L"[]" + up, Row(RY));
}

TEST(PageMenu, EnglishAndGerman)
{
    struct Case {
        LANGID language;
        std::wstring unassign, swap;
    } cases[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"Unassign", L"Swap Axis"},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), L"L\u00f6schen", L"Richtung vertauschen"},
    };
    for (const Case& c : cases) {
        HMODULE module = GetModuleHandleW(nullptr);
        HRSRC found = FindResourceExW(module, (LPCWSTR)RT_MENU, MAKEINTRESOURCEW(IDM_AXIS_CELL), c.language);
        ASSERT_NE(nullptr, found) << c.language;
        HMENU menu = LoadMenuIndirectW(LockResource(LoadResource(module, found)));
        ASSERT_NE(nullptr, menu);
        HMENU popup = GetSubMenu(menu, 0);
        wchar_t text[64];
        GetMenuStringW(popup, ID_UNASSIGN, text, 64, MF_BYCOMMAND);
        EXPECT_EQ(c.unassign, text);
        GetMenuStringW(popup, ID_SWAP_AXIS, text, 64, MF_BYCOMMAND);
        EXPECT_EQ(c.swap, text);
        DestroyMenu(menu);
    }
}

// Photoshop's "Pan Window" has two axes: placed one by one, its setup reaches the
// adapter once both are placed.
class PhotoshopPage : public Page {
protected:
    PhotoshopPage() { adapter = L"Kof_Photoshop"; }
    const int kPan = 1;
    std::vector<std::pair<int, int>> PanAxes()
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < Word()->getNumberOfConnections(); ++i) {
            CKof_FunctionSetup* s = Word()->queryFunctionSetup(i);
            if (wcscmp(s->getName(), L"Pan Window") == 0)
                out.push_back({s->getAxis(0), s->getAxis(1)});
        }
        return out;
    }
};

TEST_F(PhotoshopPage, TwoAxisFunctionIsAssignedAxisByAxis)
{
    ASSERT_NE(nullptr, Child(kPan, 1));
    auto before = PanAxes();
    BeginDragItem(Child(kPan, 0));
    DropAt(CentreInDialog(Cell(RY, 2)));
    EXPECT_EQ("bold", Marks(Item(kPan)));
    EXPECT_EQ("grey", Marks(Child(kPan, 0)));
    EXPECT_EQ(before, PanAxes());  // not applied before the last axis
    // A greyed axis does not drag again; the other one dropped outside beeps and the
    // assignment goes on.
    BeginDragItem(Child(kPan, 0));
    EXPECT_EQ(nullptr, GetCapture());
    BeginDragItem(Child(kPan, 1));
    DropAt(CentreInDialog(tree));
    EXPECT_EQ(std::vector<UINT>{0}, ui.Beeps());
    EXPECT_EQ("bold", Marks(Item(kPan)));
    // Unassigning the first axis cancels the assignment and clears the marks.
    ui.AnswerPopupMenu(ID_UNASSIGN);
    SendMessageW(Cell(RY, 2), WM_CONTEXTMENU, (WPARAM)Cell(RY, 2), MAKELPARAM(-1, -1));
    EXPECT_EQ("", Marks(Item(kPan)));
    EXPECT_EQ("", Marks(Child(kPan, 0)));
    EXPECT_EQ(L"[][]", Row(RY));
    EXPECT_EQ(before, PanAxes());
    // Both axes placed: complete, marks cleared, applied.
    BeginDragItem(Child(kPan, 0));
    DropAt(CentreInDialog(Cell(RY, 2)));
    BeginDragItem(Child(kPan, 1));
    DropAt(CentreInDialog(Cell(TY, 2)));
    EXPECT_EQ("", Marks(Item(kPan)));
    EXPECT_EQ("", Marks(Child(kPan, 0)));
    auto after = PanAxes();
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), std::pair<int, int>(RY, TY)));
}

}  // namespace
