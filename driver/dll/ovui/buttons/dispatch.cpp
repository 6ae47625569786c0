// Button events: each device button runs what the current configuration assigns to
// it. Application functions become button bits of the event that goes on to the
// application; driver functions, keys and macros run here.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "functions.h"
#include "keyoutput.h"
#include "buttons.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

// The dispatch loop covers buttons 0..27 only, so it reaches these entries solely through
// ActionEntry.
const int kFirmwareLayer = 28;   // entries 28..31 of a row: buttons 0..3 in firmware mode

// A key function: its keys in pressing order (released in reverse) and the texts of
// the press and the release.
struct KeyFunction { int number; int keys[2]; int count; UINT downText, upText; };
// `count` must match the keys filled in, because press and release loop over it and a single-key
// row leaves the second slot zero. Function 65 presses 17 then 16, and releases 16 then 17.
const KeyFunction kKeys[] = {
    {60, {16}, 1, 73, 74},      {61, {17}, 1, 75, 76},       {62, {18}, 1, 77, 78},
    {64, {32}, 1, 96, 97},      {65, {17, 16}, 2, 98, 99},   {66, {17, 18}, 2, 100, 101},
    {67, {16, 18}, 2, 102, 103}, {68, {9}, 1, 104, 105},     {69, {13}, 1, 1136, 1137},
    {78, {27}, 1, 1397, 1398},  {101, {36}, 1, 4, 106},      {102, {35}, 1, 107, 108},
};

// Press and Release both look a function up here, so a key added to the table gets both its down
// and its up step. Null means the number is not a key function and Press goes on to its other
// cases.
const KeyFunction* FindKey(int number) {
    for (const KeyFunction& k : kKeys)
        if (k.number == number) return &k;
    return nullptr;
}

// Single-axis modes of functions 19..26.
const int kSingleAxisModes[] = {7, 8, 1, 2, 3, 4, 5, 6};

}  // namespace

// Derives both edge masks from the last and current masks, which the caller must have set. With
// last 0011 and current 0110, pressed becomes 0100 and released 0001; the bit held in both appears
// in neither.
void OvButtons::ComputeButtonEdges(ZiHvtEvent* record) {
    if (!record) return;
    ZiMotionData& m = record->u.motion;
    m.buttonsPressed = m.buttonsCurrent & ~m.buttonsLast;
    m.buttonsReleased = m.buttonsLast & ~m.buttonsCurrent;
}

OvButtons::OvButtons(OvModel& model, OvServerLink& server, OvTexts& texts, OvButtonsHost& host)
    : model_(model), server_(server), texts_(texts), host_(host) {
    // Zeroed masks make a button that is already held at the first event count as newly pressed.
    for (ZiHvtEvent* record : {&buttonEdges, &buttonOutput}) {
        memset(record, 0, sizeof(*record));
        record->type = ZI_EVENT_BUTTON;
    }
}

