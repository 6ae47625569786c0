// What the control panel needs of the rest of the UI layer: the model it shows and
// changes, the locale library and the log, its own windows as the layer keeps them, and
// the layer's operations that its dialogs start. The presenter, the panel and every
// dialog of this folder reach the layer through this interface alone; the application
// object (COvuiApp) implements it by handing each call to the part that carries it out.
//
// Lifecycle and threads: the host is built before the presenter and outlives it, the
// panel and every dialog. Every call on the server's thread. A call that asks or saves
// (a prompt, the Save dialog) runs a modal loop that dispatches the server's messages,
// which can read another configuration or end the layer: what a dialog keeps of the
// configuration across such a call it takes again after it (OvModel::Config).
#pragma once
#include <windows.h>
#include <stdint.h>
#include "model.h"

class OvPanelHost {
public:
    virtual ~OvPanelHost() = default;

    // The model the panel shows and the dialogs change.
    virtual OvModel& Model() = 0;

    // The locale library (null before it is loaded) and its texts ("" when missing);
    // the server's log (LogFormat: one %s).
    virtual HINSTANCE Resources() const = 0;
    virtual const wchar_t* LoadText(UINT id) = 0;
    virtual void LogText(const wchar_t* text) = 0;
    virtual void LogFormat(const wchar_t* format, const wchar_t* text) = 0;

    // The panel as the layer shows it: shown and hidden, its frame (null before the
    // windows exist), the owner of message boxes (the frame while shown), the layer's
    // large icon (null before the tray is made).
    virtual void ShowPanel() = 0;
    virtual void HidePanel() = 0;
    virtual HWND PanelFrame() const = 0;
    virtual HWND MessageOwner() const = 0;
    virtual HICON PanelIcon() const = 0;

    // The frame's menu: a switch's mark set from the model and the driver told; the
    // server's log file on or off; help, the web commands and the locale folder's
    // pages; the device display's layout; the click of a switch turned on.
    virtual void UpdateAutoSaveMenu() = 0;
    virtual void UpdateBeepsMenu() = 0;
    virtual void UpdateLedsMenu() = 0;
    virtual void SetLogFile(bool on) = 0;
    virtual void Help() = 0;
    virtual void LaunchKvoHelp() = 0;    // the current application's help page
    virtual void OpenTipsAndTricks() = 0;
    virtual void OpenHomePage() = 0;
    virtual const wchar_t* LocaleFolder() const = 0;   // ends with "\"
    virtual void OpenDocument(const wchar_t* path) = 0;
    virtual void SendDisplayLayout(const int values[9], const wchar_t* face) = 0;
    virtual void BeepClick() = 0;

    // The configuration: the panel filled from it again (the device and the application
    // hear of the result); saving (SaveAs: -1 failed; SaveUnderName: the Save dialog's
    // save, see OvCatalogue::SaveUnderName); the user configurations; another one picked
    // by name or the next enabled one of the application box; the factory values of the
    // device row after asking.
    virtual void ConfigToGUI() = 0;
    virtual int SaveAs() = 0;
    virtual int SaveUnderName(HWND owner, const wchar_t* name) = 0;
    virtual bool IsUserConfiguration(const wchar_t* name) const = 0;
    virtual void RemoveConfiguration(HWND dialog, const wchar_t* name) = 0;
    virtual void SwitchApplication(const wchar_t* name) = 0;
    virtual void SelectNextApplication() = 0;
    virtual void ResetButtonRowToDefaults() = 0;
    virtual void RestoreMotionDefaults() = 0;

    // The button page: the function list of panel button b (1-based) picked item value
    // v; the number of functions told to the application (the server's result).
    virtual void AssignFromCombo(int b, int v) = 0;
    virtual int SyncNumberOfFunctions() = 0;

    // The Motion settings and Orientation dialogs: the configuration, the device and
    // the application follow the model's boxes and sliders; the boxes' handlers; the
    // application hears of scales, axes and the orientation; the device rezeroed; the
    // response curve with the layer's precision.
    virtual void GuiChecksToConfig() = 0;
    virtual void GuiSlidersToConfig() = 0;
    virtual void OnFilterGroupChanged(bool translations, bool smallForm) = 0;
    virtual void OnDominantChanged(bool smallForm) = 0;
    virtual void SetSingleAxisMode(int mode) = 0;
    virtual void SyncScaleOverall(float value) = 0;
    virtual void SyncScaleAxis(int axis, float value) = 0;   // axis 0 Tx .. 5 Rz
    virtual void SendSyncAxesState() = 0;
    virtual void SendSyncOrientation() = 0;
    virtual void Rezero() = 0;
    virtual void ApplyNonlinearResponse(int32_t axes[TL_AXES]) = 0;
};
