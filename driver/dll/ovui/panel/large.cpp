#include "large.h"
#include <string>
#include "hvtini.h"
#include "hvtdata.h"
#include "hvtsrvres.h"
#include "aboutbox.h"
#include "largebut.h"
#include "uiprompt.h"

namespace {

const int kLargeWindow = 3;   // the frame's number among the stored window positions

int Clamp(int value, int lowest, int highest) { return value < lowest ? lowest : value > highest ? highest : value; }

enum DeviceMenu { kGrayLedsAndDisplay, kGrayDisplay, kGrayBeepsAndDisplay, kDisplayModel, kUnknown };

DeviceMenu MenuForDevice(int type) {
    switch (type) {
    case OV_DEVICE_ORB2: case OV_DEVICE_ORB3: case OV_DEVICE_ORB2A: case OV_DEVICE_ORB2B: case OV_DEVICE_ORB2C:
    case OV_DEVICE_ORB3A: case OV_DEVICE_ORB3B: case OV_DEVICE_ORB3C: case OV_DEVICE_ORB4000:
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_JOLTRAM: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: case OV_DEVICE_ORB5:
    case OV_DEVICE_ORB5A:
        return kGrayLedsAndDisplay;
    case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: case OV_DEVICE_DRAFTEL: case OV_DEVICE_SERIAL_DRAFTEL:
    case OV_DEVICE_KESTROW:
        return kGrayDisplay;
    case OV_DEVICE_ROAMETT:
        return kGrayBeepsAndDisplay;
    case OV_DEVICE_HELMORA:
        return kDisplayModel;
    default:
        return kUnknown;
    }
}

}  // namespace

void LcdLayout::Clamp() {
    columns = ::Clamp(columns, 2, 3);
    rows = ::Clamp(rows, 2, 3);
    lines = ::Clamp(lines, 1, 2);
    level = ::Clamp(level, 0, 63);
}

uint32_t LcdLayout::Pack() const {
    uint32_t value = (uint32_t)columns | (uint32_t)rows << 4 | (uint32_t)lines << 8 | (uint32_t)level << 12;
    if (!infoLine) value |= 1u << 24;
    if (inverse) value |= 1u << 25;
    if (!switch1) value |= 1u << 26;
    if (!switch2) value |= 1u << 27;
    return value;
}

void LcdLayout::Unpack(uint32_t v) {
    columns = (int)(v & 0xF);
    rows = (int)(v >> 4 & 0xF);
    lines = (int)(v >> 8 & 0xF);
    level = (int)(v >> 12 & 0x3FF);
    Clamp();
    if (level == 0) level = 39;
    infoLine = !(v & 1u << 24);
    inverse = (v & 1u << 25) != 0;
    switch1 = !(v & 1u << 26);
    switch2 = !(v & 1u << 27);
}

Large::Large(OvPanelHost& host) : host_(host) { ReadLcdLayout(); }

Large::~Large() { Destroy(); }

void Large::ReadLcdLayout() {
    uint32_t value = 0;
    if (OvInitGetLCDLayout(&value) == 0) layout.Unpack(value);
}

void Large::SaveLcdLayout() {
    layout.Clamp();
    OvInitSetLCDLayout(layout.Pack());
}

void Large::SendLcdLayout() {
    const int values[9] = {layout.columns, layout.rows,    layout.lines, layout.infoLine, layout.switch1,
                           layout.switch2, layout.inverse, layout.level, layout.spare};
    host_.SendDisplayLayout(values, fontFace.c_str());
}

bool Large::Create(HINSTANCE resources, HWND tray, HWND page) {
    resources_ = resources;
    page_ = page;
    return CreateDialogFrom(resources, IDD_PANEL_FRAME, tray);
}

