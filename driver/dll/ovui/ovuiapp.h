// The UI layer's application object: the composition root. It owns the parts of the
// layer and wires them: the link to the server and the locale library's texts
// (common/), the model of the configuration and of what the panel shows (model/), the
// presenter with the panel (panel/), the catalogue of configurations (catalogue/), the
// shell side (shell/), the buttons (buttons/), the motion steps of the event filter
// (motion/) and settings sync (sync/). Each part reaches the others only through its
// own host interface (the panel's: panelhost.h), which this object implements by handing
// the call on; the entry points (exports.cpp) call it or its parts.
//
// Lifecycle and threads: one object per loaded library (TheApp); tests build their own.
// OvUiInit (Init) copies the server's table and runs the start-up (InitDLL): the locale
// library, the folders and lists, the tray, the current configuration, the panel's
// windows (SetOrientation), in that order; OvUiTerm or an explicit unload (TermDLL)
// offers to save and takes everything down again. Between them every entry point, the
// panel's and the tray's window procedures and the parts run on the server's thread;
// nothing here locks. The model tells the presenter and the device display of every
// change before the call that made it returns.
#pragma once
#include <windows.h>
#include <memory>
#include "buttons.h"
#include "catalogue.h"
#include "model.h"
#include "motion.h"
#include "ovuilayer.h"
#include "panelhost.h"
#include "presenter.h"
#include "serverlink.h"
#include "shell.h"
#include "sync.h"
#include "texts.h"
#include "uiservices.h"

