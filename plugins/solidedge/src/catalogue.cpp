// The catalogue of assignable commands (host menu, keyboard, driver functions, host
// command bars, device groups), its publishing into the assignments, the driver's
// function list and the running of a pressed button.
#include <windows.h>
#include <commctrl.h>
#include "comkit/comerror.h"
#include "comkit/dispatch.h"
#include "commands.h"
#include "commandsowner.h"
#include "hostobjects.h"
#include "processwide.h"
#include "resource.h"
#include "sehost.h"
#include "uiseams/uiseams.h"

// Builds the catalogue of commands a device button can carry, matches it to the stored assignments
// and runs a button's command when it is pressed. Rebuild fills catalogue_ but leaves the
// assignments alone; PublishAll must follow it to give them their current name, command id, kind
// and identifier. Driver functions arrive one by one between SetDriverFunctionCount and the last
// AddDriverFunction, which rebuilds. A press is dispatched by the assignment's kind. HeldKeys,
// indexed by button, carries a pressed key's code from OnButtonPress to OnButtonRelease.
uint16_t HeldKeys[22];

namespace {

// The command id of a key entry is its Windows virtual-key code, which OnButtonPress hands to
// SendKey unchanged. The default assignments refer to these entries by text (Keyboard, line feed,
// Esc), so a renamed entry no longer matches them.
const CToolCommand kKeys[] = {
    {0x08, L"Backspace", 0},   {0x09, L"Tab", 0},           {0x1B, L"Esc", 0},           {0x20, L"Spacebar", 0},
    {0x21, L"Page Up", 0},     {0x22, L"Page Down", 0},     {0x23, L"End", 0},           {0x24, L"Home", 0},
    {0x25, L"Arrow Left", 0},  {0x26, L"Arrow Up", 0},      {0x27, L"Arrow Right", 0},   {0x28, L"Arrow Down", 0},
    {0x2D, L"Insert", 0},      {0x2E, L"Delete", 0},        {0x5B, L"Win Left", 0},      {0x5C, L"Win Right", 0},
    {0x5D, L"Apps", 0},        {0xA0, L"Shift Left", 0},    {0xA1, L"Shift Right", 0},   {0xA2, L"Control Left", 0},
    {0xA3, L"Control Right", 0}, {0xA4, L"Alt Left", 0},    {0xA5, L"Alt Right", 0},
};
// RunDeviceCommand receives these ids. The built-in defaults name several of the entries by text,
// so the spelling here and in ApplyDefaults must stay the same.
const CToolCommand kDeviceView[] = {
    {1, L"Top", 0}, {2, L"Left", 0}, {3, L"Right", 0}, {4, L"Front", 0},
    {5, L"Next Configuration", 0}, {6, L"Previous Configuration", 0}, {7, L"Fit View", 0},
};

// Decides whether Rebuild offers the keyboard group: only on the NT platform from major version 4
// up. A failed version query counts as no.
bool KeyboardAvailable() {
    OSVERSIONINFOW info = {};
    // GetVersionExW fails unless the structure's size is set first.
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExW(&info)) return false;
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 3;
}

// A menu text as an entry name: no ampersands, tabs as blanks.
std::wstring MenuName(const std::wstring& text) {
    // A menu text of "&Edit", a tab and "F2" becomes "Edit F2". Both characters of a doubled
    // ampersand are dropped.
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'&') continue;
        out += c == L'\t' ? L' ' : c;
    }
    return out;
}

// Walks the menu depth first and collects its commands into one flat group. The prefix grows by
// one level and a backslash per submenu, so New below File and Sheet is named File\Sheet\New;
// SplitName later shows only the part after the last backslash. A failed item count of -1 runs no
// iteration.
void WalkMenu(HMENU menu, const std::wstring& prefix, CToolsList* group) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Longer texts are cut to 255 characters. The zeroed buffer leaves an empty text when the
        // item has none, and such items are skipped.
        wchar_t text[256] = {};
        GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID answers -1 for an item that opens a submenu and 0 for a separator, so the
        // first recurses and the second is left out.
        if (id == static_cast<UINT>(-1)) {
            HMENU sub = GetSubMenu(menu, i);
            if (sub && text[0]) WalkMenu(sub, prefix + text + L"\\", group);
        } else if (id != 0 && text[0]) {
            group->commands.push_back({static_cast<int32_t>(id), MenuName(prefix + text), 0});
        }
    }
}

