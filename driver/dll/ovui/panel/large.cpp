/*
 * Runs the panel's frame window and turns its menu commands into changes of the model's flags and
 * of the device's display layout. OnInitDialog builds the menu, sizes and places the frame and
 * reads stored preferences into the model; the command handlers change them, and OnDestroy writes
 * them back. The LED flag and the display layout are also stored at once when their commands run.
 * Closing the frame only asks the application to hide the panel, so OnDestroy waits for the real
 * end of the window.
 */
#include "large.h"
#include <string>
#include "hvtini.h"
#include "hvtsrvres.h"
#include "aboutbox.h"
#include "largebut.h"
#include "ovuiapp.h"
#include "uiprompt.h"

namespace {

const int kLargeWindow = 3;   // the frame's number among the stored window positions

int Clamp(int value, int lowest, int highest) { return value < lowest ? lowest : value > highest ? highest : value; }

enum DeviceMenu { kGrayLedsAndDisplay, kGrayDisplay, kGrayBeepsAndDisplay, kDisplayModel, kUnknown };

// Groups the device types by the menu items SetMenuForDevice grays. A type not listed, such as 3,
// gives kUnknown, which grays nothing and is logged.
DeviceMenu MenuForDevice(int type) {
    switch (type) {
    case 1: case 2: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 17: case 19: case 21:
    case 27:
        return kGrayLedsAndDisplay;
    case 15: case 16: case 18: case 20: case 28:
        return kGrayDisplay;
    case 25:
        return kGrayBeepsAndDisplay;
    case 29:
        return kDisplayModel;
    default:
        return kUnknown;
    }
}

}  // namespace

// The leading :: is needed: inside the struct the plain name means this method, which takes no
// arguments.
void LcdLayout::Clamp() {
    columns = ::Clamp(columns, 2, 3);
    rows = ::Clamp(rows, 2, 3);
    lines = ::Clamp(lines, 1, 2);
    level = ::Clamp(level, 0, 63);
}

// The fields are not masked, so they must be in range or they spill into their neighbours;
// SaveLcdLayout clamps first. infoLine and the two switches are stored inverted, so their defaults
// set no bit: the default layout (2 columns, 3 rows, 1 line, level 39) packs to 0x27132.
uint32_t LcdLayout::Pack() const {
    uint32_t value = (uint32_t)columns | (uint32_t)rows << 4 | (uint32_t)lines << 8 | (uint32_t)level << 12;
    if (!infoLine) value |= 1u << 24;
    if (inverse) value |= 1u << 25;
    if (!switch1) value |= 1u << 26;
    if (!switch2) value |= 1u << 27;
    return value;
}

// Takes any value, as Clamp repairs what is out of range: a level field of 1023 becomes 63. A
// value of 0 gives 2 columns, 2 rows, 1 line and level 39, with the info line and both switches
// on.
void LcdLayout::Unpack(uint32_t v) {
    columns = (int)(v & 0xF);
    rows = (int)(v >> 4 & 0xF);
    lines = (int)(v >> 8 & 0xF);
    level = (int)(v >> 12 & 0x3FF);
    Clamp();
    // Must follow Clamp, which lets 0 through. A level of 0 that was saved therefore comes back as
    // 39.
    if (level == 0) level = 39;
    infoLine = !(v & 1u << 24);
    inverse = (v & 1u << 25) != 0;
    switch1 = !(v & 1u << 26);
    switch2 = !(v & 1u << 27);
}

// The layout is read here so that it is ready when OnInitDialog sends it to a display model.
Large::Large(COvuiApp& app) : app_(app) { ReadLcdLayout(); }

Large::~Large() { Destroy(); }

void Large::ReadLcdLayout() {
    uint32_t value = 0;
    if (OvInitGetLCDLayout(&value) == 0) layout.Unpack(value);
}

// Clamps the live layout itself, not a copy, so later sends use the corrected values too.
void Large::SaveLcdLayout() {
    layout.Clamp();
    OvInitSetLCDLayout(layout.Pack());
}

void Large::SendLcdLayout() {
    // The values are told apart by position alone, and the order differs from that of the struct:
    // the switches come before inverse and level.
    const int values[9] = {layout.columns, layout.rows,    layout.lines, layout.infoLine, layout.switch1,
                           layout.switch2, layout.inverse, layout.level, layout.spare};
    app_.SendDisplayLayout(values, fontFace.c_str());
}

bool Large::Create(HINSTANCE resources, HWND tray, HWND page) {
    // Both members are set before the dialog is made, because OnInitDialog runs during its
    // creation and needs them.
    resources_ = resources;
    page_ = page;
    return CreateDialogFrom(resources, IDD_PANEL_FRAME, tray);
}

