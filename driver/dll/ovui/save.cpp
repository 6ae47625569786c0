// Saving the current configuration: at once (auto-save), through the Save dialog, or
// discarding the changes. Factory configurations are never overwritten: saving one
// makes a user configuration named after the application and the user.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "ovuiapp.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

enum { kMaxUserFiles = 100 };
const UINT kBoxStyle = MB_TASKMODAL | MB_TOPMOST;

bool FileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

// The filter bits as the user set them count for the beginner level, whatever LEVEL the
// configuration has; what is saved belongs to the user's own company word.
void PrepareForSaving(TlConfig* config) {
    config->hpfmBits[3] = config->filterBits;
    config->owner = 0;
}

}  // namespace

void COvuiApp::AutoSave() {
    if (!config) return;
    PrepareForSaving(config);
    auto restoreName = [this] {
        if (savedConfig) StringCchCopyW(config->applicationName, TL_TEXT, savedConfig->applicationName);
    };

    if (defaultNames.IndexOf(displayName) >= 0) {
        // A factory configuration: the user's own copy carries "<name> - <user>".
        StringCchPrintfW(config->applicationName, TL_TEXT, L"%s - %s", displayName, userName);
        int existing = userNames.IndexOf(config->applicationName);
        if (existing >= 0) {
            StringCchCopyW(configPath, MAX_PATH, userFiles[existing]);
            StringCchCopyW(displayName, MAX_PATH, config->applicationName);
        } else {
            if (!userProfiles[0]) {
                LogText(L"OvUi->Save: ERROR no Application Data folder\n");
                restoreName();
                return;
            }
            wchar_t path[MAX_PATH] = {};
            int number = 0;
            for (; number < kMaxUserFiles; ++number) {
                if (FAILED(StringCchPrintfW(path, MAX_PATH, L"%suser%02d.scg", userProfiles, number))) continue;
                if (!FileExists(path)) break;
            }
            if (number == kMaxUserFiles) {
                std::wstring text = LoadText(IDS_CONFIG_TOO_MANY);
                std::wstring caption = LoadText(IDS_UI_CAPTION);
                UiCurrentPrompt().Message(messageOwner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | kBoxStyle);
                return;
            }
            StringCchCopyW(displayName, MAX_PATH, config->applicationName);
            StringCchCopyW(configPath, MAX_PATH, path);
        }
    }

    // The configuration is written beside the old file and replaces it only when every
    // write succeeded, so a failure leaves the old file as it was.
    std::wstring path = configPath;
    if (TlWriteConfigFile(config, path.c_str()) != 0) {
        LogText(L"OvUi->AutoSave: ERROR Writing Config File ");
        LogText(path.c_str());
        LogText(L"\n");
        restoreName();
        return;
    }
    if (!ReadConfigFile(path.c_str())) {
        LogText(L"OvUi->AutoSave: ERROR Re-reading Config File ");
        LogText(path.c_str());
        LogText(L"\n");
        return;
    }
    ConfigToGUI();
    BuildAppNameLists();
    ResetAppNameBox();
    model_.SelectApplicationNamed(displayName);
    LogText(L"OvUi->AutoSave: Wrote Config File ");
    LogText(path.c_str());
    LogText(L"\n");
}

int COvuiApp::SaveAs() {
    if (!config) return -1;
    PrepareForSaving(config);
    BringPanelToFront();
    if (windowsCreated && presenter_.FrameWindow()) SetFocus(presenter_.FrameWindow());
    return presenter_.RunSaveDialog();
}

void COvuiApp::ReloadConfiguration() {
    std::wstring caption = LoadText(IDS_UI_CAPTION);
    std::wstring text = LoadText(IDS_CONFIG_RELOAD);
    if (UiCurrentPrompt().Message(messageOwner, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | kBoxStyle) !=
        IDYES)
        return;
    std::wstring path = configPath;
    if (ReadConfigFile(path.c_str())) {
        ConfigToGUI();
        return;
    }
    std::wstring failed = LoadText(IDS_CONFIG_READ_FAILED);
    UiCurrentPrompt().Message(messageOwner, failed.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | kBoxStyle);
    model_.SelectApplicationNamed(displayName);
}
