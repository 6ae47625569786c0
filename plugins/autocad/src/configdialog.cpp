/*
 * Runs the configuration dialog as a view of the current drawing record. Opening it caches the
 * window and slider handles and posts a refresh, which copies the record into the controls; clicks
 * and slider drags then write straight back to the record or go through the option functions. A
 * dragged slider also updates the scale mirror and tells the driver. The modeless and modal forms
 * share one dialog procedure and differ in how they are created and ended, which g_modal keeps
 * track of.
 */
#include "configdialog.h"
#include <commctrl.h>
#include <htmlhelp.h>
#include <string.h>
#include <string>
#include "appstate.h"
#include "link.h"
#include "options.h"
#include "records.h"
#include "resource.h"
#include "uiseams/uiseams.h"
#include <strsafe.h>

namespace acadkvo {

namespace {

// The length of both tables below; slider positions therefore run from 0 to 12.
const int kSteps = 13;
// The dialog running modally (its WM_INITDIALOG parameter 1), else null.
HWND g_modal;
// A scale to a slider position: the first step at or above it.
const float kPositionOfValue[kSteps] = {0.01f, 0.03f, 0.06f, 0.13f, 0.25f, 0.5f, 1.0f,
                                        2.0f,  4.0f,  8.0f,  16.0f, 32.0f, 64.0f};
// A slider position to a scale.
const float kValueOfPosition[kSteps] = {0.18f, 0.24f, 0.32f, 0.42f, 0.56f, 0.75f, 1.0f,
                                        1.25f, 1.56f, 1.95f, 2.44f, 3.05f, 3.81f};

// Carries the float's bit pattern, not its rounded value: 1.0f travels as 0x3F800000. The receiver
// has to copy the low 32 bits back into a float.
LPARAM BitsOf(float value) {
    uint32_t raw;
    memcpy(&raw, &value, sizeof raw);
    return (LPARAM)(LONG)raw;
}

void SetText(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }

void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The slider of an axis in the dialog (0 Tx ... 5 Rz).
HWND Slider(HWND dialog, int axis) { return GetDlgItem(dialog, IDC_SLIDER_TX + axis); }

void ShowRotationGroup(HWND dialog) {
    const DrawingRecord& record = *App().current;
    const double c[3] = {record.rotationCentre.x, record.rotationCentre.y, record.rotationCentre.z};
    for (int i = 0; i < 3; ++i) {
        wchar_t text[64];
        StringCchPrintfW(text, 64, L"%+f", c[i]);
        // The three centre fields need consecutive control ids, X first.
        SetText(dialog, IDC_CENTRE_X + i, text);
    }
    const bool automatic = record.automaticCentre == 1;
    Check(dialog, IDC_CENTRE_AUTO, automatic);
    Check(dialog, IDC_CENTRE_CUSTOM, !automatic);
    // Pick is usable only with a custom centre; with the automatic one it stays grey.
    EnableWindow(GetDlgItem(dialog, IDC_PICK), record.automaticCentre == 0);
}

void ShowModeRadios(HWND dialog) {
    const bool desktop = App().current->motionMode == 1;
    Check(dialog, IDC_DESKTOP_MODE, desktop);
    Check(dialog, IDC_SCREEN_MODE, !desktop);
}

void Refresh(HWND dialog) {
    AppState& app = App();
    const DrawingRecord& record = *app.current;
    SetText(dialog, IDC_DRAWING, record.name);
    wchar_t viewport[64];
    // Viewport number 1 is paper space; any other number is shown as model space.
    StringCchPrintfW(viewport, 64, L"%d - %s space", record.viewport, record.viewport == 1 ? L"Paper" : L"Model");
    SetText(dialog, IDC_VIEWPORT, viewport);
    ShowRotationGroup(dialog);
    ShowModeRadios(dialog);
    for (int i = 0; i < 6; ++i) SetSliderFromValue(Slider(dialog, i), record.scales[i]);
    Check(dialog, IDC_AUTO_FIRE, record.autoFire != 0);
    Check(dialog, IDC_AUTO_REGEN, record.autoRegen != 0);
}

void Init(HWND dialog) {
    AppState& app = App();
    app.configDialog = dialog;
    for (int i = 0; i < 6; ++i) {
        // The slider ids must be consecutive in axis order, Tx to Rz, because the axis is added to
        // the first id here and in Slider.
        app.sliders[i] = GetDlgItem(dialog, IDC_SLIDER_TX + i);
        SendMessageW(app.sliders[i], TBM_SETRANGE, FALSE, MAKELPARAM(0, kSteps - 1));
    }
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (app.bannerIcon) SendMessageW(dialog, WM_SETICON, ICON_SMALL, (LPARAM)app.bannerIcon);
    SetText(dialog, IDC_PRODUCT, app.productName);
    SetText(dialog, IDC_VERSION, app.versionText);
    SetText(dialog, IDC_COMPANY, app.companyLine);
    SetText(dialog, IDC_RIGHTS, app.rightsLine);
    SetText(dialog, IDC_DEVICE, app.deviceName);
    // Posted and not called, so the controls are filled after WM_INITDIALOG has returned. Other
    // code can post the same message to have the record read again.
    PostMessageW(dialog, kConfigRefresh, 0, 0);
}

void ShowHelp() {
    const std::wstring path = std::wstring(App().appFolder) + L"\\help\\acadkvo.chm";
    uiseams::Ui().HtmlHelpW(App().hostMainWindow, path.c_str(), HH_DISPLAY_TOPIC, 0);
}

// The buttons that react to any notification; false for the others.
bool Command(HWND dialog, int id) {
    AppState& app = App();
    DrawingRecord& record = *app.current;
    // Read for whichever control sent the notification, but used only by the two check boxes.
    const bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    switch (id) {
    case IDC_AUTO_FIRE: SetAutoFire(checked); return true;
    case IDC_PICK: PickRotationCenter(); return true;
    case IDC_HELP_BUTTON: ShowHelp(); return true;
    case IDC_AUTO_REGEN:
        record.autoRegen = checked ? 1 : 0;
        PrintAutoRegen();
        return true;
    case IDC_EXIT:
        // Cleared before the window goes, so code that runs during the teardown no longer finds a
        // dialog to update.
        app.configDialog = nullptr;
        // A modal dialog must leave through EndDialog, which ends its message loop; DestroyWindow
        // is for the modeless form.
        if (dialog == g_modal) EndDialog(dialog, 0);
        else DestroyWindow(dialog);
        return true;
    default: return false;
    }
}

// Radios clicked (notification 0), once they are checked.
void Clicked(HWND dialog, int id) {
    // Drops clicks that leave the control unchecked, so a mode is set only by the radio that is
    // now on.
    if (IsDlgButtonChecked(dialog, id) != BST_CHECKED) return;
    switch (id) {
    case IDC_SCREEN_MODE: SetMotionMode(0, true); break;
    case IDC_DESKTOP_MODE: SetMotionMode(1, true); break;
    case IDC_CENTRE_AUTO:
        ResetRotationCenter();
        EnableWindow(GetDlgItem(dialog, IDC_PICK), FALSE);
        break;
    // Choosing the custom centre only unlocks Pick; the record is not changed at this point.
    case IDC_CENTRE_CUSTOM: EnableWindow(GetDlgItem(dialog, IDC_PICK), TRUE); break;
    default: break;
    }
}

// A slider dragged: its axis takes the scale of the position, and the driver hears of it.
void Scroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    AppState& app = App();
    // For TB_THUMBTRACK the high word of wParam holds the position and lParam the slider's window,
    // which the loop matches to an axis.
    if (LOWORD(wParam) != TB_THUMBTRACK || !lParam) return;
    for (int i = 0; i < 6; ++i) {
        if ((HWND)lParam != Slider(dialog, i)) continue;
        const float value = SliderValue(HIWORD(wParam));
        app.current->scales[i] = value;
        // The mirror is kept in step because motion code reads its factors there, as
        // ApplyPaperSpaceMotion does.
        app.scaleMirror[i] = value;
        const LinkRecord& link = TheLinkRecord();
        // Without an attached driver the change stays local. Otherwise the high word carries the
        // code from the driver's last query and the low word 15 plus the axis, so Rz (axis 5) goes
        // out as item 20.
        if (link.driverWindow)
            PostMessageW(link.driverWindow, link.syncSet, ((WPARAM)app.driverSyncCode << 16) + (15 + i), BitsOf(value));
    }
}

INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AppState& app = App();
    switch (message) {
    case WM_INITDIALOG:
        // Only ShowConfigDialogModal passes 1; Command later compares against g_modal to choose
        // the way to close.
        if (lParam == 1) g_modal = dialog;
        Init(dialog);
        return TRUE;
    case kConfigRefresh: Refresh(dialog); return FALSE;
    case WM_COMMAND:
        // Command gets each notification first; what it does not take reaches Clicked only when
        // the notification code is 0, a plain click.
        if (Command(dialog, LOWORD(wParam))) return TRUE;
        if (HIWORD(wParam) == 0) Clicked(dialog, LOWORD(wParam));
        return FALSE;
    case WM_HSCROLL: Scroll(dialog, wParam, lParam); return FALSE;
    // A press on the frame or title bar may start a drag. While the flag is set, the event window
    // passes on no cap motion, but button presses still get through.
    case WM_NCLBUTTONDOWN: app.dialogDragging = 1; return FALSE;
    case WM_CAPTURECHANGED:
        // The capture can change while the button is still held, so the flag falls only once the
        // left button is up (GetKeyState not negative).
        if (uiseams::Ui().GetKeyState(VK_LBUTTON) >= 0) app.dialogDragging = 0;
        return FALSE;
    // Sent round through the Exit button, so there is a single closing path for both forms.
    case WM_CLOSE: PostMessageW(dialog, WM_COMMAND, IDC_EXIT, 0); return TRUE;
    // The last message a window receives, so both handles are cleared even when the dialog goes
    // without Exit, for example along with its owner.
    case WM_NCDESTROY:
        app.configDialog = nullptr;
        if (dialog == g_modal) g_modal = nullptr;
        return FALSE;
    default: return FALSE;
    }
}