// Injects one keyboard event: flags 0 presses the key, KEYEVENTF_KEYUP lifts it. Each press needs
// its own later key-up call, which OnButtonRelease makes.
void SendKey(uint16_t key, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = flags;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(GetMessageExtraInfo());
    uiseams::Ui().SendInput(1, &input, sizeof input);
}

}  // namespace

// The order of the groups matters when published: an assignment matched by command id alone takes
// name and kind from the last group that contains that id. Host menus and bars are read afresh, so
// the result reflects the host's state at the time of the call.
void CCommands::Rebuild() {
    catalogue_.clear();
    const HWND main = HostMainWindow();
    AppendMenuGroup(main);
    if (KeyboardAvailable()) catalogue_.push_back({L"Keyboard", ToolKindKey, {std::begin(kKeys), std::end(kKeys)}});
    // The group stays out of the catalogue until the driver has reported at least one function.
    if (!functions_.commands.empty()) catalogue_.push_back(functions_);
    AppendCommandBars();
    catalogue_.push_back({L"Helmora Commands", ToolKindDeviceView, {std::begin(kDeviceView), std::end(kDeviceView)}});
    catalogue_.push_back({L"Steerline Device", ToolKindDevice, {{7, L"Fit View", 0}}});
}

// Without a live main window or a menu bar the walk is skipped, and an empty group is not added.
void CCommands::AppendMenuGroup(HWND mainWindow) {
    CToolsList group;
    LoadResourceString(IDS_MENU_GROUP, &group.name);
    group.kind = ToolKindMenu;
    HMENU bar = mainWindow && IsWindow(mainWindow) ? GetMenu(mainWindow) : nullptr;
    if (bar) WalkMenu(bar, std::wstring(), &group);
    if (!group.commands.empty()) catalogue_.push_back(group);
}