void Large::CheckMenuItem(int item, bool checked) {
    if (menu_) ::CheckMenuItem(menu_, item, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Large::MenuChecked(int item) const {
    if (!menu_) return app_.Model().MenuMark(item);
    UINT state = GetMenuState(menu_, item, MF_BYCOMMAND);
    // GetMenuState gives -1 for an item that does not exist. All its bits are set, so without the
    // first test a missing item would read as checked.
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
        // Handled here so that the default handling of a close does not end the window.
        app_.HidePanel();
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

void Large::OnCancel() { app_.HidePanel(); }

BOOL Large::OnInitDialog() {
    if (app_.Shell().largeIcon) SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(app_.Shell().largeIcon));
    menu_ = resources_ ? LoadMenuW(resources_, MAKEINTRESOURCEW(IDM_PANEL)) : nullptr;
    // The menu comes before the sizing and the device's grayed items, and the size before the
    // position, since RestorePosition needs the final width and height.
    if (menu_) SetMenu(Hwnd(), menu_);
    SizeToPage();
    RestorePosition();

    OvModel& model = app_.Model();
    int32_t value = 0;
    // Zero means the value was read; otherwise the model keeps the flag it has.
    if (OvInitGetDisableBeeps(&value) == 0) model.beepsDisabled = value;
    if (OvInitGetAutoSave(&value) == 0) {
        model.autoSave = value;
        app_.UpdateAutoSaveMenu();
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
    // Five text lines are added to the page's height: a page of 400 pixels with a text height of
    // 16 gives 480. If the text cannot be measured, the zeroed metrics add nothing.
    int height = page.bottom - page.top + 5 * metrics.tmHeight;
    SetWindowPos(Hwnd(), HWND_BOTTOM, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE);
    // After the resize, because the button's place depends on the frame's lower right corner.
    UiPlaceAtLowerRight(Hwnd(), IDC_FRAME_CLOSE);
}

void Large::RestorePosition() {
    int32_t x = 0, y = 0;
    if (OvInitGetWndCoordinate(kLargeWindow, &x, &y) != 0) return;
    RECT frame, desktop;
    GetWindowRect(Hwnd(), &frame);
    GetWindowRect(GetDesktopWindow(), &desktop);
    int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Pulls the frame back by what sticks out: x 1500 with width 600 on a desktop ending at 1920
    // is 180 too far and becomes 1320. The tests against 0 come last, so a frame larger than the
    // desktop still shows its top left corner.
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
    switch (MenuForDevice(app_.Model().device.type)) {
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
        // The one group with a text display: the device gets the stored layout as the panel opens,
        // and the marks are set to match it.
        SendLcdLayout();
        CheckMenuItem(layout.ShortStrings() ? IDM_PANEL_SHORT_STRINGS : IDM_PANEL_LONG_STRINGS, true);
        if (layout.inverse) CheckMenuItem(IDM_PANEL_BLACK_ON_WHITE, true);
        gray({IDM_PANEL_BEEPS});
        break;
    case kUnknown:
        app_.LogText(L"Large.OnInitDialog: Unknown device type.\n");
        break;
    }
}

void Large::OnDestroy() {
    RECT frame;
    // The window still has its rectangle during WM_DESTROY. The position goes under the same
    // number that RestorePosition reads.
    if (GetWindowRect(Hwnd(), &frame)) OvInitSetWndCoordinate(kLargeWindow, frame.left, frame.top);
    const OvModel& model = app_.Model();
    OvInitSetAutoSave(model.autoSave);
    OvInitSetDisableBeeps(model.beepsDisabled);
    OvInitSetDisableLEDs(model.ledsDisabled);
    OvInitSetLinear(model.linear);
    OvInitSetNonlinearFactor(model.nonlinearFactor);
    app_.Model().windowsCreated = 0;
    menu_ = nullptr;   // goes with the window
}

bool Large::OnCommand(int id) {
    switch (id) {
    case IDC_FRAME_CLOSE:
    case IDM_PANEL_EXIT:
        app_.HidePanel();
        return true;
    case IDM_PANEL_SAVE_AS: OnSaveAs(); return true;
    case IDM_PANEL_AUTOSAVE: OnAutoSave(); return true;
    case IDM_PANEL_DELETE_SAVED:
        if (removeDialog_) removeDialog_->Show(SW_SHOW);
        return true;
    case IDM_PANEL_RESTORE_DEFAULTS: app_.ResetButtonRowToDefaults(); return true;
    case IDM_PANEL_LEDS: OnLeds(); return true;
    case IDM_PANEL_BEEPS: OnBeeps(); return true;
    // Rows come first, then columns: 2 rows of 3 columns is the layout that ShortStrings() tests
    // for.
    case IDM_PANEL_SHORT_STRINGS: OnLcdStrings(2, 3); return true;
    case IDM_PANEL_LONG_STRINGS: OnLcdStrings(3, 2); return true;
    case IDM_PANEL_BLACK_ON_WHITE: OnLcdInverse(); return true;
    case IDM_PANEL_MAKER_HELP: app_.Help(); return true;
    case IDM_PANEL_TIPS: app_.Shell().OpenTipsAndTricks(); return true;
    case IDM_PANEL_WEB_SITE: app_.Shell().OpenHomePage(); return true;
    case IDM_PANEL_LOG: OnWriteLogFile(); return true;
    case IDM_PANEL_SUPPORT: OnSupport(); return true;
    case IDM_PANEL_ABOUT: OnAbout(); return true;
    case IDM_PANEL_NEW_COMMAND: OnNewCommand(); return true;
    default:
        return false;
    }
}

void Large::OnSaveAs() {
    // Only -1 counts as a failure and brings up the message.
    if (app_.SaveAs() != -1) return;
    std::wstring caption = app_.LoadText(IDS_UI_CAPTION);
    std::wstring text = app_.LoadText(IDS_CONFIG_SAVE_FAILED);
    UiCurrentPrompt().Message(app_.MessageOwner(), text.c_str(), caption.c_str(),
                              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
}

// Starts from the item's mark, not from the flag, and leaves the mark to the caller. For flags
// that mean "disabled" onValue is 0: a checked beeps item turns off and sets beepsDisabled to 1,
// an unchecked one turns on and sets it to 0.
void Large::Toggle(int item, int* flag, int onValue) {
    bool on = !MenuChecked(item);
    *flag = on ? onValue : !onValue;
    if (on) app_.BeepClick();   // after the change: turning beeps on clicks too
}

void Large::ShowAutoSaveMark() {
    OvModel& model = app_.Model();
    model.SetMenuMark(IDM_PANEL_AUTOSAVE, model.autoSave != 0);
}

void Large::OnAutoSave() {
    Toggle(IDM_PANEL_AUTOSAVE, &app_.Model().autoSave, 1);
    app_.UpdateAutoSaveMenu();
}

void Large::OnLeds() {
    OvModel& model = app_.Model();
    Toggle(IDM_PANEL_LEDS, &model.ledsDisabled, 0);
    OvInitSetDisableLEDs(model.ledsDisabled);
    app_.UpdateLedsMenu();
}

void Large::OnBeeps() {
    // Stored when the frame goes.
    Toggle(IDM_PANEL_BEEPS, &app_.Model().beepsDisabled, 0);
    app_.UpdateBeepsMenu();
}

void Large::OnLcdStrings(int rows, int columns) {
    layout.rows = rows;
    layout.columns = columns;
    SendLcdLayout();
    SaveLcdLayout();
    // Both marks are set each time, so exactly one of the two items stays checked.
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
    OvServerLink& server = app_.Server();
    // The current flags are fetched first, so that setting them back changes the log mask and
    // leaves the others alone.
    if (server.table.OvCtlGetFlags) server.table.OvCtlGetFlags(&server.flags);
    server.flags.logMask = wasOn ? 0 : 0xFFFFFFFFu;
    if (server.table.OvCtlSetFlags) server.table.OvCtlSetFlags(&server.flags);
    app_.Model().SetMenuMark(IDM_PANEL_LOG, !wasOn);
}

void Large::OnSupport() {
    std::wstring path = app_.Catalogue().localeFolder;
    // The file name is joined on directly, so localeFolder has to end with a separator.
    path += L"TechSup.htm";
    app_.Shell().OpenDocument(path.c_str());
}

void Large::OnAbout() {
    AboutBox about(app_);
    about.Run(resources_, Hwnd());
}

void Large::OnNewCommand() {
    if (!buttonPage_ || buttonPage_->NewMacro() <= 0) return;
    // Read after NewMacro, because the configuration can be replaced while its editor is open.
    const TlConfig* c = app_.Model().config;
    if (c && c->appControlsButtons) app_.SyncNumberOfFunctions();
}

LargeQfoAxisFunc::~LargeQfoAxisFunc() {
    // The record belongs to the caller and can outlive the dialog, so it must not keep the handle
    // of a window that is gone.
    if (record) record->window = nullptr;
}

INT_PTR LargeQfoAxisFunc::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    if (message == WM_INITDIALOG && record) {
        // Stored before the callback runs, so the callback finds the window in the record as well.
        record->window = Hwnd();
        if (record->callback) record->callback(Hwnd());
    }
    return UiWindow::OnMessage(message, wParam, lParam, handled);
}
