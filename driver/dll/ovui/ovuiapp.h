// The UI layer's one application object: all state of the layer, its start-up and
// shut-down, and the small services every other part of the layer uses.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <functional>
#include <memory>
#include "buttons.h"
#include "catalogue.h"
#include "localefolders.h"
#include "model.h"
#include "motion.h"
#include "ovuilayer.h"
#include "presenter.h"
#include "serverlink.h"
#include "shell.h"
#include "sync.h"
#include "stringlist.h"
#include "texts.h"
#include "tlconfig.h"
#include "uiservices.h"
#include "uiwin.h"

class COvuiApp : private OvCatalogueHost, private OvShellHost, private OvButtonsHost,
                 private OvMotionHost, private OvSyncHost {
public:
    COvuiApp();
    ~COvuiApp();

    // Entry points (the exports forward here).
    HvtErrorCode Init(const OvCtlFunctionTable* table, const wchar_t* const* commandLine);
    int InitDLL();
    void TermDLL();
    void ShowPanel() override;
    void HidePanel() override;
    void BringPanelToFront();
    void LogText(const wchar_t* text);
    void LogFormat(const wchar_t* format, const wchar_t* text);   // one %s
    void BuildPanelTitle();
    HMODULE LoadResourceDll();
    bool IsForeground() const override;

    // Configuration choice, saving and restoring (the catalogue's).
    int BuildAppNameLists() { return catalogue_.BuildAppNameLists(); }
    void FindDefaultConfig() { catalogue_.FindDefaultConfig(); }
    int ReadConfigFile(const wchar_t* path) { return catalogue_.ReadConfigFile(path); }
    void ResetAppNameBox() { catalogue_.ResetAppNameBox(); }
    void ApplicationChosen(const wchar_t* path) override { catalogue_.ApplicationChosen(path); }
    void AutoSave() { catalogue_.AutoSave(); }
    int SaveAs() { return catalogue_.SaveAs(); }
    void ReloadConfiguration() { catalogue_.ReloadConfiguration(); }
    void ResetButtonRowToDefaults() override { catalogue_.ResetButtonRowToDefaults(); }
    void RestoreMotionDefaults() { catalogue_.RestoreMotionDefaults(); }
    void RestoreSensitivityDefaults() override { catalogue_.RestoreSensitivityDefaults(); }

    // The event filter: motion to the motion part, buttons to the buttons, the device's
    // orientation to the panel.
    HvtErrorCode FilterEvent(ZiHvtEvent* event);
    void ApplyNonlinearResponse(int32_t axes[TL_AXES]) { motion_.ApplyNonlinearResponse(axes); }
    void OnOrientationChange(int value);

    // Buttons and driver functions (the buttons' and the model's).
    void BeepClick() { buttons_.BeepClick(); }
    void ShowDeviceMessage(const wchar_t* text) { buttons_.ShowDeviceMessage(text); }
    void SetSingleAxisMode(int mode) override { buttons_.SetSingleAxisMode(mode); }
    void SelectNextApplication() { buttons_.SelectNextApplication(); }
    void TogglePanel() override;
    void SendMacroEvent(const TlMacro& macro) { services_->SendMacroEvent(*model_.config, macro); }
    int CountDriverFunctions() const { return model_.CountDriverFunctions(); }
    int GetDriverFunctionIndex(int number) const { return model_.GetDriverFunctionIndex(number); }
    int SyncNumberOfFunctions() { return sync_.SendNumberOfFunctions(); }
    void SendSyncOrientation() { sync_.SendOrientation(); }
    int IsConfigModified() const { return model_.IsConfigModified(); }

    // Panel and configuration kept in step (panelsync.cpp).
    void ConfigToGUI() override;
    void GuiChecksToConfig() override;
    void GuiSlidersToConfig() override;
    int GetAxisMapPosition(int axis) const { return model_.GetAxisMapPosition(axis); }
    void ResetZeroZoneAndPrecision() override;

    // The panel windows for the device, created once; reset hooks; menu check marks
    // (orientation.cpp).
    void SetOrientation();
    bool CreateButtonPage();   // the page and its lists of the device's layout
    void ResetDialogControls();
    void UpdateAutoSaveMenu();
    void UpdateBeepsMenu();
    void UpdateLedsMenu();
    void UpdateLogFileMenu();
    void EmptyOrientationHook() {}
    void EmptyFilterHook() {}

    // The button page's function lists (the model's); `list` is a placement position.
    void RebuildButtonList() { model_.RebuildButtonList(); }
    void RebuildOneButtonList(int list) { model_.RebuildOneButtonList(list); }
    void UpdateButtonSelection(int list) { model_.UpdateButtonSelection(list); }
    void UpdateButtonSelections() { model_.UpdateButtonSelections(); }

    // Help and the device display (the shell's).
    void Help() { shell_.Help(); }
    void LaunchKvoHelp() { shell_.LaunchKvoHelp(); }
    void SendDisplayLayout(const int values[9], const wchar_t* face) { shell_.SendDisplayLayout(values, face); }
    void ShowDeviceText(int tenths, const wchar_t* text) { shell_.ShowDeviceText(tenths, text); }
    void RefreshDeviceDisplay(int flags) { shell_.RefreshDeviceDisplay(flags); }

    // Test seams: the server's executable path (default: the process's), the panel.
    void SetServerPath(const wchar_t* path) { server_.SetExecutable(path); }
    void SetPanel(OvPanel* panel) { presenter_.SetPanel(panel); }   // takes ownership; null: the basic panel
    void SetServices(UiServices* services);   // takes ownership; null restores the default
    UiServices& Services() override { return *services_; }
    const wchar_t* LoadText(UINT id) { return texts_.Load(id); }   // "" when missing
    HWND PanelFrame() const override { return presenter_.FrameWindow(); }

    // The parts.
    OvModel& Model() { return model_; }
    const OvModel& Model() const { return model_; }
    OvServerLink& Server() { return server_; }
    OvTexts& Texts() { return texts_; }
    OvCatalogue& Catalogue() { return catalogue_; }
    OvShell& Shell() { return shell_; }
    OvButtons& Buttons() { return buttons_; }
    OvMotion& Motion() { return motion_; }
    OvSync& Sync() { return sync_; }
    HWND MessageOwner() const override { return messageOwner; }

private:
    // OvSyncHost
    void SetFilter(int filter, int on) override;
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

public:
    // State (names as the rest of the layer uses them).
    wchar_t (&markerText)[64] = texts_.markerText;
    wchar_t (&onText)[64] = texts_.onText;
    wchar_t (&offText)[64] = texts_.offText;
    int uiMode = ZI_UI_NO_CONTROLS;
    float (&factorySpeeds)[TL_SPEED_STEPS] = model_.factorySpeeds;
    float (&speeds)[TL_SPEED_STEPS] = model_.speeds;
    float (&precisions)[TL_SPEED_STEPS] = model_.precisions;
    int epsGiven = 0;
    int eventsPerSecond = 0;
    int32_t& deadBand = model_.deadBand;
    TlConfig*& config = model_.config;
    TlConfig*& savedConfig = model_.savedConfig;
    wchar_t (&displayName)[MAX_PATH] = model_.displayName;
    wchar_t (&configFileName)[MAX_PATH] = model_.configFileName;
    wchar_t (&configPath)[MAX_PATH] = model_.configPath;
    wchar_t (&currentApp)[MAX_PATH] = model_.currentApp;
    int& windowsCreated = model_.windowsCreated;
    int& autoSave = model_.autoSave;
    int& beepsDisabled = model_.beepsDisabled;
    int& ledsDisabled = model_.ledsDisabled;
    int& linear = model_.linear;
    float& nonlinearFactor = model_.nonlinearFactor;
    OvCtlFlags& flags = server_.flags;
    int& firmwareMode = model_.firmwareMode;
    int& tableReceived = server_.tableReceived;
    OvCtlFunctionTable& table = server_.table;
    OvDeviceInfo& device = model_.device;
    int& deviceRow = model_.deviceRow;
    int& orientation = model_.orientation;
    int& orientationFixed = model_.orientationFixed;
    HMODULE& resources = texts_.resources;
    int& initialised = model_.initialised;
    int& panelShown = model_.panelShown;
    HWND messageOwner = nullptr;
    wchar_t panelTitle[512] = {};

private:
    bool KnownApplication() const { return model_.KnownApplication(); }
    std::unique_ptr<UiServices> services_;
};

COvuiApp& TheApp();