// Turns a raw button event into what the application should see: it updates the raw history, runs
// the assigned functions, then replaces the event's masks with the dispatch result.
HvtErrorCode OvButtons::FilterButtons(ZiHvtEvent* e) {
    int& type = model_.device.type;
    // The models of this family tell apart by their buttons: the ones with the extra
    // keys send bits 0x7000.
    if (OvIsTactimoFamily(type) || type == OV_DEVICE_ROAMETT || type == OV_DEVICE_ROAMETT1) {
        // `type` refers to the model's own field, so the detected model stays set for later events
        // and for other users of the model. This test has to come before bit 0x4000 is cleared
        // below, or a press of that key alone would not be recognised.
        if (e->u.motion.buttonsCurrent & 0x7000u) type = OV_DEVICE_TACTIMO_PLUS;
        else if (type == OV_DEVICE_JOLTRAM) type = OV_DEVICE_TACTIMO_CLASSIC;
    }
    // The function keys of these models are reported by their own events.
    if (OvIsTactimoFamily(type)) e->u.motion.buttonsCurrent &= ~0x4000u;
    // The previous raw state comes from the member record, not from the event's own last mask. It
    // must be saved before the next line overwrites it.
    buttonEdges.u.motion.buttonsLast = buttonEdges.u.motion.buttonsCurrent;
    buttonEdges.u.motion.buttonsCurrent = e->u.motion.buttonsCurrent;
    ComputeButtonEdges(&buttonEdges);
    DispatchButtonFunctions(&buttonEdges, &buttonOutput);
    // On this return the event's masks have not been replaced by the dispatch result, but
    // buttonOutput already holds the new state and stays the basis for the next event's edges.
    if (host_.Services().CatiaPreR15ButtonFilter(&buttonOutput)) return HVT_EVENT_SKIP;
    const ZiMotionData& out = buttonOutput.u.motion;
    e->u.motion.buttonsLast = out.buttonsLast;
    e->u.motion.buttonsCurrent = out.buttonsCurrent;
    e->u.motion.buttonsPressed = out.buttonsPressed;
    e->u.motion.buttonsReleased = out.buttonsReleased;
    // Only changes are passed on: an application button that is merely still held gives no edge,
    // so the event is skipped.
    return out.buttonsPressed == 0 && out.buttonsReleased == 0 ? HVT_EVENT_SKIP : HVT_OK;
}

void OvButtons::SendVirtualKey(int key, int up) { OvSendVirtualKey((WORD)key, up != 0); }

// The entry a button takes its press and release actions from.
const TlButtonMapEntry* OvButtons::ActionEntry(int i) const {
    // In firmware mode button 2 takes entry 30, while button 4 would need entry 32, past the end
    // of the row, and so keeps entry 4.
    int j = i;
    // Only buttons 0..3 have a firmware layer; the others keep their own entry.
    if (model_.firmwareMode && i + kFirmwareLayer < TL_BUTTONS) j = i + kFirmwareLayer;
    // There is no check here: the caller must already know that a configuration is loaded and that
    // deviceRow is valid, as `usable` establishes in the dispatch.
    return &model_.config->buttonMapUser[model_.deviceRow][j];
}

void OvButtons::ReportSaveFailure() {
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring message = texts_.Load(IDS_CONFIG_SAVE_FAILED);
    UiCurrentPrompt().Message(nullptr, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL);
}