void Large::CheckMenuItem(int item, bool checked) {
    if (menu_) ::CheckMenuItem(menu_, item, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Large::MenuChecked(int item) const {
    if (!menu_) return host_.Model().MenuMark(item);
    UINT state = GetMenuState(menu_, item, MF_BYCOMMAND);
    return state != (UINT)-1 && (state & MF_CHECKED);
}

INT_PTR Large::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_DESTROY:
        OnDestroy();
        *handled = false;
        return 0;
    case WM_CLOSE:
        host_.HidePanel();
        return TRUE;
    case WM_COMMAND:
        if (OnCommand(LOWORD(wParam))) return TRUE;
        break;
    case WM_INITMENUPOPUP:
        ShowAutoSaveMark();
        return 0;
    default:
        break;
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}

void Large::OnCancel() { host_.HidePanel(); }

BOOL Large::OnInitDialog() {
    if (host_.PanelIcon()) SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(host_.PanelIcon()));
    menu_ = resources_ ? LoadMenuW(resources_, MAKEINTRESOURCEW(IDM_PANEL)) : nullptr;
    if (menu_) SetMenu(Hwnd(), menu_);
    SizeToPage();
    RestorePosition();

    OvModel& model = host_.Model();
    int32_t value = 0;
    if (OvInitGetDisableBeeps(&value) == 0) model.SetBeepsDisabled(value);
    if (OvInitGetAutoSave(&value) == 0) {
        model.SetAutoSave(value);
        host_.UpdateAutoSaveMenu();
    } else {
        ShowAutoSaveMark();   // nothing stored yet: the flag's default
    }
    SetMenuForDevice();
    return TRUE;
}

void Large::SizeToPage() {
    RECT page;
    if (!page_ || !GetWindowRect(page_, &page)) return;
    TEXTMETRICW metrics = {};
    HDC dc = GetDC(Hwnd());
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(Hwnd(), dc);
    int width = page.right - page.left + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME);
    int height = page.bottom - page.top + 5 * metrics.tmHeight;
    SetWindowPos(Hwnd(), HWND_BOTTOM, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE);
    UiPlaceAtLowerRight(Hwnd(), IDC_FRAME_CLOSE);
}

