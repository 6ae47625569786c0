// Button events: each device button runs what the current configuration assigns to
// it. Application functions become button bits of the event that goes on to the
// application; driver functions, keys and macros run here.
#include <string>
#include "functions.h"
#include "keyoutput.h"
#include "ovuiapp.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

// Turns one device button event into local actions and into the button event for the application.
// DispatchButtonFunctions looks each button up in the configuration row of the device, hands
// presses to Press and releases to Release, and collects the bits of held application functions in
// the outgoing event; ComputeButtonEdges then derives what changed. The outgoing record carries
// its own history, so a caller has to pass the same one from event to event for releases to be
// reported. Configuration, device row and firmware mode are shared state that a press action may
// itself change.
const int kFirmwareLayer = 28;   // entries 28..31 of a row: buttons 0..3 in firmware mode

// A key function: its keys in pressing order (released in reverse) and the texts of
// the press and the release.
struct KeyFunction { int number; int keys[2]; int count; UINT downText, upText; };
// The order of the keys matters: function 65 sends 17 down and then 16, and on release 16 up and
// then 17. Press and Release both search this table, so a row added here works in both directions.
const KeyFunction kKeys[] = {
    {60, {16}, 1, 73, 74},      {61, {17}, 1, 75, 76},       {62, {18}, 1, 77, 78},
    {64, {32}, 1, 96, 97},      {65, {17, 16}, 2, 98, 99},   {66, {17, 18}, 2, 100, 101},
    {67, {16, 18}, 2, 102, 103}, {68, {9}, 1, 104, 105},     {69, {13}, 1, 1136, 1137},
    {78, {27}, 1, 1397, 1398},  {101, {36}, 1, 4, 106},      {102, {35}, 1, 107, 108},
};

// Null means that the function is not a key function; Press then goes on to its other cases and
// Release does nothing.
const KeyFunction* FindKey(int number) {
    for (const KeyFunction& k : kKeys)
        if (k.number == number) return &k;
    return nullptr;
}

// Single-axis modes of functions 19..26.
const int kSingleAxisModes[] = {7, 8, 1, 2, 3, 4, 5, 6};

}  // namespace

// A bit set in both states is in neither result. With last 0011 and current 0110, pressed becomes
// 0100 and released 0001.
void COvuiApp::ComputeButtonEdges(ZiHvtEvent* record) {
    if (!record) return;
    ZiMotionData& m = record->u.motion;
    m.buttonsPressed = m.buttonsCurrent & ~m.buttonsLast;
    m.buttonsReleased = m.buttonsLast & ~m.buttonsCurrent;
}

void COvuiApp::SendVirtualKey(int key, int up) { OvSendVirtualKey((WORD)key, up != 0); }

// The entry a button takes its press and release actions from.
static const TlButtonMapEntry* ActionEntry(const COvuiApp& app, int i) {
    // The configuration and the device row must have been checked by the caller. In firmware mode
    // button 2 takes entry 30, while button 4 stays at entry 4.
    int j = i;
    // Only buttons 0..3 have a firmware layer; the others keep their own entry.
    if (app.firmwareMode && i + kFirmwareLayer < TL_BUTTONS) j = i + kFirmwareLayer;
    return &app.config->buttonMapUser[app.deviceRow][j];
}