// Runs the press action of function entry `index` (already checked against the list).
void OvButtons::Press(int index, ZiHvtEvent* out, bool* firmwareToggled) {
    // A copy: reloading or changing the configuration frees the entry.
    const std::wstring labelText = model_.config->buttonNumbers[index].label;
    // Points into the local copy, so it remains valid until Press returns, even after function 57
    // has reloaded the configuration.
    const wchar_t* label = labelText.c_str();
    int n = model_.config->buttonNumbers[index].number;
    auto labelWith = [&](bool on) { return std::wstring(label) + (on ? texts_.onText : texts_.offText); };
    if (const KeyFunction* key = FindKey(n)) {
        // The keys stay down after this; Release sends the matching key-ups when the button is let
        // go.
        for (int k = 0; k < key->count; ++k) SendVirtualKey(key->keys[k], 0);
        ShowDeviceMessage(texts_.Load(key->downText));
        return;
    }
    if (n >= 19 && n <= 26) {
        // Function 19 gives mode 7, 21 gives mode 1 and 26 gives mode 6. The message reads the
        // mode back from the model afterwards, so it shows the resulting state.
        SetSingleAxisMode(kSingleAxisModes[n - 19]);
        ShowDeviceMessage(labelWith(model_.singleAxisMode != 0).c_str());
        return;
    }
    if (n >= 80 && n <= 93) { host_.Services().ExecuteCatiaCommand(n - 80); return; }
    // Continues the command numbering of the line above: 80..93 become 0..13 and 98..100 become
    // 14..16. Numbers 94..97 in between have their own cases below.
    if (n >= 98 && n <= 100) { host_.Services().ExecuteCatiaCommand(n - 84); return; }
    switch (n) {
    case 12:
        host_.TogglePanel();
        // panelShown is read after the toggle; when the panel has just been hidden, an empty text
        // is sent instead of the label.
        ShowDeviceMessage(model_.panelShown ? labelWith(true).c_str() : L"");
        break;
    case 13:
        ToggleTranslations();
        ShowDeviceMessage(labelWith(model_.Check(OV_CHECK_TRANSLATIONS) != 0).c_str());
        break;
    case 14:
        ToggleRotations();
        ShowDeviceMessage(labelWith(model_.Check(OV_CHECK_ROTATIONS) != 0).c_str());
        break;
    case 15:
        ToggleDominant();
        ShowDeviceMessage(labelWith(model_.Check(OV_CHECK_DOMINANT) != 0).c_str());
        break;
    case 16: SpeedDown(); ShowDeviceMessage(label); break;
    case 17: SpeedUp(); ShowDeviceMessage(label); break;
    case 18:
        ShowDeviceMessage(label);
        host_.ResetButtonRowToDefaults();
        ShowDeviceMessage(label);
        break;
    case 27:
        ShowDeviceMessage(label);
        // Enters DispatchButtonFunctions again with records of its own. Bit 0 of the pressed mask
        // is what triggers the rezero there.
        PressAndReleaseButton(1);
        break;
    case 28:
        // The flag set next tells the end of the dispatch that this same event switched the mode,
        // so that it does not clear it at once.
        FirmwareModeToggle();
        *firmwareToggled = true;
        break;
    case 33:
        ShowDeviceMessage(label);
        // Only a result of -1 brings up the failure message.
        if (host_.Services().SaveAs() == -1) ReportSaveFailure();
        ShowDeviceMessage(label);
        break;
    case 57:
        ShowDeviceMessage(label);
        host_.Services().ReloadConfiguration();
        ShowDeviceMessage(label);
        break;
    case 63:
        ShowDeviceMessage(label);
        host_.RestoreSensitivityDefaults();
        ShowDeviceMessage(label);
        break;
    case 70: TranslationScaleDown(); ShowDeviceMessage(label); break;
    case 71: TranslationScaleUp(); ShowDeviceMessage(label); break;
    case 72: RotationScaleDown(); ShowDeviceMessage(label); break;
    case 73: RotationScaleUp(); ShowDeviceMessage(label); break;
    case 74: PanScaleDown(); ShowDeviceMessage(label); break;
    case 75: PanScaleUp(); ShowDeviceMessage(label); break;
    case 76: ZoomScaleDown(); ShowDeviceMessage(label); break;
    case 77: ZoomScaleUp(); ShowDeviceMessage(label); break;
    case 79: SelectNextApplication(); break;
    case 94:
        ShowDeviceMessage(label);
        host_.Services().LaunchKvoHelp();
        break;
    case 95:
        ShowDeviceMessage(label);
        OutputDebugStringW(L"UI_APP_HELP not implemented yet\n");
        break;
    case 96:
    case 97:
        // Momentary: the bit is in this event only, so the next one reports its release.
        ShowDeviceMessage(label);
        // The bit is added before the dispatch computes the output edges, so it appears as pressed
        // in this event.
        out->u.motion.buttonsCurrent |= 1u << (n == 96 ? 30 : 31);
        break;
    default:
        break;   // application functions and driver numbers without an action
    }
}

// Only key functions act on release. An application function ends simply because its bit is no
// longer set in the output's current mask.
void OvButtons::Release(int index) {
    if (const KeyFunction* key = FindKey(model_.config->buttonNumbers[index].number)) {
        for (int k = key->count - 1; k >= 0; --k) SendVirtualKey(key->keys[k], 1);
        ShowDeviceMessage(texts_.Load(key->upText));
    }
}

