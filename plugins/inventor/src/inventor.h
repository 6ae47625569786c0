// CKvoInventor: the add-in object the host creates through the class factory and drives
// through its add-in server interface, and that everything else of the add-in hangs off.
//
// Lifecycle, all on the host's user-interface thread (apartment-threaded):
//   created -> Activate (host objects, own button definitions and toolbar, event sinks;
//   InitializeDeferred at once when the host is ready, else on its ready event)
//   -> InitializeDeferred (enabled flags, categories; the first time the event window
//   that links to the driver, the add-in record's calls and the banner setting)
//   -> ExecuteCommand / host events / driver events, any number of times
//   -> Deactivate (event window, sinks and definitions released) -> released.
// The event window's first full synchronisation with the driver makes the add-in
// initialised; from then on environment changes select and push configurations.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "category.h"
#include "comkit/comptr.h"
#include "comkit/object.h"
#include "configuration.h"
#include "invbridge.h"
#include "sinks.h"

class CKvoEventWindow;
// How the add-in ends its event window (CKvoEventWindow::Close).
struct CKvoEventWindowCloser {
    void operator()(CKvoEventWindow* window) const;
};
class CKvoInvBannerDlg;
class CKvoDeviceSettingsDlg;
class CKvoMappingEditorDlg;

// The own commands (button definitions), ids 1 to 5.
enum {
    KVO_CMD_MAPPING_EDITOR = 1,
    KVO_CMD_DEVICE_SETTINGS = 2,
    KVO_CMD_HELP = 3,
    KVO_CMD_NEXT_CONFIG = 4,
    KVO_CMD_PREVIOUS_CONFIG = 5,
    KVO_CMD_COUNT = 5,
};

// Filters and overall sensitivity of the device as the add-in knows them.
struct CKvoInvDeviceSettings {
    int translation = 1;
    int rotation = 1;
    int dominant = 0;
    float sensitivity = 1.0f;
};

// The integer "Type" property of a host object (by name), 0 when it has none.
LONG GetMemberType(IDispatch* object);

class CKvoInventor final : public comkit::Object<IKvoInventor, IInvAddInServer> {
public:
    static const wchar_t kToolbarName[];
    static const wchar_t kSettingsKey[];

    CKvoInventor();
    ~CKvoInventor() override;

    // --- IDispatch (IKvoInventor has no members of its own)
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;

    // --- the host's add-in server interface
    HRESULT STDMETHODCALLTYPE Activate(IUnknown* site, VARIANT_BOOL firstTime) override;
    HRESULT STDMETHODCALLTYPE Deactivate() override;
    HRESULT STDMETHODCALLTYPE ExecuteCommand(LONG commandId) override;
    HRESULT STDMETHODCALLTYPE GetAutomation(IUnknown** automation) override;

    IDispatch* Application() const { return m_application.Get(); }
    LANGID Language() const { return m_language; }
    LONG HostVersion() const { return m_hostVersion; }
    bool Initialised() const { return m_initialised != 0; }
    CKvoEventWindow* EventWindow() const { return m_eventWindow.get(); }
    CKvoInventorConfiguration& Configuration() { return m_configuration; }
    CKvoCommandCategory& DriverFunctions() { return m_driverFunctions; }
    const std::wstring& CurrentEnvironment() const { return m_environment; }
    const std::wstring& CurrentEnvironmentDisplayName() const { return m_environmentDisplay; }
    IDispatch* Toolbar() const { return m_toolbar.Get(); }
    // The add-in's string of that id in its language (empty when missing there).
    std::wstring String(UINT id) const;

    void InitializeDeferred();
    // The host definition of an internal name: 160 for a null out pointer, else the
    // failure of a fetch on the way, or the result of the collection's Item.
    HRESULT FindDefinition(const std::wstring& internalName, comkit::ComPtr<IDispatch>* definition);
    // A DWORD of the add-in's key, written with the default when missing.
    DWORD ReadSettingDword(const wchar_t* name, DWORD defaultValue);

