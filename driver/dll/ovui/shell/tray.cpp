// The notification-area icon: its tip, clicks, popup menu (help, open or close the
// panel, exit with the offer to save), and the panel button of applications that run
// their own panel.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "shell.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

// kPanelFunction is compared with the number field of a function-list entry, not with its index.
// kPanelButtonBit is a bit position, so the event sent later carries 1u << 30 = 0x40000000.
enum {
    kPanelFunction = 58, kPanelButtonBit = 30, kPanelButtonPeriod = 50,
};

// TPM_RETURNCMD makes the call return the chosen command id instead of sending WM_COMMAND to the
// owner, so the caller has to dispatch it. 0 means that the menu was dismissed or could not be
// shown.
UINT SystemTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner) {
    return (UINT)TrackPopupMenu(menu, flags | TPM_RETURNCMD, x, y, 0, owner, nullptr);
}

// The setters below put the system function back when given null, so neither pointer is ever null
// and the calls go through without a check.
OvShellNotifyFn g_shellNotify = Shell_NotifyIconW;
OvTrackPopupFn g_trackPopup = SystemTrackPopup;

NOTIFYICONDATAW IconData(HWND window, HICON icon, const wchar_t* tip) {
    NOTIFYICONDATAW data = {};
    // The size tells the shell which layout of the structure it gets; this one ends before the
    // guidItem field.
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    // Window and id together identify the icon, so adding, changing and deleting it must all use
    // the same pair.
    data.hWnd = window;
    data.uID = OV_TRAY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = OV_TRAY_MESSAGE;
    data.hIcon = icon;
    StringCchCopyW(data.szTip, ARRAYSIZE(data.szTip), tip ? tip : L"");   // cut to the field
    return data;
}

}  // namespace

void OvSetShellNotify(OvShellNotifyFn fn) { g_shellNotify = fn ? fn : Shell_NotifyIconW; }
void OvSetTrackPopup(OvTrackPopupFn fn) { g_trackPopup = fn ? fn : SystemTrackPopup; }
UINT OvTrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner) { return g_trackPopup(menu, flags, x, y, owner); }

// Returns 0 on success and 1 on failure. The icon handle is kept either way, because later tip
// updates send it again.
int SysTray::AddIcon(HICON icon, const wchar_t* tip) {
    icon_ = icon;
    NOTIFYICONDATAW data = IconData(Hwnd(), icon_, tip);
    if (!g_shellNotify(NIM_ADD, &data)) return 1;
    iconShown = true;
    return 0;
}

// When the shell refuses, iconShown stays true, so OnDestroy still tries to remove the icon.
int SysTray::RemoveIcon() {
    NOTIFYICONDATAW data = IconData(Hwnd(), icon_, nullptr);
    if (!g_shellNotify(NIM_DELETE, &data)) return 1;
    iconShown = false;
    return 0;
}

// Builds the prefix, the application name if there is a configuration, and the file name in
// brackets. Call it again after any of these changes; nothing here watches them.
void SysTray::UpdateTooltip() {
    if (!owner) return;
    const OvModel& model = owner->model_;
    std::wstring tip = owner->texts_.Load(IDS_TRAY_TIP_PREFIX);
    if (model.config) tip += model.config->applicationName;
    tip += L" (";
    tip += model.configFileName;
    tip += L")";
    NOTIFYICONDATAW data = IconData(Hwnd(), icon_, tip.c_str());
    g_shellNotify(NIM_MODIFY, &data);
}

// May be called again: the old menu is destroyed first. Null resources leave no menu, and a right
// click then shows nothing.
void SysTray::LoadTrayMenu(HINSTANCE resources) {
    if (menu_) DestroyMenu(menu_);
    menu_ = resources ? LoadMenuW(resources, MAKEINTRESOURCEW(IDM_TRAY)) : nullptr;
}

int SysTray::OnTrayNotify(UINT id, UINT mouseMessage) {
    if (!owner) return 0;
    // A reference, not a copy: OnOpenPanel can change the value, and the test after a double click
    // must see the new one.
    const int& panelShown = owner->model_.panelShown;
    OvShellHost& host = owner->host_;
    HWND panel = panelShown ? host.PanelFrame() : nullptr;
    switch (mouseMessage) {
    case WM_LBUTTONDOWN:
        if (id == OV_TRAY_ICON_ID && panel) SetFocus(panel);
        break;
    case WM_LBUTTONDBLCLK:
        if (id != OV_TRAY_ICON_ID) break;
        OnOpenPanel();
        // The frame is fetched again because it was null above if the panel was hidden at that
        // time.
        if (panelShown && (panel = host.PanelFrame()) != nullptr) {
            SetForegroundWindow(panel);
            SetFocus(panel);
        }
        break;
    case WM_RBUTTONDOWN: {
        POINT cursor = {};
        GetCursorPos(&cursor);
        if (panel) SetForegroundWindow(panel);
        // Submenu 0 serves the hidden panel and submenu 1 the shown one, so their order in the
        // resource matters.
        HMENU submenu = menu_ ? GetSubMenu(menu_, panelShown ? 1 : 0) : nullptr;
        if (!submenu) break;
        UINT command = g_trackPopup(submenu, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, Hwnd());
        // Lets the menu close properly when the user clicks elsewhere.
        if (Hwnd()) PostMessageW(Hwnd(), WM_USER, 0, 0);
        // The choice takes the same path as a real WM_COMMAND; 0, a dismissed menu, is dropped.
        if (command) OnMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0, nullptr);
        break;
    }
    default:
        break;
    }
    return 0;
}