// Runs the actions for the edges in `in` and builds the application's masks in `out`. `out` must
// keep its contents between events, since its current mask becomes the last mask of the next call.
void OvButtons::DispatchButtonFunctions(ZiHvtEvent* in, ZiHvtEvent* out) {
    if (!in || !out) return;
    ZiMotionData& i = in->u.motion;
    ZiMotionData& o = out->u.motion;
    if (i.buttonsPressed & 1u) {
        if (server_.table.OvCtlRezero) server_.table.OvCtlRezero();
        // Removes only the press, so the loop and the mode check at the end do not see it. The
        // current mask keeps the bit, and the later release is still found as an edge.
        i.buttonsPressed &= ~1u;
        BeepClick();
    }
    o.buttonsLast = o.buttonsCurrent;
    // Rebuilt from nothing on each call. If no configuration or row is usable the loop does not
    // run, and application bits that were set before are reported as released.
    o.buttonsCurrent = 0;
    bool firmwareToggled = false;
    bool usable = model_.config && model_.deviceRow >= 0 && model_.deviceRow < TL_ROWS;
    for (int b = 0; usable && b < 28; ++b) {
        uint32_t bit = OvDispatchBit(b);
        int n = model_.config->buttonNumberCount;
        // Held: application bits come from the button's own entry, also in firmware mode.
        const TlButtonMapEntry& held = model_.config->buttonMapUser[model_.deviceRow][b];
        if ((i.buttonsCurrent & bit) && held.type == TL_NUMBER_FUNCTION && held.index >= 0 && held.index < n) {
            const TlFunctionEntry& f = model_.config->buttonNumbers[held.index];
            int appBit = OvApplicationBit(f.number);
            // Two buttons with the same application function share one bit, so the application
            // sees a release only when both are up.
            if (appBit >= 0) o.buttonsCurrent |= 1u << appBit;
            if (o.buttonsCurrent) ShowDeviceMessage(f.label);
        }
        if (i.buttonsPressed & bit) {
            const TlButtonMapEntry* e = ActionEntry(b);
            if (e->type == TL_NUMBER_FUNCTION && e->index >= 0 && e->index < n) {
                Press(e->index, out, &firmwareToggled);
            } else if (e->type == TL_MACRO && e->index >= 0 && e->index < model_.config->macroCount && !host_.IsForeground() &&
                       model_.config->macros[e->index].events) {
                // While the panel is in the foreground, or when the macro has no events, the
                // button does nothing and shows no label.
                host_.Services().SendMacroEvent(*model_.config, model_.config->macros[e->index]);
                ShowDeviceMessage(model_.config->macros[e->index].label);
            }
        }
        if (i.buttonsReleased & bit) {
            const TlButtonMapEntry* e = ActionEntry(b);
            if (e->type == TL_NUMBER_FUNCTION && e->index >= 0 && e->index < n) Release(e->index);
        }
    }
    // Has to follow the loop, because Press can still add bits 30 and 31 to the current mask.
    ComputeButtonEdges(out);
    // Devices with a firmware mode leave it once all buttons are up. On others it lasts for one
    // further press: function 28 switches it on, the next press of button 2 uses entry 30, and
    // then the mode is cleared. Doing this after the loop lets releases in the same event still
    // use the firmware entries.
    if (OvHasFirmwareMode(model_.device.type)) {
        if (i.buttonsCurrent == 0 && model_.firmwareMode) FirmwareModeToggle();
    } else if (i.buttonsPressed != 0 && !firmwareToggled && model_.firmwareMode) {
        model_.firmwareMode = 0;
    }
}