    // --- driver link (the event window calls these on the host's thread)
    int RunButton(int slot);
    void OnFunctionCount(int count);
    void AddDriverFunction(const CKvoDriverCommand& function);
    void OnButtonAssignment(int slot, int functionIndex);
    void OnDeviceSettings(const CKvoInvDeviceSettings& settings);
    CKvoInvDeviceSettings GetDeviceSettings() const;
    void SetDeviceSettings(const CKvoInvDeviceSettings& settings);
    void PushConfiguration();
    void ResyncDriver();

    // --- host events and environments
    int ReadCurrentEnvironment();
    int OnEnvironmentChanged(const std::wstring& internalName, const std::wstring& displayName);
    void EnableOwnDefinitions();
    void SetDefinitionEnabled(const wchar_t* internalName, bool enabled);
    // The controls of commands 1 to 3 on a toolbar (missing definitions skipped).
    void AddOwnControls(IDispatch* toolbar);
    // Loads the configuration numbered by next or previous and pushes it.
    void StepConfiguration(bool forward);

    // --- command catalogue: the own categories, "AllCommands" and the host's categories
    void BuildDriverCategory();
    // The seven standard views (the category is emptied first).
    void BuildViewCategory();
    // Adds the host's recent files and open documents not yet listed; never removes.
    void BuildRecentFileCategory();
    // 1; the internal names of every offered category (rebuilds the recent files).
    int GetCategoryNames(std::vector<std::wstring>* names);
    // 1, or 0 when a host category of that name is not found.
    int GetCategoryDisplayName(const std::wstring& name, std::wstring* display);
    int GetCategoryCommands(const std::wstring& name, CKvoCommandCategory* out);
    // 1 unless an older host runs its design accelerator add-in, which breaks them.
    int HostCategoriesUsable();
    const CKvoCommandCategory& Views() const { return m_views; }
    const CKvoCommandCategory& RecentFiles() const { return m_recentFiles; }

    // --- banner and dialogs
    // Creates and shows the banner once (over the host's main window).
    void ShowBanner();
    // Hides and destroys the banner when there is one.
    void CloseBanner();
    CKvoInvBannerDlg* Banner() const { return m_banner.get(); }
    // The dialogs while they run (null otherwise); commands 1 and 2 open and close them.
    CKvoMappingEditorDlg* MappingEditor() const { return m_mappingEditor; }
    CKvoDeviceSettingsDlg* DeviceSettingsDialog() const { return m_settingsDialog; }
    void ToggleMappingEditor();
    void ToggleDeviceSettings();

private:
    struct OwnCommand {
        comkit::ComPtr<CKvoButtonSink> sink;
        comkit::ComPtr<IDispatch> definition;
    };

    void CreateDefinitions();
    void CreateToolbar(bool firstTime);
    void CallAddInRecord(LONG deviceType);
    void ShowHelp();
    void AddRecentFile(const std::wstring& path);
    const CKvoCommandCategory* OwnCategory(const std::wstring& name) const;
    HRESULT QueryOther(REFIID iid, void** out) override;

    comkit::ComPtr<IDispatch> m_application;
    comkit::ComPtr<IUnknown> m_site;
    comkit::ComPtr<IDispatch> m_userInterfaceEvents;
    comkit::ComPtr<CUserEvents> m_userEvents;
    comkit::ComPtr<IDispatch> m_applicationEvents;
    comkit::ComPtr<CAppEvents> m_appEvents;
    comkit::ComPtr<IDispatch> m_toolbar;
    OwnCommand m_commands[KVO_CMD_COUNT];
    LANGID m_language = 1033;
    std::unique_ptr<CKvoEventWindow, CKvoEventWindowCloser> m_eventWindow;
    std::unique_ptr<CKvoInvBannerDlg> m_banner;
    CKvoMappingEditorDlg* m_mappingEditor = nullptr;
    CKvoDeviceSettingsDlg* m_settingsDialog = nullptr;
    // The editor while its window is visible (the refreshes go only there).
    CKvoMappingEditorDlg* VisibleEditor() const;
    CKvoCommandCategory m_driverFunctions;
    CKvoCommandCategory m_views;
    CKvoCommandCategory m_recentFiles;
    CKvoInventorConfiguration m_configuration;
    int m_announcedFunctions = 0;
    bool m_firstTime = false;
    LONG m_hostVersion = 0;
    LONG m_initialised = 0;
    std::wstring m_environment;
    std::wstring m_environmentDisplay;
};
