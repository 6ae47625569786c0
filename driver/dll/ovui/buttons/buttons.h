// The buttons: each device button runs what the current configuration assigns to it.
// Application functions become button bits of the event that goes on to the
// application; driver functions (filters, speeds, scales, single-axis modes, keys,
// the panel, saving ...) change the model and tell the application and the device;
// user macros and the motion-map actions go out as keyboard-macro events, scroll and
// wheel messages and synthesised mouse drags.
//
// Lifecycle and threads: one per layer object. The event filter hands every button
// event to FilterButtons and the device's own filter-state report to ApplyFilterState;
// settings sync, the panel and the tray run driver functions by number or by name. The
// masks of the last button event live here between events. Every call on the server's
// thread; key and mouse output goes through SendInput (keyoutput.h), which blocks only
// for the few milliseconds a drag step waits.
#pragma once
#include <windows.h>
#include "model.h"
#include "serverlink.h"
#include "texts.h"
#include "uiservices.h"

// What the buttons need of the rest of the layer.
class OvButtonsHost {
public:
    virtual ~OvButtonsHost() = default;
    virtual void TogglePanel() = 0;
    virtual bool IsForeground() const = 0;             // the panel is the foreground window
    virtual void GuiChecksToConfig() = 0;              // after the model's boxes changed
    virtual void ShowDeviceFilterState(int state) = 0; // the model's filter state (OvFilterChange), -1 none
    virtual void GuiSlidersToConfig() = 0;             // after the model's sliders moved
    virtual void SwitchApplication(const wchar_t* name) = 0;   // the configuration of that name
    virtual void ResetButtonRowToDefaults() = 0;
    virtual void RestoreSensitivityDefaults() = 0;
    virtual UiServices& Services() = 0;                // sync, device display, macros, CAD, saving
};

class OvButtons {
public:
    OvButtons(OvModel& model, OvServerLink& server, OvTexts& texts, OvButtonsHost& host);
    OvButtons(const OvButtons&) = delete;
    OvButtons& operator=(const OvButtons&) = delete;

    // Button events: the filter's step (the event's masks become what the dispatch leaves
    // for the application; 6 when nothing is left for it), and its parts.
    HvtErrorCode FilterButtons(ZiHvtEvent* event);
    static void ComputeButtonEdges(ZiHvtEvent* record);
    void DispatchButtonFunctions(ZiHvtEvent* in, ZiHvtEvent* out);
    void PressAndReleaseButton(uint32_t mask);
    void SendVirtualKey(int key, int up);
    ZiHvtEvent buttonEdges;    // the filter's raw button masks and their edges
    ZiHvtEvent buttonOutput;   // what the dispatch leaves for the application

    // Driver functions.
    void BeepClick();
    void ShowDeviceMessage(const wchar_t* text);
    void FirmwareModeToggle();
    void ToggleTranslations();
    void ToggleRotations();
    void ToggleDominant();
    // The handlers of the Motion settings forms' filter boxes (the model holds the box's
    // new state), also run when an application sets a filter.
    void OnFilterGroupChanged(bool translations, bool smallForm);
    void OnDominantChanged(bool smallForm);
    void SetTranslations(int on);
    void SetRotations(int on);
    void SetDominant(int on);
    void SpeedDown();
    void SpeedUp();
    void TranslationScaleDown();
    void TranslationScaleUp();
    void RotationScaleDown();
    void RotationScaleUp();
    void PanScaleDown();
    void PanScaleUp();
    void ZoomScaleDown();
    void ZoomScaleUp();
    void SetSingleAxisMode(int mode);
    void SelectNextApplication();
    void ApplyFilterState(uint8_t state);   // the device's own filter-state report
    // Runs a driver function by its number, as a button would, with its confirmation on
    // the device display.
    void InvokeAbsoluteFunction(int number);

    // Macro and mouse output: the whole macro to the application (false when a part
    // could not be handed over); the motion-map action of one entry at deflection x (0..1).
    bool SendMacro(const TlMacro& macro);
    void SendMotionMacroEvent(TlMotionMap* entry, float x, const ZiHvtEvent* event);

    // What the output helpers read.
    const OvModel& Model() const { return model_; }
    bool IsForeground() const { return host_.IsForeground(); }
    void Log(const wchar_t* text) const { server_.Log(text); }

private:
    const TlButtonMapEntry* ActionEntry(int index) const;
    void Press(int index, ZiHvtEvent* out, bool* firmwareToggled);
    void Release(int index);
    void ToggleGroup(bool translations);
    void StepSpeed(int step);
    void StepSliders(const int* sliders, int count, int step);
    void ReportSaveFailure();

    OvModel& model_;
    OvServerLink& server_;
    OvTexts& texts_;
    OvButtonsHost& host_;
};
