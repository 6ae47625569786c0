// The catalogue of configurations: the factory and user profile folders and the lists
// of the configuration files in them, the choice of the configuration for the current
// application (and the server's questions about configurations), the configurations
// disabled per application, the application box's entries, and saving, reloading and
// restoring the current configuration.
//
// Lifecycle and threads: one per layer object. The layer's start-up finds the folders
// (FindLocaleFolder, GetAppDataDir, then the user's name), builds the lists
// (BuildAppNameLists), chooses and reads the current configuration (FindDefaultConfig,
// ReadCurrentConfigFile) and fills the application box (ResetAppNameBox); a new target
// application goes through SetAppHdl, a leaving one through CloseAppHdl; the layer's
// end empties the lists (Clear). Every call on the server's thread. The configuration
// records belong to the model; the catalogue replaces them when it reads a file.
#pragma once
#include <windows.h>
#include "model.h"
#include "ovuilayer.h"
#include "serverlink.h"
#include "stringlist.h"
#include "texts.h"
#include "uiservices.h"

// The file name of a path (the part after the last backslash).
const wchar_t* OvFileNamePart(const wchar_t* path);

// What the catalogue needs of the rest of the layer.
class OvCatalogueHost {
public:
    virtual ~OvCatalogueHost() = default;
    virtual void ConfigToGUI() = 0;                              // the panel filled from the configuration
    virtual void ShowInstructions(const TlStringList& lines) = 0;
    virtual void SetSingleAxisMode(int mode) = 0;                // 0 after another file is read
    virtual void ResetZeroZoneAndPrecision() = 0;
    virtual int RunSaveDialog() = 0;                             // the panel in front; its result
    virtual HWND MessageOwner() const = 0;                       // of the message boxes
    virtual UiServices& Services() = 0;                          // saving through the services
};

class OvCatalogue {
public:
    OvCatalogue(OvModel& model, OvServerLink& server, OvTexts& texts, OvCatalogueHost& host);
    OvCatalogue(const OvCatalogue&) = delete;
    OvCatalogue& operator=(const OvCatalogue&) = delete;

    // Folders: the locale folder beside the server (ending with "\", holding
    // "profiles\default\"), the user profile folder (empty when there is none), and the
    // user's name that user copies of factory configurations carry.
    wchar_t localeFolder[MAX_PATH] = {};
    wchar_t userProfiles[MAX_PATH] = {};
    wchar_t userName[256] = {};
    void FindLocaleFolder();
    void GetAppDataDir();
    void FindUserName();

    // The lists of the factory and the user configuration files, parallel per kind:
    // full path, APPLICATION_NAME, first executable, TRANSPORT_PROTOCOL, ICON.
    OvStringList defaultFiles, defaultNames, defaultExecutables, defaultProtocols, defaultIcons;
    OvStringList userFiles, userNames, userExecutables, userProtocols, userIcons;
    int BuildAppNameLists();
    void Clear();

    // The configuration of the current application.
    void FindDefaultConfig();
    int ReadCurrentConfigFile();
    int ReadConfigFile(const wchar_t* path);
    void ResetAppNameBox();
    HvtErrorCode SetAppHdl(const OvAppHdl* app);
    void CloseAppHdl();            // before an application goes away
    void OfferInstructions();      // the instructions of a configuration that shows them
    void RememberConfigChoice();   // the configuration file chosen for the current application
    // The configuration file stored for the current application into the model's file
    // name (the settings library's result: 0 when one was stored).
    uint32_t ReadConfigChoice();
    // Another configuration picked by its name (the user's pick in the application box,
    // the device's next-application function): after the save question, every
    // configuration of that name is read (a user's one last); the box then shows the
    // current one and its instructions are shown when it asks for that.
    void SwitchApplication(const wchar_t* chosenName);
    // Selects the entry of that exact name and shows the name on the device's display;
    // -1 (nothing selected or shown) when the box has none.
    int SelectApplicationInBox(const wchar_t* name);

    // The server's questions.
    HvtErrorCode CheckForConfig(const wchar_t* exeName, wchar_t* path);
    HvtErrorCode GetConfigProtocol(const wchar_t* fileName, int32_t* protocol, bool fullPath);
    HvtErrorCode MatchConfigProtocol(const wchar_t* exeName, int32_t protocol, wchar_t* path, int32_t length);
    HvtErrorCode GetConfigInt32Value(const OvAppHdl* app, const wchar_t* key, int32_t* value);

    // Configurations disabled per application (skipped when the device cycles through them).
    int GetDisabledConfigs(const wchar_t* executable, int row, wchar_t* text, int size);
    static int IsConfigEnabled(const wchar_t* path, const TlDelimitedList& disabled);
    static void AppendConfigName(wchar_t* text, const wchar_t* path, int size);

    // Saving: without asking; through the Save dialog; discarding changes; the offer to
    // save before another configuration is loaded.
    void AutoSave();
    int SaveAs();
    void ReloadConfiguration();
    // The Save dialog's save with the name typed (`owner` owns its message boxes):
    // 0 saved and read back, -1 failed (the name as it was), 1 the dialog stays open.
    int SaveUnderName(HWND owner, const wchar_t* typed);
    void OfferToSaveChanges(HWND owner, bool reportFailure);
    // Removes the user configuration of that exact name after asking; when it was the
    // current one, the executable's own configuration becomes current (else the first
    // factory one). One that cannot be read is reported (owned by `dialog`) and the
    // server is asked to shut down. The lists and the box are built again.
    void RemoveConfiguration(HWND dialog, const wchar_t* name);

    // The current device row's factory values (after asking).
    void ResetButtonRowToDefaults();
    void RestoreMotionDefaults();
    void RestoreSensitivityDefaults();

private:
    bool ScanProfiles(const wchar_t* folder, bool user);
    bool AskToRestore();
    bool SaveBeforeSwitch();
    void StoreConfigChoice();   // the model's file name for the current application
    int Box(HWND owner, UINT text, UINT style);   // a message box of string `text`
    void RestoreMotionValues();

    OvModel& model_;
    OvServerLink& server_;
    OvTexts& texts_;
    OvCatalogueHost& host_;
};