// Simulates a full click with local records, leaving the filter's button history untouched.
void OvButtons::PressAndReleaseButton(uint32_t mask) {
    ZiHvtEvent in, out;
    memset(&in, 0, sizeof(in));
    memset(&out, 0, sizeof(out));
    in.type = out.type = ZI_EVENT_BUTTON;
    in.u.motion.buttonsCurrent = mask;
    in.u.motion.buttonsPressed = mask;
    DispatchButtonFunctions(&in, &out);
    // Application bits came out, so the application gets the press and then a release made by
    // moving the current mask to last.
    if (out.u.motion.buttonsPressed) {
        if (server_.table.OvCtlSendEvent) server_.table.OvCtlSendEvent(&out);
        out.u.motion.buttonsLast = out.u.motion.buttonsCurrent;
        out.u.motion.buttonsCurrent = 0;
        ComputeButtonEdges(&out);
        if (server_.table.OvCtlSendEvent) server_.table.OvCtlSendEvent(&out);
        return;
    }
    memset(&out.u.motion, 0, sizeof(out.u.motion));
    in.u.motion.buttonsLast = in.u.motion.buttonsCurrent;
    in.u.motion.buttonsCurrent = 0;
    // Nothing went to the application, so the release is dispatched instead, letting go of any
    // keys pressed. For mask 4 this yields released 4 and pressed 0, so no press action runs
    // twice.
    ComputeButtonEdges(&in);
    DispatchButtonFunctions(&in, &out);
}

void OvButtons::InvokeAbsoluteFunction(int n) {
    // A function missing from the list still runs; its label just stays empty.
    int index = n > 0 ? model_.FindFunctionListIndex(n) : -1;
    // A copy: a prompt or a reload below can replace the configuration it comes from.
    wchar_t label[TL_NAME] = {};
    if (index >= 0) StringCchCopyW(label, ARRAYSIZE(label), model_.config->buttonNumbers[index].label);
    auto show = [&](const wchar_t* text) { ShowDeviceMessage(text); };
    auto onOff = [&](bool on) {
        wchar_t text[TL_NAME + 64];
        // The buffer holds a full label plus up to 64 characters of state text; anything longer is
        // cut off and still terminated.
        StringCchPrintfW(text, ARRAYSIZE(text), L"%s%s", label, on ? texts_.onText : texts_.offText);
        show(text);
    };
    switch (n) {
    case 12:
        host_.TogglePanel();
        if (model_.panelShown) onOff(true);
        else show(L"");
        return;
    case 13: ToggleTranslations(); onOff(model_.Check(OV_CHECK_TRANSLATIONS) == 1); return;
    case 14: ToggleRotations(); onOff(model_.Check(OV_CHECK_ROTATIONS) == 1); return;
    case 15: ToggleDominant(); onOff(model_.Check(OV_CHECK_DOMINANT) == 1); return;
    case 16: SpeedDown(); return;
    case 17: SpeedUp(); return;
    case 18: show(label); host_.ResetButtonRowToDefaults(); show(label); return;
    case 27: show(label); PressAndReleaseButton(1); return;
    case 28: FirmwareModeToggle(); return;
    case 33:
        show(label);
        if (host_.Services().SaveAs() == -1) ReportSaveFailure();
        show(label);
        return;
    case 57: show(label); host_.Services().ReloadConfiguration(); show(label); return;
    case 63: show(label); host_.RestoreSensitivityDefaults(); show(label); return;
    default:
        break;
    }
    if (n >= 19 && n <= 26) {
        SetSingleAxisMode(kSingleAxisModes[n - 19]);
        onOff(model_.singleAxisMode != 0);
        return;
    }
    // The order must follow function numbers 70..77: 75 picks index 5, PanScaleUp. Numbers handled
    // neither here nor above, such as the key functions from 60 on, do nothing and show nothing.
    static void (OvButtons::*const scales[8])() = {
        &OvButtons::TranslationScaleDown, &OvButtons::TranslationScaleUp, &OvButtons::RotationScaleDown,
        &OvButtons::RotationScaleUp, &OvButtons::PanScaleDown, &OvButtons::PanScaleUp, &OvButtons::ZoomScaleDown,
        &OvButtons::ZoomScaleUp};
    if (n >= 70 && n <= 77) {
        (this->*scales[n - 70])();
        show(label);
    }
}