class COvuiApp : public OvPanelHost, private OvCatalogueHost, private OvShellHost, private OvButtonsHost,
                 private OvMotionHost, private OvSyncHost {
public:
    COvuiApp();
    ~COvuiApp() override;
    COvuiApp(const COvuiApp&) = delete;
    COvuiApp& operator=(const COvuiApp&) = delete;

    // The parts.
    OvServerLink& Server() { return server_; }
    OvTexts& Texts() { return texts_; }
    OvModel& Model() override { return model_; }
    const OvModel& Model() const { return model_; }
    OvCatalogue& Catalogue() { return catalogue_; }
    OvShell& Shell() { return shell_; }
    OvButtons& Buttons() { return buttons_; }
    OvMotion& Motion() { return motion_; }
    OvSync& Sync() { return sync_; }
    UiServices& Services() override { return *services_; }

    // Start-up and shut-down, the event filter.
    HvtErrorCode Init(const OvCtlFunctionTable* table, const wchar_t* const* commandLine);
    int InitDLL();
    void TermDLL();
    HMODULE LoadResourceDll();
    // Motion to the motion part, buttons to the buttons, the device's orientation to the
    // panel's windows, its filter-state report to the driver functions.
    HvtErrorCode FilterEvent(ZiHvtEvent* event);
    void OnOrientationChange(int value);
    void LogText(const wchar_t* text) override { server_.Log(text); }
    void LogFormat(const wchar_t* format, const wchar_t* text) override { server_.LogFormat(format, text); }   // one %s
    const wchar_t* LoadText(UINT id) override { return texts_.Load(id); }   // "" when missing
    HINSTANCE Resources() const override { return texts_.resources; }

    // The panel: shown, hidden, its windows made once for the device (the button page
    // of its layout, the dialogs, the frame), the reset hooks, the menu's check marks.
    void ShowPanel() override;
    void HidePanel() override;
    void TogglePanel() override;
    void BringPanelToFront();
    bool IsForeground() const override;   // the frame is the foreground window
    HWND MessageOwner() const override { return messageOwner_; }   // the frame while shown
    void BuildPanelTitle();
    void SetOrientation();
    bool CreateButtonPage();
    void ResetDialogControls();
    void UpdateAutoSaveMenu() override;
    void UpdateBeepsMenu() override;
    void UpdateLedsMenu() override;
    void UpdateLogFileMenu();
    void EmptyOrientationHook() {}
    void EmptyFilterHook() {}

    // The panel and the configuration kept in step: the model derives one from the
    // other, the device and the application hear of the result.
    void ConfigToGUI() override;
    void GuiChecksToConfig() override;
    void ShowDeviceFilterState(int state) override;   // -1: none
    void GuiSlidersToConfig() override;
    void ResetZeroZoneAndPrecision() override;
    int GetAxisMapPosition(int axis) const { return model_.GetAxisMapPosition(axis); }

    // The operations the panel's dialogs call (OvPanelHost), each handed on to its part,
    // and the parts' operations the tests start by name.
    HWND PanelFrame() const override { return presenter_.FrameWindow(); }
    HICON PanelIcon() const override { return shell_.largeIcon; }
    void SetLogFile(bool on) override;
    void Help() override { shell_.Help(); }
    void LaunchKvoHelp() override { shell_.LaunchKvoHelp(); }
    void OpenTipsAndTricks() override { shell_.OpenTipsAndTricks(); }
    void OpenHomePage() override { shell_.OpenHomePage(); }
    const wchar_t* LocaleFolder() const override { return catalogue_.localeFolder; }
    void OpenDocument(const wchar_t* path) override { shell_.OpenDocument(path); }
    void SendDisplayLayout(const int values[9], const wchar_t* face) override { shell_.SendDisplayLayout(values, face); }
    void BeepClick() override { buttons_.BeepClick(); }
    int SaveAs() override { return catalogue_.SaveAs(); }
    int SaveUnderName(HWND owner, const wchar_t* name) override { return catalogue_.SaveUnderName(owner, name); }
    bool IsUserConfiguration(const wchar_t* name) const override { return catalogue_.userNames.IndexOf(name) >= 0; }
    void RemoveConfiguration(HWND dialog, const wchar_t* name) override { catalogue_.RemoveConfiguration(dialog, name); }
    void SwitchApplication(const wchar_t* name) override { catalogue_.SwitchApplication(name); }
    void SelectNextApplication() override { buttons_.SelectNextApplication(); }
    void ResetButtonRowToDefaults() override { catalogue_.ResetButtonRowToDefaults(); }
    void RestoreMotionDefaults() override { catalogue_.RestoreMotionDefaults(); }
    // The page's function list of panel button b (1-based) picked item value v: stored,
    // told to the application, every list's selection shown again.
    void AssignFromCombo(int b, int v) override;
    int SyncNumberOfFunctions() override { return sync_.SendNumberOfFunctions(); }
    void SetSingleAxisMode(int mode) override { buttons_.SetSingleAxisMode(mode); }
    // The Motion settings forms' filter boxes changed (the model holds their new state).
    void OnFilterGroupChanged(bool translations, bool smallForm) override { buttons_.OnFilterGroupChanged(translations, smallForm); }
    void OnDominantChanged(bool smallForm) override { buttons_.OnDominantChanged(smallForm); }
    void SyncScaleOverall(float value) override { services_->SyncScaleOverall(value); }
    void SyncScaleAxis(int axis, float value) override { services_->SyncScaleAxis(axis, value); }
    void SendSyncAxesState() override { services_->SendSyncAxesState(); }
    void SendSyncOrientation() override { sync_.SendOrientation(); }
    void Rezero() override {
        if (server_.table.OvCtlRezero) server_.table.OvCtlRezero();
    }
    void ApplyNonlinearResponse(int32_t axes[TL_AXES]) override { motion_.ApplyNonlinearResponse(axes); }

    void RebuildButtonList() { model_.RebuildButtonList(); }
    void RebuildOneButtonList(int list) { model_.RebuildOneButtonList(list); }
    void UpdateButtonSelection(int list) { model_.UpdateButtonSelection(list); }
    void UpdateButtonSelections() { model_.UpdateButtonSelections(); }
    int CountDriverFunctions() const { return model_.CountDriverFunctions(); }
    int GetDriverFunctionIndex(int number) const { return model_.GetDriverFunctionIndex(number); }
    int IsConfigModified() const { return model_.IsConfigModified(); }
    int BuildAppNameLists() { return catalogue_.BuildAppNameLists(); }
    void FindDefaultConfig() { catalogue_.FindDefaultConfig(); }
    int ReadConfigFile(const wchar_t* path) { return catalogue_.ReadConfigFile(path); }
    void ResetAppNameBox() { catalogue_.ResetAppNameBox(); }
    void AutoSave() { catalogue_.AutoSave(); }
    void ReloadConfiguration() { catalogue_.ReloadConfiguration(); }
    void RestoreSensitivityDefaults() override { catalogue_.RestoreSensitivityDefaults(); }
    void ShowDeviceMessage(const wchar_t* text) { buttons_.ShowDeviceMessage(text); }
    void SendMacroEvent(const TlMacro& macro) {
        if (const TlConfig* config = model_.Config().Get()) services_->SendMacroEvent(*config, macro);
    }
    void ShowDeviceText(int tenths, const wchar_t* text) { shell_.ShowDeviceText(tenths, text); }
    void RefreshDeviceDisplay(int flags) { shell_.RefreshDeviceDisplay(flags); }

    // Test seams: the server's executable path (default: the process's), the panel, the
    // services.
    void SetServerPath(const wchar_t* path) { server_.SetExecutable(path); }
    void SetPanel(OvPanel* panel) { presenter_.SetPanel(panel); }   // takes ownership; null: the control panel
    void SetServices(UiServices* services);   // takes ownership; null restores the default

    // The layer's own state: the panel mode the server asked for, the command line's
    // event rate, the panel's title.
    int uiMode = ZI_UI_NO_CONTROLS;
    int epsGiven = 0;
    int eventsPerSecond = 0;
    wchar_t panelTitle[512] = {};

private:
    // OvSyncHost
    void InvokeAbsoluteFunction(int number) override { buttons_.InvokeAbsoluteFunction(number); }
    // OvMotionHost
    void SendMotionMacroEvent(TlMotionMap* entry, float x, const ZiHvtEvent* event) override {
        buttons_.SendMotionMacroEvent(entry, x, event);
    }
    // OvCatalogueHost
    void ShowInstructions(const TlStringList& lines) override { presenter_.ShowInstructions(lines); }
    int RunSaveDialog() override;

    OvServerLink server_;
    OvTexts texts_;
    OvModel model_;
    OvPresenter presenter_;
    OvCatalogue catalogue_;
    OvShell shell_;
    OvButtons buttons_;
    OvMotion motion_;
    OvSync sync_;
    std::unique_ptr<UiServices> services_;
    HWND messageOwner_ = nullptr;
};

COvuiApp& TheApp();
