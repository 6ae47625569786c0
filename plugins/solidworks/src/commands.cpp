// The command catalog: groups rebuilt from the host's menu bar and toolbars, the keys,
// the add-in's tools and the driver's functions.
#include <windows.h>
#include <commctrl.h>
#include <vector>
#include "commands.h"
#include "resource.h"
#include "startup.h"
#include "swapp.h"

namespace vlnsw {

namespace {

// Collects everything a button can be assigned to into groups_, which Resolve and FillTree then
// read. Rebuild empties the list and takes menu and toolbar commands from live windows, while
// driver functions are kept apart in functions_ and copied in. SetFunctionCount has to come before
// the AddDriverFunction calls, the last of which triggers Rebuild. Group and command names form
// the text that records are matched by, so changing a fixed name cuts off records stored under the
// old one.
struct KeyName {
    DWORD key;
    const wchar_t* name;
};

// The numbers are virtual-key codes that SendKey sends unchanged; left and right modifiers have
// separate entries.
const KeyName kKeys[] = {
    {8, L"Backspace"},     {9, L"Tab"},          {27, L"Esc"},         {32, L"Spacebar"},    {13, L"Enter"},
    {33, L"Page Up"},      {34, L"Page Down"},   {35, L"End"},         {36, L"Home"},        {37, L"Arrow Left"},
    {38, L"Arrow Up"},     {39, L"Arrow Right"}, {40, L"Arrow Down"},  {45, L"Insert"},      {46, L"Delete"},
    {91, L"Win Left"},     {92, L"Win Right"},   {93, L"Apps"},        {160, L"Shift Left"}, {161, L"Shift Right"},
    {162, L"Control Left"}, {163, L"Control Right"}, {164, L"Alt Left"}, {165, L"Alt Right"},
};

// A tool's position is its id, so RunTool(5) belongs to "Show Mapping Panel". AddToolGroup counts
// on exactly eight entries.
const wchar_t* const kTools[] = {L"Sets Center Point",    L"Sets Center Axis",  L"Increase Sensitivity",
                                 L"Decrease Sensitivity", L"Reset Sensitivity", L"Show Mapping Panel",
                                 L"Toggle Sub-Part Movement", L"Steerline Help"};

// Toolbar buttons the catalog never lists.
bool SkippedButton(int id) { return id == 38281 || id == 38295; }

BOOL CALLBACK CollectToolbar(HWND window, LPARAM data) {
    wchar_t name[61] = {};
    GetClassNameW(window, name, 61);
    if (lstrcmpW(name, TOOLBARCLASSNAMEW) == 0) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

// Searching the descendants of each top-level window finds docked toolbars as well as those
// floating in a frame of their own.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) {
    EnumChildWindows(window, CollectToolbar, data);
    return TRUE;
}

bool IsNtFamily4() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 4;
}

}  // namespace

// The fixed kinds occupy 0 down to -4, which leaves all other values for handles. In a 32-bit
// process a handle such as 0x80010020 turns into a negative number far below -4 and still counts
// as a toolbar.
bool IsToolbarKind(CommandKind kind) { return kind > 0 || kind < kKindDriver; }

CCommands::CCommands(CSwtestApp* owner) : owner_(owner) {}

CCommands* CCommands::Create(CSwtestApp* app) { return new CCommands(app); }

CCommands::~CCommands() = default;

HWND CCommands::MainWindow() const { return owner_ ? owner_->HostMainWindow() : ThreadMainWindow(); }

// Dropping empty groups means that a missing main window or menu leaves no bare heading in the
// tree.
void CCommands::AddGroup(CToolsList&& group) {
    if (!group.commands.empty()) groups_.push_back(std::move(group));
}

void CCommands::Rebuild() {
    groups_.clear();
    AddMenuGroup();
    if (IsNtFamily4()) AddKeyboardGroup();
    std::vector<HWND> toolbars;
    EnumThreadWindows(GetCurrentThreadId(), CollectTopLevel, reinterpret_cast<LPARAM>(&toolbars));
    for (HWND toolbar : toolbars) AddToolbarGroup(toolbar);
    // A copy goes into the list, so the functions survive the clear at the next rebuild without
    // the driver sending them again.
    if (!functions_.commands.empty()) groups_.push_back(functions_);
    for (const CToolsList& group : groups_) {
        // A toolbar with this title has already brought a group of the same name, so the built-in
        // one is left out.
        if (group.name == kToolGroup) return;
    }
    AddToolGroup();
}

void CCommands::AddMenuGroup() {
    CToolsList group;
    wchar_t name[64] = {};
    HMODULE module = owner_ ? owner_->Module() : nullptr;
    if (!module || LoadStringW(module, IDS_MENU_GROUP, name, 64) <= 0) lstrcpyW(name, L"Menu");
    group.name = name;
    group.kind = kKindMenu;
    HWND main = MainWindow();
    HMENU menu = main ? GetMenu(main) : nullptr;
    if (menu) AddMenuItems(menu, std::wstring(), &group);
    AddGroup(std::move(group));
}