// Runs the press action of function entry `index` (already checked against the list).
static void Press(COvuiApp& app, int index, ZiHvtEvent* out, bool* firmwareToggled) {
    // A copy: reloading or changing the configuration frees the entry.
    const std::wstring labelText = app.config->buttonNumbers[index].label;
    const wchar_t* label = labelText.c_str();
    // Taken before any action runs. Nothing below goes back to the list through the index, which
    // may no longer fit after a reload.
    int n = app.config->buttonNumbers[index].number;
    auto labelWith = [&](bool on) { return std::wstring(label) + (on ? app.onText : app.offText); };
    if (const KeyFunction* key = FindKey(n)) {
        // The keys stay down until Release finds the same function at the button's release.
        for (int k = 0; k < key->count; ++k) app.SendVirtualKey(key->keys[k], 0);
        app.ShowDeviceMessage(app.LoadText(key->downText));
        return;
    }
    if (n >= 19 && n <= 26) {
        // Function 19 gives mode 7, 21 gives mode 1 and 26 gives mode 6. Choosing the active mode
        // again ends it, so the text is picked from the mode left after the call.
        app.SetSingleAxisMode(kSingleAxisModes[n - 19]);
        app.ShowDeviceMessage(labelWith(app.singleAxisMode != 0).c_str());
        return;
    }
    // Two ranges of function numbers form one run of commands: 80..93 become 0..13 and 98..100
    // become 14..16.
    if (n >= 80 && n <= 93) { app.Services().ExecuteCatiaCommand(n - 80); return; }
    if (n >= 98 && n <= 100) { app.Services().ExecuteCatiaCommand(n - 84); return; }
    switch (n) {
    case 12:
        app.TogglePanel();
        app.ShowDeviceMessage(app.panelShown ? labelWith(true).c_str() : L"");
        break;
    case 13:
        app.ToggleTranslations();
        // The box is read after the toggle, so the message tells the new state.
        app.ShowDeviceMessage(labelWith(app.Model().Check(OV_CHECK_TRANSLATIONS) != 0).c_str());
        break;
    case 14:
        app.ToggleRotations();
        app.ShowDeviceMessage(labelWith(app.Model().Check(OV_CHECK_ROTATIONS) != 0).c_str());
        break;
    case 15:
        app.ToggleDominant();
        app.ShowDeviceMessage(labelWith(app.Model().Check(OV_CHECK_DOMINANT) != 0).c_str());
        break;
    case 16: app.SpeedDown(); app.ShowDeviceMessage(label); break;
    case 17: app.SpeedUp(); app.ShowDeviceMessage(label); break;
    case 18:
        app.ShowDeviceMessage(label);
        app.ResetButtonRowToDefaults();
        app.ShowDeviceMessage(label);
        break;
    case 27:
        app.ShowDeviceMessage(label);
        // Mask 1 is the bit that DispatchButtonFunctions answers with the rezero call. The nested
        // run uses its own two records and leaves this event's output alone.
        app.PressAndReleaseButton(1);
        break;
    case 28:
        app.FirmwareModeToggle();
        *firmwareToggled = true;
        break;
    case 33: {
        app.ShowDeviceMessage(label);
        // Only -1 counts as a failed save and brings up the prompt.
        if (app.Services().SaveAs() == -1) {
            std::wstring caption = app.LoadText(IDS_UI_CAPTION);
            std::wstring message = app.LoadText(IDS_CONFIG_SAVE_FAILED);
            UiCurrentPrompt().Message(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
        }
        app.ShowDeviceMessage(label);
        break;
    }
    case 57:
        app.ShowDeviceMessage(label);
        app.Services().ReloadConfiguration();
        app.ShowDeviceMessage(label);
        break;
    case 63:
        app.ShowDeviceMessage(label);
        app.RestoreSensitivityDefaults();
        app.ShowDeviceMessage(label);
        break;
    case 70: app.TranslationScaleDown(); app.ShowDeviceMessage(label); break;
    case 71: app.TranslationScaleUp(); app.ShowDeviceMessage(label); break;
    case 72: app.RotationScaleDown(); app.ShowDeviceMessage(label); break;
    case 73: app.RotationScaleUp(); app.ShowDeviceMessage(label); break;
    case 74: app.PanScaleDown(); app.ShowDeviceMessage(label); break;
    case 75: app.PanScaleUp(); app.ShowDeviceMessage(label); break;
    case 76: app.ZoomScaleDown(); app.ShowDeviceMessage(label); break;
    case 77: app.ZoomScaleUp(); app.ShowDeviceMessage(label); break;
    case 79: app.SelectNextApplication(); break;
    case 94:
        app.ShowDeviceMessage(label);
        app.Services().LaunchKvoHelp();
        break;
    case 95:
        app.ShowDeviceMessage(label);
        OutputDebugStringW(L"UI_APP_HELP not implemented yet\n");
        break;
    case 96:
    case 97:
        // Momentary: the bit is in this event only, so the next one reports its release.
        app.ShowDeviceMessage(label);
        // Function 96 sets bit 30 and 97 sets bit 31. The shifted 1 has to be unsigned for the top
        // bit.
        out->u.motion.buttonsCurrent |= 1u << (n == 96 ? 30 : 31);
        break;
    default:
        break;   // application functions and driver numbers without an action
    }
}

// Only key functions have a release action; for others this does nothing. The caller has checked
// the index.
static void Release(COvuiApp& app, int index) {
    if (const KeyFunction* key = FindKey(app.config->buttonNumbers[index].number)) {
        for (int k = key->count - 1; k >= 0; --k) app.SendVirtualKey(key->keys[k], 1);
        app.ShowDeviceMessage(app.LoadText(key->upText));
    }
}

void COvuiApp::DispatchButtonFunctions(ZiHvtEvent* in, ZiHvtEvent* out) {
    if (!in || !out) return;
    ZiMotionData& i = in->u.motion;
    ZiMotionData& o = out->u.motion;
    // Handled before the configuration is looked at, so it works without one. Clearing the bit in
    // the caller's record keeps a button entry from running a press action for it as well.
    if (i.buttonsPressed & 1u) {
        if (table.OvCtlRezero) table.OvCtlRezero();
        i.buttonsPressed &= ~1u;
        BeepClick();
    }
    // The old state must be saved and the new one emptied before the loop, because both the loop
    // and Press add bits to it.
    o.buttonsLast = o.buttonsCurrent;
    o.buttonsCurrent = 0;
    bool firmwareToggled = false;
    // Without a usable row no bits are collected, so application buttons that were held are
    // reported as released.
    bool usable = config && deviceRow >= 0 && deviceRow < TL_ROWS;
    for (int b = 0; usable && b < 28; ++b) {
        uint32_t bit = OvDispatchBit(b);
        // Read anew for each button, since the press action of an earlier one may have replaced
        // the configuration.
        int n = config->buttonNumberCount;
        // Held: application bits come from the button's own entry, also in firmware mode.
        const TlButtonMapEntry& held = config->buttonMapUser[deviceRow][b];
        if ((i.buttonsCurrent & bit) && held.type == TL_NUMBER_FUNCTION && held.index >= 0 && held.index < n) {
            const TlFunctionEntry& f = config->buttonNumbers[held.index];
            int appBit = OvApplicationBit(f.number);
            // Two buttons with the same application function share one bit, so the application
            // sees a release only when both are up.
            if (appBit >= 0) o.buttonsCurrent |= 1u << appBit;
            if (o.buttonsCurrent) ShowDeviceMessage(f.label);
        }
        if (i.buttonsPressed & bit) {
            const TlButtonMapEntry* e = ActionEntry(*this, b);
            // This range check is what Press relies on when it indexes the list.
            if (e->type == TL_NUMBER_FUNCTION && e->index >= 0 && e->index < n) {
                Press(*this, e->index, out, &firmwareToggled);
            } else if (e->type == TL_MACRO && e->index >= 0 && e->index < config->macroCount && !IsForeground() &&
                       config->macros[e->index].events) {
                // A macro is sent once, at the press, and only while IsForeground is false; its
                // release has no action.
                services_->SendMacroEvent(*config, config->macros[e->index]);
                ShowDeviceMessage(config->macros[e->index].label);
            }
        }
        if (i.buttonsReleased & bit) {
            const TlButtonMapEntry* e = ActionEntry(*this, b);
            if (e->type == TL_NUMBER_FUNCTION && e->index >= 0 && e->index < n) Release(*this, e->index);
        }
    }
    // Has to follow the loop, so that bits set by functions 96 and 97 count as pressed in this
    // same event.
    ComputeButtonEdges(out);
    // Done after the loop, so a release in this event still used the firmware entries. Devices
    // with a firmware mode leave it once no button is down; on others the next press other than
    // function 28 clears it. A rezero press alone does not, as its bit is already gone.
    if (OvHasFirmwareMode(device.type)) {
        if (i.buttonsCurrent == 0 && firmwareMode) FirmwareModeToggle();
    } else if (i.buttonsPressed != 0 && !firmwareToggled && firmwareMode) {
        firmwareMode = 0;
    }
}

// Plays a full click through the dispatcher. If the press produced application bits, the press and
// a matching release are sent as events; otherwise the release is dispatched too, so that keys
// pressed by a key function come up again.
void COvuiApp::PressAndReleaseButton(uint32_t mask) {
    ZiHvtEvent in, out;
    memset(&in, 0, sizeof(in));
    memset(&out, 0, sizeof(out));
    in.type = out.type = ZI_EVENT_BUTTON;
    in.u.motion.buttonsCurrent = mask;
    in.u.motion.buttonsPressed = mask;
    DispatchButtonFunctions(&in, &out);
    if (out.u.motion.buttonsPressed) {
        if (table.OvCtlSendEvent) table.OvCtlSendEvent(&out);
        // The release event is built from the press event: the bits move to the last state, and
        // the edges then show them as released.
        out.u.motion.buttonsLast = out.u.motion.buttonsCurrent;
        out.u.motion.buttonsCurrent = 0;
        ComputeButtonEdges(&out);
        if (table.OvCtlSendEvent) table.OvCtlSendEvent(&out);
        return;
    }
    memset(&out.u.motion, 0, sizeof(out.u.motion));
    in.u.motion.buttonsLast = in.u.motion.buttonsCurrent;
    in.u.motion.buttonsCurrent = 0;
    // Also clears the pressed bits, so the second run does not repeat the press action. Mask 4
    // ends as released 4, pressed 0.
    ComputeButtonEdges(&in);
    DispatchButtonFunctions(&in, &out);
}