// Adds one group per command bar of the host's active environment. The environment is found by
// comparing names, since the application gives only the active one's name. Host collections count
// from 1. A host error ends the walk: bars already appended remain, while the one being read is
// dropped, because a group is appended only after its last control.
void CCommands::AppendCommandBars() {
    try {
        comkit::DispOrThrow app(HostApplication());
        const HWND main = sehost::WindowFromLong(app.GetLong(sehost::app::kMainWindow));
        const std::wstring active = app.GetString(sehost::app::kActiveEnvironment);
        comkit::ComPtr<IDispatch> environments = app.GetDispatch(sehost::app::kEnvironments);
        comkit::DispOrThrow envs(environments.Get());
        const LONG envCount = envs.GetLong(sehost::collection::kItemCount);
        comkit::ComPtr<IDispatch> environment;
        for (LONG i = 1; i <= envCount && !environment; ++i) {
            comkit::ComPtr<IDispatch> candidate = ItemOrThrow(environments.Get(), i);
            if (comkit::DispOrThrow(candidate.Get()).GetString(sehost::env::kName) == active)
                environment = candidate;
        }
        if (!environment) return;
        // The kind of a command-bar entry is the main window's handle instead of a ToolKind
        // constant. OnButtonPress passes it back as the LPARAM of WM_COMMAND. It holds only for
        // this session, which is why the kind is not saved but refilled by publishing.
        const int kind = static_cast<int>(HandleToLong(main));
        const bool tooltips = owner_->HostVersionNumber() < 14.0;
        // A control's name: the main window's tooltip text on older hosts, else its text.
        auto nameOf = [&](comkit::DispOrThrow& control, LONG id) -> std::wstring {
            if (tooltips) {
                // Asks the main window for the text as a tooltip control would, with a
                // TTN_GETDISPINFOW notification for the command id. A nonzero answer yields an
                // empty name, and addButton then leaves the control out.
                NMTTDISPINFOW info = {};
                info.hdr.hwndFrom = main;
                info.hdr.idFrom = static_cast<UINT_PTR>(id);
                info.hdr.code = TTN_GETDISPINFOW;
                if (SendMessageW(main, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info)) != 0)
                    return std::wstring();
                // szText holds 80 characters; the last is forced to zero so that the conversion to
                // a string ends inside the buffer.
                info.szText[79] = L'\0';
                return info.szText;
            }
            control.GetString(sehost::control::kCaption);
            return control.GetString(sehost::control::kText);
        };
        auto addButton = [&](CToolsList& group, IDispatch* object) {
            comkit::DispOrThrow control(object);
            const LONG id = control.GetLong(sehost::control::kId);
            std::wstring name = nameOf(control, id);
            if (!name.empty()) group.commands.push_back({static_cast<int32_t>(id), name, 0});
        };
        comkit::ComPtr<IDispatch> bars = comkit::DispOrThrow(environment.Get()).GetDispatch(sehost::env::kCommandBars);
        comkit::DispOrThrow barList(bars.Get());
        const LONG barCount = barList.GetLong(sehost::collection::kCount);
        for (LONG i = 1; i <= barCount; ++i) {
            comkit::ComPtr<IDispatch> bar = ItemOrThrow(bars.Get(), i);
            CToolsList group;
            group.name = comkit::DispOrThrow(bar.Get()).GetString(sehost::bar::kName);
            group.kind = kind;
            comkit::ComPtr<IDispatch> controls = comkit::DispOrThrow(bar.Get()).GetDispatch(sehost::bar::kControls);
            const LONG count = comkit::DispOrThrow(controls.Get()).GetLong(sehost::collection::kItemCount);
            for (LONG j = 1; j <= count; ++j) {
                comkit::ComPtr<IDispatch> item = ItemOrThrow(controls.Get(), j);
                comkit::DispOrThrow control(item.Get());
                const LONG id = control.GetLong(sehost::control::kId);
                const LONG type = control.GetLong(sehost::control::kType);
                if (type == sehost::control::kButton && id != 0) {
                    addButton(group, item.Get());
                } else if (type == sehost::control::kPopup) {
                    // A popup contributes the buttons directly on its own bar to the same group.
                    // Popups nested inside it are not followed.
                    comkit::ComPtr<IDispatch> popup;
                    item->QueryInterface(IID_IDispatch, popup.OutVoid());
                    comkit::ComPtr<IDispatch> sub = comkit::DispOrThrow(popup.Get()).GetDispatch(sehost::control::kPopupBar);
                    comkit::ComPtr<IDispatch> subControls = comkit::DispOrThrow(sub.Get()).GetDispatch(sehost::bar::kControls);
                    const LONG subCount = comkit::DispOrThrow(subControls.Get()).GetLong(sehost::collection::kItemCount);
                    for (LONG k = 1; k <= subCount; ++k) {
                        comkit::ComPtr<IDispatch> subItem = ItemOrThrow(subControls.Get(), k);
                        if (comkit::DispOrThrow(subItem.Get()).GetLong(sehost::control::kType) == sehost::control::kButton)
                            addButton(group, subItem.Get());
                    }
                }
            }
            if (!group.commands.empty()) catalogue_.push_back(group);
        }
    } catch (const comkit::ComError&) {
        // The groups appended so far stay.
    }
}

// Offers each catalogue entry to the assignments of all document types. The result is true only if
// a refresh was asked for and the owner reports that labels were refreshed.
bool CCommands::PublishAll(bool refresh) {
    for (const CToolsList& group : catalogue_)
        for (const CToolCommand& entry : group.commands)
            PublishCommand(group.name, entry.name, entry.cmdId, group.kind, entry.value);
    return refresh ? owner_->RefreshDriverLabels() != 0 : false;
}

// Matches one catalogue entry against each button by the strongest key the assignment has: the
// driver identifier if it is nonzero, else the command id, else the full name. A default holding
// only the name for Keyboard and Esc thus gets command id 0x1B and the key kind here. An
// assignment with an identifier is never matched by name or command id.
void CCommands::PublishCommand(const std::wstring& group, const std::wstring& command, int cmdId, int kind, int value) {
    const std::wstring full = group + L"\n" + command;
    for (auto& array : buttons_) {
        for (int b = 1; b <= kButtons; ++b) {
            SEButtonAssignment& a = array[b];
            if (a.id != 0) {
                if (a.id == value) a.name = full, a.cmdId = cmdId, a.kind = kind;
            } else if (a.cmdId == 0) {
                if (a.name == full) a.cmdId = cmdId, a.kind = kind, a.id = value;
            } else if (a.cmdId == cmdId && kind >= 0) {
                a.name = full, a.kind = kind, a.id = value;
            }
        }
    }
}