// Recurses through submenus and adds only leaf commands, under their full path. "&File" holding
// "&Open", a tab and "Ctrl+O" becomes "File\Open Ctrl+O": ampersands stay in the prefix until the
// leaf, where they are removed and the tab turns into a space. A failed item count is -1, so the
// loop does not run.
void CCommands::AddMenuItems(HMENU menu, const std::wstring& prefix, CToolsList* group) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        wchar_t text[256] = {};
        GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
        if (id == 0xFFFFFFFFu) {
            HMENU sub = GetSubMenu(menu, i);
            if (text[0] && sub) AddMenuItems(sub, prefix + text + L"\\", group);
            continue;
        }
        // Separators report id 0.
        if (id == 0 || !text[0]) continue;
        std::wstring full;
        for (wchar_t c : prefix + text) {
            if (c == L'&') continue;
            full += c == L'\t' ? L' ' : c;
        }
        group->Add(id, full, 0);
    }
}

void CCommands::AddKeyboardGroup() {
    CToolsList group;
    group.name = L"Keyboard";
    group.kind = kKindKey;
    for (const KeyName& key : kKeys) group.Add(key.key, key.name, 0);
    AddGroup(std::move(group));
}

void CCommands::AddToolGroup() {
    CToolsList group;
    group.name = kToolGroup;
    group.kind = kKindTool;
    for (DWORD i = 0; i < 8; ++i) group.Add(i, kTools[i], 0);
    AddGroup(std::move(group));
}

// The title is half of the text records are matched by, so an untitled toolbar is skipped. The
// window handle becomes the group's kind, which is good only while that window exists; a later
// Rebuild picks up its successor.
void CCommands::AddToolbarGroup(HWND toolbar) {
    wchar_t name[129] = {};
    if (GetWindowTextW(toolbar, name, 129) <= 0 || !name[0]) return;
    CToolsList group;
    group.name = name;
    group.kind = static_cast<CommandKind>(reinterpret_cast<intptr_t>(toolbar));
    HWND tips = reinterpret_cast<HWND>(SendMessageW(toolbar, TB_GETTOOLTIPS, 0, 0));
    const int count = static_cast<int>(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        if (!SendMessageW(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) continue;
        if (SkippedButton(button.idCommand)) continue;
        std::wstring text;
        // Button names come from the toolbar's tooltip control. Without one, the toolbar itself is
        // sent the notification that a tooltip would use to ask for its text.
        if (tips) {
            wchar_t buffer[80] = {};
            TTTOOLINFOW info = {};
            info.cbSize = 64;
            info.hwnd = toolbar;
            info.uId = static_cast<UINT_PTR>(i + 1);
            info.lpszText = buffer;
            SendMessageW(tips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
            text = buffer;
        } else {
            wchar_t buffer[128] = {};
            NMTTDISPINFOW request = {};
            request.hdr.hwndFrom = toolbar;
            request.hdr.idFrom = static_cast<UINT_PTR>(button.idCommand);
            request.hdr.code = TTN_GETDISPINFOW;
            request.lpszText = buffer;
            SendMessageW(toolbar, WM_NOTIFY, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(&request));
            // A handler may write to the supplied buffer or to szText, so szText is used when the
            // buffer stays empty.
            text = buffer[0] ? buffer : request.szText;
        }
        if (!text.empty()) group.Add(static_cast<DWORD>(button.idCommand), text, 0);
    }
    AddGroup(std::move(group));
}

void CCommands::SetFunctionCount(int count) {
    expectedFunctions_ = count > 0 ? static_cast<DWORD>(count) : 0;
    // With the old assignments forgotten, a following function 0 from the driver leaves the record
    // as it is.
    for (DWORD& function : driverAssignments_) function = 0;
    functions_.name = kDriverGroup;
    functions_.kind = kKindDriver;
    functions_.commands.clear();
}

int CCommands::AddDriverFunction(const std::wstring& name, int number, int code) {
    functions_.name = kDriverGroup;
    functions_.kind = kKindDriver;
    functions_.Add(static_cast<DWORD>(number), name, static_cast<DWORD>(code));
    // The sizes must be equal: with 3 announced, the first two calls give 0, the third rebuilds
    // and gives 1, and a fourth gives 0 again. The rebuild does not touch the button records,
    // which wait for the next Resolve.
    if (functions_.commands.size() != expectedFunctions_) return 0;
    Rebuild();
    return 1;
}

DWORD CCommands::DriverCodeOf(DWORD function) const {
    for (const CToolCommand& command : functions_.commands) {
        if (command.id == function) return command.code;
    }
    // Code 0 makes Resolve compare the record by text instead.
    return 0;
}

// A root item carries the group's kind and a child only the command id, so reading a child's
// assignment also takes its parent. TVI_SORT orders both levels by name, which makes the front
// insertion done by Add irrelevant here.
int CCommands::FillTree(HWND tree) {
    TreeView_DeleteAllItems(tree);
    for (const CToolsList& group : groups_) {
        TVINSERTSTRUCTW item = {};
        item.hParent = TVI_ROOT;
        item.hInsertAfter = TVI_SORT;
        item.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        item.item.pszText = const_cast<wchar_t*>(group.name.c_str());
        item.item.lParam = static_cast<LPARAM>(group.kind);
        item.item.iImage = item.item.iSelectedImage = 0;
        HTREEITEM root = TreeView_InsertItem(tree, &item);
        for (const CToolCommand& command : group.commands) {
            item.hParent = root;
            item.item.pszText = const_cast<wchar_t*>(command.name.c_str());
            item.item.iImage = item.item.iSelectedImage = 3;
            item.item.lParam = static_cast<LPARAM>(command.id);
            TreeView_InsertItem(tree, &item);
        }
    }
    return 1;
}

}  // namespace vlnsw
