// Saving the current configuration: at once (auto-save), through the Save dialog, or
// discarding the changes. Factory configurations are never overwritten: saving one
// makes a user configuration named after the application and the user.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "catalogue.h"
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

void OvCatalogue::AutoSave() {
    if (!model_.config) return;
    PrepareForSaving(model_.config);
    auto restoreName = [this] {
        if (model_.savedConfig) StringCchCopyW(model_.config->applicationName, TL_TEXT, model_.savedConfig->applicationName);
    };

    if (defaultNames.IndexOf(model_.displayName) >= 0) {
        // A factory configuration: the user's own copy carries "<name> - <user>".
        StringCchPrintfW(model_.config->applicationName, TL_TEXT, L"%s - %s", model_.displayName, userName);
        int existing = userNames.IndexOf(model_.config->applicationName);
        if (existing >= 0) {
            StringCchCopyW(model_.configPath, MAX_PATH, userFiles[existing]);
            StringCchCopyW(model_.displayName, MAX_PATH, model_.config->applicationName);
        } else {
            if (!userProfiles[0]) {
                server_.Log(L"OvUi->Save: ERROR no Application Data folder\n");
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
                std::wstring text = texts_.Load(IDS_CONFIG_TOO_MANY);
                std::wstring caption = texts_.Load(IDS_UI_CAPTION);
                UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | kBoxStyle);
                return;
            }
            StringCchCopyW(model_.displayName, MAX_PATH, model_.config->applicationName);
            StringCchCopyW(model_.configPath, MAX_PATH, path);
        }
    }

    // The configuration is written beside the old file and replaces it only when every
    // write succeeded, so a failure leaves the old file as it was.
    std::wstring path = model_.configPath;
    if (TlWriteConfigFile(model_.config, path.c_str()) != 0) {
        server_.Log(L"OvUi->AutoSave: ERROR Writing Config File ");
        server_.Log(path.c_str());
        server_.Log(L"\n");
        restoreName();
        return;
    }
    if (!ReadConfigFile(path.c_str())) {
        server_.Log(L"OvUi->AutoSave: ERROR Re-reading Config File ");
        server_.Log(path.c_str());
        server_.Log(L"\n");
        return;
    }
    host_.ConfigToGUI();
    BuildAppNameLists();
    ResetAppNameBox();
    model_.SelectApplicationNamed(model_.displayName);
    server_.Log(L"OvUi->AutoSave: Wrote Config File ");
    server_.Log(path.c_str());
    server_.Log(L"\n");
}

int OvCatalogue::SaveAs() {
    if (!model_.config) return -1;
    PrepareForSaving(model_.config);
    return host_.RunSaveDialog();
}

void OvCatalogue::ReloadConfiguration() {
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring text = texts_.Load(IDS_CONFIG_RELOAD);
    if (UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | kBoxStyle) !=
        IDYES)
        return;
    std::wstring path = model_.configPath;
    if (ReadConfigFile(path.c_str())) {
        host_.ConfigToGUI();
        return;
    }
    std::wstring failed = texts_.Load(IDS_CONFIG_READ_FAILED);
    UiCurrentPrompt().Message(host_.MessageOwner(), failed.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | kBoxStyle);
    model_.SelectApplicationNamed(model_.displayName);
}