void SysTray::OnHelp() {
    if (owner) owner->Help();
}

// An application that controls the buttons and has the panel function on one of them gets that
// button press; otherwise the host shows its own panel.
void SysTray::OnOpenPanel() {
    if (!owner) return;
    if (owner->IsAppControllingButtons() && owner->HasPanelFunctionButton() == 1) owner->SendPanelFunctionButton();
    else owner->host_.ShowPanel();
}

void SysTray::OnClosePanel() {
    if (owner) owner->host_.HidePanel();
}

// The question of saving comes before anything is freed, so Cancel, a failed save or a cancelled
// Save dialog returns with the layer still running.
void SysTray::OnExit() {
    if (!owner) return;
    OvModel& model = owner->model_;
    OvShellHost& host = owner->host_;
    OvTexts& texts = owner->texts_;
    if (model.IsConfigModified() == 1) {
        if (model.autoSave) {
            host.Services().AutoSave();
        } else {
            std::wstring caption = texts.Load(IDS_UI_CAPTION);
            std::wstring text = texts.LoadWith(IDS_CONFIG_SAVE_CHANGES, model.currentApp);
            int answer = UiCurrentPrompt().Message(host.MessageOwner(), text.c_str(), caption.c_str(),
                                                   MB_YESNOCANCEL | MB_ICONQUESTION | MB_TOPMOST | MB_TASKMODAL);
            if (answer == IDCANCEL) return;
            // The answer No skips this block and goes on to the shut-down without saving.
            if (answer == IDYES) {
                int result = host.Services().SaveAs();
                if (result == -1) {
                    std::wstring failed = texts.Load(IDS_CONFIG_SAVE_FAILED);
                    UiCurrentPrompt().Message(host.MessageOwner(), failed.c_str(), caption.c_str(),
                                              MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
                    return;
                }
                if (result == -2) return;   // the Save dialog was cancelled
            }
        }
    }
    // Forgetting the saved copy keeps the layer's shut-down from asking again.
    if (model.savedConfig) {
        TlDeleteConfig(model.savedConfig);
        model.savedConfig = nullptr;
    }
    const OvCtlFunctionTable& table = owner->server_.table;
    if (table.OvCtlShutdown) table.OvCtlShutdown();
}

// Runs on WM_DESTROY, while the window handle that identifies the icon is still valid.
void SysTray::OnDestroy() {
    if (iconShown) RemoveIcon();
    if (menu_) {
        DestroyMenu(menu_);
        menu_ = nullptr;
    }
}

// Returns TRUE for a message dealt with here. `handled` may be null, as it is when the popup
// menu's choice is passed in.
INT_PTR SysTray::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    bool done = true;
    switch (message) {
    case OV_TRAY_MESSAGE:
        OnTrayNotify((UINT)wParam, (UINT)lParam);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDM_TRAY_HELP: OnHelp(); break;
        case IDM_TRAY_OPEN: OnOpenPanel(); break;
        case IDM_TRAY_CLOSE: OnClosePanel(); break;
        case IDM_TRAY_EXIT: OnExit(); break;
        default: done = false; break;
        }
        break;
    case WM_DESTROY:
        OnDestroy();
        done = false;   // the window layer still detaches
        break;
    default:
        done = false;
        break;
    }
    if (handled) *handled = done;
    return done ? TRUE : 0;
}

int OvShell::IsAppControllingButtons() const { return model_.config ? model_.config->appControlsButtons : 0; }

// Scans the user's button row of the current device. An entry holds an index into the function
// list, which is checked against the list's count before use; the first match ends the search.
int OvShell::HasPanelFunctionButton() const {
    if (!model_.config || model_.deviceRow < 0 || model_.deviceRow >= TL_ROWS) return 0;
    for (int i = 0; i < TL_BUTTONS; ++i) {
        const TlButtonMapEntry& e = model_.config->buttonMapUser[model_.deviceRow][i];
        if (e.type == TL_NUMBER_FUNCTION && e.index >= 0 && e.index < model_.config->buttonNumberCount &&
            model_.config->buttonNumbers[e.index].number == kPanelFunction)
            return 1;
    }
    return 0;
}

void OvShell::SendPanelFunctionButton() {
    // Only the press: the application opens its own panel.
    ZiHvtEvent event;
    memset(&event, 0, sizeof(event));
    event.type = ZI_EVENT_BUTTON;
    event.u.motion.buttonsCurrent = 1u << kPanelButtonBit;
    event.u.motion.buttonsPressed = 1u << kPanelButtonBit;
    event.u.motion.period = kPanelButtonPeriod;
    // A nonzero result from the filter ends the matter here, and the event does not go to the
    // server.
    if (host_.Services().CatiaPreR15ButtonFilter(&event)) return;
    if (server_.table.OvCtlSendEvent) server_.table.OvCtlSendEvent(&event);
}
