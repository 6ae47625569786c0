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

// The first "userNN.scg" of the folder that does not exist; false when all 100 do.
bool FreeUserFile(const wchar_t* folder, wchar_t path[MAX_PATH]) {
    for (int number = 0; number < kMaxUserFiles; ++number) {
        if (FAILED(StringCchPrintfW(path, MAX_PATH, L"%suser%02d.scg", folder, number))) continue;
        if (!FileExists(path)) return true;
    }
    return false;
}

}  // namespace

int OvCatalogue::Box(HWND owner, UINT text, UINT style) {
    std::wstring message = texts_.Load(text);
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    return UiCurrentPrompt().Message(owner, message.c_str(), caption.c_str(), style | kBoxStyle);
}

int OvCatalogue::SaveUnderName(HWND owner, const wchar_t* typed) {
    enum { kStayOpen = 1 };
    // The question below runs a message loop that can read another configuration or end
    // the layer: the configuration is taken again after it, and a replaced one refused.
    const OvConfigHandle saving = model_.Config();
    if (!saving.Valid()) return -1;
    std::wstring name = typed ? typed : L"";
    size_t first = name.find_first_not_of(L" \t\r\n"), last = name.find_last_not_of(L" \t\r\n");
    name = first == std::wstring::npos ? L"" : name.substr(first, last - first + 1);
    if (name.size() >= 255) return Box(owner, IDS_SAVE_NAME_TOO_LONG, MB_OK | MB_ICONWARNING), kStayOpen;
    if (name.empty()) return Box(owner, IDS_SAVE_NAME_MISSING, MB_OK | MB_ICONWARNING), kStayOpen;
    if (defaultNames.IndexOf(name.c_str()) >= 0) return Box(owner, IDS_SAVE_FACTORY_NAME_EXISTS, MB_OK | MB_ICONERROR), kStayOpen;
    auto log = [this](const wchar_t* what, const std::wstring& path) {
        server_.Log(what);
        server_.Log(path.c_str());
        server_.Log(L"\n");
    };
    auto restoreName = [this](TlConfig* config) {
        if (model_.SavedConfig()) StringCchCopyW(config->applicationName, TL_TEXT, model_.SavedConfig()->applicationName);
    };

    if (name == model_.DisplayName()) {
        std::wstring path = model_.ConfigPath();
        if (TlWriteConfigFile(saving.Get(), path.c_str()) != 0) {
            log(L"OvUi->Save: ERROR Writing Config File ", path);
            return -1;
        }
        model_.ReadSavedCopy(path.c_str());
        log(L"OvUi->Save: Wrote Config File ", path);
        return 0;
    }

    wchar_t path[MAX_PATH] = {};
    int existing = userNames.IndexOf(name.c_str());
    if (existing >= 0) {
        if (Box(owner, IDS_SAVE_USER_NAME_EXISTS, MB_YESNO | MB_ICONQUESTION) != IDYES) return kStayOpen;
        // The lists may have been built again (or emptied by the layer's end) too.
        existing = userNames.IndexOf(name.c_str());
        if (!saving.Valid() || existing < 0 || existing >= userFiles.count) {
            server_.Log(L"OvUi->Save: The configuration was replaced while asking, nothing saved\n");
            return -1;
        }
        StringCchCopyW(path, MAX_PATH, userFiles[existing]);
    } else if (!userProfiles[0]) {
        server_.Log(L"OvUi->Save: ERROR no Application Data folder\n");
        restoreName(saving.Get());
        return -1;
    } else if (!FreeUserFile(userProfiles, path)) {
        return Box(owner, IDS_CONFIG_TOO_MANY, MB_OK | MB_ICONERROR), kStayOpen;
    }
    TlConfig* config = saving.Get();
    StringCchCopyW(config->applicationName, TL_TEXT, name.c_str());
    // Written beside the old file, which is replaced only after a complete write.
    if (TlWriteConfigFile(config, path) != 0) {
        log(L"OvUi->Save: ERROR Writing Config File ", path);
        restoreName(config);
        return -1;
    }
    if (!ReadConfigFile(path)) {
        log(L"OvUi->Save: ERROR Re-reading Config File ", path);
        return -1;
    }
    host_.ConfigToGUI();
    BuildAppNameLists();
    ResetAppNameBox();
    SelectApplicationInBox(model_.DisplayName());
    log(L"OvUi->Save: Wrote Config File ", path);
    return 0;
}

void OvCatalogue::AutoSave() {
    TlConfig* config = model_.Config().Get();
    if (!config) return;
    PrepareForSaving(config);
    auto restoreName = [this, config] {
        if (model_.SavedConfig()) StringCchCopyW(config->applicationName, TL_TEXT, model_.SavedConfig()->applicationName);
    };

    if (defaultNames.IndexOf(model_.DisplayName()) >= 0) {
        // A factory configuration: the user's own copy carries "<name> - <user>".
        StringCchPrintfW(config->applicationName, TL_TEXT, L"%s - %s", model_.DisplayName(), userName);
        int existing = userNames.IndexOf(config->applicationName);
        if (existing >= 0) {
            model_.SetConfigPath(userFiles[existing]);
            model_.SetDisplayName(config->applicationName);
        } else {
            if (!userProfiles[0]) {
                server_.Log(L"OvUi->Save: ERROR no Application Data folder\n");
                restoreName();
                return;
            }
            wchar_t path[MAX_PATH] = {};
            if (!FreeUserFile(userProfiles, path)) {
                Box(host_.MessageOwner(), IDS_CONFIG_TOO_MANY, MB_OK | MB_ICONERROR);
                return;
            }
            model_.SetDisplayName(config->applicationName);
            model_.SetConfigPath(path);
        }
    }

    // The configuration is written beside the old file and replaces it only when every
    // write succeeded, so a failure leaves the old file as it was.
    std::wstring path = model_.ConfigPath();
    if (TlWriteConfigFile(config, path.c_str()) != 0) {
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
    SelectApplicationInBox(model_.DisplayName());
    server_.Log(L"OvUi->AutoSave: Wrote Config File ");
    server_.Log(path.c_str());
    server_.Log(L"\n");
}

int OvCatalogue::SaveAs() {
    TlConfig* config = model_.Config().Get();
    if (!config) return -1;
    PrepareForSaving(config);
    return host_.RunSaveDialog();
}

void OvCatalogue::ReloadConfiguration() {
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring text = texts_.Load(IDS_CONFIG_RELOAD);
    if (UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | kBoxStyle) !=
        IDYES)
        return;
    std::wstring path = model_.ConfigPath();
    if (ReadConfigFile(path.c_str())) {
        host_.ConfigToGUI();
        return;
    }
    std::wstring failed = texts_.Load(IDS_CONFIG_READ_FAILED);
    UiCurrentPrompt().Message(host_.MessageOwner(), failed.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | kBoxStyle);
    SelectApplicationInBox(model_.DisplayName());
}