void Large::RestorePosition() {
    int32_t x = 0, y = 0;
    if (OvInitGetWndCoordinate(kLargeWindow, &x, &y) != 0) return;
    RECT frame, desktop;
    GetWindowRect(Hwnd(), &frame);
    GetWindowRect(GetDesktopWindow(), &desktop);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    if (x + width > desktop.right) x -= x + width - desktop.right;
    if (y + height > desktop.bottom) y -= y + height - desktop.bottom;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(Hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Large::SetMenuForDevice() {
    auto gray = [this](std::initializer_list<int> items) {
        for (int item : items)
            if (menu_) EnableMenuItem(menu_, item, MF_BYCOMMAND | MF_GRAYED);
    };
    switch (MenuForDevice(host_.Model().Device().type)) {
    case kGrayLedsAndDisplay:
        gray({IDM_PANEL_LEDS, IDM_PANEL_SHORT_STRINGS, IDM_PANEL_LONG_STRINGS, IDM_PANEL_BLACK_ON_WHITE});
        break;
    case kGrayDisplay:
        gray({IDM_PANEL_SHORT_STRINGS, IDM_PANEL_LONG_STRINGS, IDM_PANEL_BLACK_ON_WHITE});
        break;
    case kGrayBeepsAndDisplay:
        gray({IDM_PANEL_BEEPS, IDM_PANEL_SHORT_STRINGS, IDM_PANEL_LONG_STRINGS, IDM_PANEL_BLACK_ON_WHITE});
        break;
    case kDisplayModel:
        SendLcdLayout();
        CheckMenuItem(layout.ShortStrings() ? IDM_PANEL_SHORT_STRINGS : IDM_PANEL_LONG_STRINGS, true);
        if (layout.inverse) CheckMenuItem(IDM_PANEL_BLACK_ON_WHITE, true);
        gray({IDM_PANEL_BEEPS});
        break;
    case kUnknown:
        host_.LogText(L"Large.OnInitDialog: Unknown device type.\n");
        break;
    }
}

void Large::OnDestroy() {
    RECT frame;
    if (GetWindowRect(Hwnd(), &frame)) OvInitSetWndCoordinate(kLargeWindow, frame.left, frame.top);
    const OvModel& model = host_.Model();
    OvInitSetAutoSave(model.AutoSave());
    OvInitSetDisableBeeps(model.BeepsDisabled());
    OvInitSetDisableLEDs(model.LedsDisabled());
    OvInitSetLinear(model.Linear());
    OvInitSetNonlinearFactor(model.NonlinearFactor());
    host_.Model().SetWindowsCreated(false);
    menu_ = nullptr;   // goes with the window
}

bool Large::OnCommand(int id) {
    switch (id) {
    case IDC_FRAME_CLOSE:
    case IDM_PANEL_EXIT:
        host_.HidePanel();
        return true;
    case IDM_PANEL_SAVE_AS: OnSaveAs(); return true;
    case IDM_PANEL_AUTOSAVE: OnAutoSave(); return true;
    case IDM_PANEL_DELETE_SAVED:
        if (removeDialog_) removeDialog_->Show(SW_SHOW);
        return true;
    case IDM_PANEL_RESTORE_DEFAULTS: host_.ResetButtonRowToDefaults(); return true;
    case IDM_PANEL_LEDS: OnLeds(); return true;
    case IDM_PANEL_BEEPS: OnBeeps(); return true;
    case IDM_PANEL_SHORT_STRINGS: OnLcdStrings(2, 3); return true;
    case IDM_PANEL_LONG_STRINGS: OnLcdStrings(3, 2); return true;
    case IDM_PANEL_BLACK_ON_WHITE: OnLcdInverse(); return true;
    case IDM_PANEL_MAKER_HELP: host_.Help(); return true;
    case IDM_PANEL_TIPS: host_.OpenTipsAndTricks(); return true;
    case IDM_PANEL_WEB_SITE: host_.OpenHomePage(); return true;
    case IDM_PANEL_LOG: OnWriteLogFile(); return true;
    case IDM_PANEL_SUPPORT: OnSupport(); return true;
    case IDM_PANEL_ABOUT: OnAbout(); return true;
    case IDM_PANEL_NEW_COMMAND: OnNewCommand(); return true;
    default:
        return false;
    }
}

void Large::OnSaveAs() {
    if (host_.SaveAs() != -1) return;
    std::wstring caption = host_.LoadText(IDS_UI_CAPTION);
    std::wstring text = host_.LoadText(IDS_CONFIG_SAVE_FAILED);
    UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(),
                              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
}

void Large::Toggle(int item, void (OvModel::*set)(int), int onValue) {
    bool on = !MenuChecked(item);
    (host_.Model().*set)(on ? onValue : !onValue);
    if (on) host_.BeepClick();   // after the change: turning beeps on clicks too
}

void Large::ShowAutoSaveMark() {
    OvModel& model = host_.Model();
    model.SetMenuMark(IDM_PANEL_AUTOSAVE, model.AutoSave() != 0);
}

void Large::OnAutoSave() {
    Toggle(IDM_PANEL_AUTOSAVE, &OvModel::SetAutoSave, 1);
    host_.UpdateAutoSaveMenu();
}

void Large::OnLeds() {
    OvModel& model = host_.Model();
    Toggle(IDM_PANEL_LEDS, &OvModel::SetLedsDisabled, 0);
    OvInitSetDisableLEDs(model.LedsDisabled());
    host_.UpdateLedsMenu();
}

void Large::OnBeeps() {
    // Stored when the frame goes.
    Toggle(IDM_PANEL_BEEPS, &OvModel::SetBeepsDisabled, 0);
    host_.UpdateBeepsMenu();
}

void Large::OnLcdStrings(int rows, int columns) {
    layout.rows = rows;
    layout.columns = columns;
    SendLcdLayout();
    SaveLcdLayout();
    CheckMenuItem(IDM_PANEL_SHORT_STRINGS, rows == 2);
    CheckMenuItem(IDM_PANEL_LONG_STRINGS, rows != 2);
}

void Large::OnLcdInverse() {
    // Exactly "checked" (not also grayed) means it was on.
    bool wasOn = menu_ && GetMenuState(menu_, IDM_PANEL_BLACK_ON_WHITE, MF_BYCOMMAND) == MF_CHECKED;
    layout.inverse = wasOn ? 0 : 1;
    CheckMenuItem(IDM_PANEL_BLACK_ON_WHITE, !wasOn);
    SendLcdLayout();
    SaveLcdLayout();
}

void Large::OnWriteLogFile() {
    bool wasOn = MenuChecked(IDM_PANEL_LOG);
    host_.SetLogFile(!wasOn);
    host_.Model().SetMenuMark(IDM_PANEL_LOG, !wasOn);
}

void Large::OnSupport() {
    std::wstring path = host_.LocaleFolder();
    path += L"TechSup.htm";
    host_.OpenDocument(path.c_str());
}

void Large::OnAbout() {
    AboutBox about(host_);
    about.Run(resources_, Hwnd());
}

void Large::OnNewCommand() {
    if (!buttonPage_ || buttonPage_->NewMacro() <= 0) return;
    const TlConfig* c = host_.Model().Config().Get();
    if (c && c->appControlsButtons) host_.SyncNumberOfFunctions();
}

LargeQfoAxisFunc::~LargeQfoAxisFunc() {
    if (record) record->window = nullptr;
}

INT_PTR LargeQfoAxisFunc::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_INITDIALOG && record) {
        record->window = Hwnd();
        if (record->callback) record->callback(Hwnd());
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}