void InitTrackbars() {
    // The trackbar class has to be registered before the template is loaded, or creating the
    // dialog with its sliders can fail.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
}

}  // namespace

void ToggleConfigDialog() {
    AppState& app = App();
    if (app.configDialog && IsWindow(app.configDialog)) {
        // Posted, so the dialog closes from its own message and not inside this command.
        PostMessageW(app.configDialog, WM_COMMAND, IDC_EXIT, 0);
        return;
    }
    InitTrackbars();
    HWND dialog = CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_CONFIG), app.eventWindow,
                                     ConfigDialogProc, 0);
    if (dialog) ShowWindow(dialog, SW_SHOW);
    else app.configDialog = nullptr;
}

void ShowConfigDialogModal() {
    InitTrackbars();
    DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_CONFIG), App().hostMainWindow, ConfigDialogProc, 1);
}

INT_PTR CALLBACK ConfigDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        // An exception must not unwind through the window manager's frames; FALSE reports the
        // message as not handled.
        return Handle(dialog, message, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

// Picks the first table entry that is not below the value: 1.1 passes 1.0 and stops at 2.0,
// position 7. Values under 0.01 go to position 0, and values above 64 find no entry and keep the
// last position, 12.
void SetSliderFromValue(HWND slider, float value) {
    if (value < kPositionOfValue[0]) {
        SendMessageW(slider, TBM_SETPOS, FALSE, 0);
        return;
    }
    int position = kSteps - 1;
    for (int i = 0; i < kSteps; ++i)
        if (kPositionOfValue[i] >= value) {
            position = i;
            break;
        }
    SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

float SliderValue(int position) {
    // Clamps first, so the table is never read outside its bounds: -3 gives 0.18 and 20 gives
    // 3.81.
    if (position < 0) position = 0;
    if (position >= kSteps) position = kSteps - 1;
    return kValueOfPosition[position];
}

// Moves the slider only; the caller has to store the value in the record, as OnScale does
// beforehand. An axis outside 0 to 5 is ignored.
void MoveScaleSlider(int axis, float value) {
    HWND dialog = App().configDialog;
    if (dialog && axis >= 0 && axis < 6) SetSliderFromValue(Slider(dialog, axis), value);
}

// Changes the record alone; the open dialog, the scale mirror and the driver are not told from
// here.
void ResetScales() {
    for (float& scale : App().current->scales) scale = 1.0f;
}

void ShowRotationPoint() {
    if (App().configDialog) ShowRotationGroup(App().configDialog);
}

void ShowMotionMode() {
    if (App().configDialog) ShowModeRadios(App().configDialog);
}

}  // namespace acadkvo