// Starts a new function list and must come before the AddDriverFunction calls. Zeroing the
// per-button functions makes the next reports count as having no previous function. The old group
// stays in catalogue_ until the next Rebuild.
void CCommands::SetDriverFunctionCount(int count) {
    functionCount_ = count;
    for (int& f : buttonFunctions_) f = 0;
    functions_ = {kDriverGroup, ToolKindDriverFunction, {}};
}

// Returns true just once per list, when the announced number is reached: with a count of 3, the
// first two calls return false and the third rebuilds the catalogue.
bool CCommands::AddDriverFunction(const std::wstring& name, int index, int identifier) {
    functions_.commands.push_back({index, name, identifier});
    if (static_cast<int>(functions_.commands.size()) != functionCount_) return false;
    Rebuild();
    return true;
}

// Maps a function's index, which is its command id, to the driver's identifier; 0 means not found.
// It searches functions_, so it also works before the list is complete.
int CCommands::FindDriverFunctionId(int index) const {
    for (const CToolCommand& entry : functions_.commands)
        if (entry.cmdId == index) return entry.value;
    return 0;
}

int CCommands::ButtonDriverFunction(int button) const {
    return button >= 1 && button <= kButtons ? buttonFunctions_[button] : 0;
}

// Takes over a driver report of which function a button carries. The type selects the document
// type whose assignment changes, while buttonFunctions_ is shared by all types. A function absent
// from the list is remembered but assigns nothing.
bool CCommands::OnDriverButtonFunction(int type, int button, int function) {
    if (button < 1 || button > kButtons) return false;
    const int previous = buttonFunctions_[button];
    buttonFunctions_[button] = function;
    if (function != 0) {
        for (const CToolCommand& entry : functions_.commands) {
            if (entry.cmdId != function) continue;
            AssignButton(type, button, function, kDriverGroup, entry.name, ToolKindDriverFunction);
            break;
        }
    } else if (previous != 0) {
        AssignButton(type, button, 0, std::wstring(), std::wstring(), 0);
    }
    // Publishing walks the whole catalogue for all buttons, so it waits for the report on the last
    // button.
    if (button != kButtons) return false;
    PublishAll(true);
    return true;
}

// Returns true if the press was handled. Buttons 30, 31 and kButtons have fixed actions and are
// tested before the range check and the lookup, so an assignment stored for them is not run.
bool CCommands::OnButtonPress(int type, int button) {
    if (button == 30) {
        owner_->ShowMapping();
        return true;
    }
    if (button == 31) return owner_->FitView() != 0;
    if (button == kButtons) {
        owner_->NextConfiguration();
        return true;
    }
    if (button < 1 || button > kButtons) return false;
    const SEButtonAssignment* array = Buttons(type);
    if (!array || array[button].cmdId == 0) return false;
    const SEButtonAssignment& a = array[button];
    const HWND main = HostMainWindow();
    // A disabled main window usually means that a modal dialog is open; no command is sent into
    // the host then.
    if (!main || !IsWindowEnabled(main)) return false;
    switch (a.kind) {
    case ToolKindMenu:
        // An LPARAM of 0 marks the command as coming from a menu. SendMessageW returns only after
        // the host has processed it.
        SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(a.cmdId), 0);
        break;
    case ToolKindKey:
        // The code is remembered before the key goes down, so the release lifts this key even if
        // the button's assignment or the configuration changes in between.
        HeldKeys[button] = static_cast<uint16_t>(a.cmdId);
        SendKey(HeldKeys[button], 0);
        break;
    case ToolKindDeviceView:
    case ToolKindDevice:
        owner_->RunDeviceCommand(a.cmdId);
        break;
    default:
        SendMessageW(main, WM_COMMAND, static_cast<WPARAM>(a.cmdId), static_cast<LPARAM>(a.kind));
        break;
    }
    return true;
}

// False means only that the button is above kButtons. A button with no held key needs no action
// and returns true.
bool CCommands::OnButtonRelease(int button) {
    if (button > kButtons) return false;
    if (button < 0 || HeldKeys[button] == 0) return true;
    const HWND main = HostMainWindow();
    // The key-up goes to whichever window has the input, so it is sent only while the host's main
    // window is in front; the held code is cleared only then.
    if (main && main == GetForegroundWindow()) {
        SendKey(HeldKeys[button], KEYEVENTF_KEYUP);
        HeldKeys[button] = 0;
    }
    return true;
}
