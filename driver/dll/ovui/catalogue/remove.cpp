// Removing a user configuration; when it was the current one, the application's own
// configuration (else another) becomes current.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "catalogue.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

namespace {

// The first entry of `files` whose path equals `path` ignoring case; -1 when none.
int FindPath(const OvStringList& files, const wchar_t* path) {
    for (int i = 0; i < files.count; ++i)
        if (_wcsicmp(files[i], path) == 0) return i;
    return -1;
}

}  // namespace

void OvCatalogue::RemoveConfiguration(HWND dialog, const wchar_t* name) {
    if (!name || !name[0]) return;
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring question = texts_.Load(IDS_REMOVE_CONFIG_CONFIRM);
    question += name;
    if (UiCurrentPrompt().Message(host_.MessageOwner(), question.c_str(), caption.c_str(),
                                  MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST) != IDYES)
        return;
    int index = userNames.IndexOf(name);
    if (index < 0 || index >= userFiles.count) return;
    std::wstring removed = userFiles[index];
    DeleteFileW(removed.c_str());

    if (wcscmp(name, model_.DisplayName()) == 0) {
        // The lists still hold what they held before the file went.
        model_.SetDisplayName(L"");
        FindDefaultConfig();
        bool read = false;
        // A configuration that cannot be read leaves the layer without one: the server ends.
        auto readOrShutDown = [&](const wchar_t* path, bool logIt) {
            if (ReadConfigFile(path)) {
                host_.ConfigToGUI();
                if (logIt) server_.LogFormat(L"LargeRem::OnButtonRemove: Current config deleted.  Defaulted to %s\n", path);
                read = true;
                return;
            }
            Box(dialog, IDS_CONFIG_READ_FAILED, MB_OK | MB_ICONERROR);
            if (server_.table.OvCtlShutdown) server_.table.OvCtlShutdown();
        };
        wchar_t path[MAX_PATH];
        StringCchPrintfW(path, MAX_PATH, L"%sprofiles\\default\\%s", localeFolder, model_.ConfigFileName());
        int found = FindPath(defaultFiles, path);
        if (found >= 0) readOrShutDown(defaultFiles[found], true);
        if (!read) {
            StringCchPrintfW(path, MAX_PATH, L"%s%s", userProfiles, model_.ConfigFileName());
            found = FindPath(userFiles, path);
            // The file just removed is no choice.
            if (found >= 0 && _wcsicmp(userFiles[found], removed.c_str()) == 0) found = -1;
            if (found >= 0) readOrShutDown(userFiles[found], true);
            if (!read && found < 0 && defaultFiles.count > 0) readOrShutDown(defaultFiles[0], false);
        }
    }
    BuildAppNameLists();
    ResetAppNameBox();
    SelectApplicationInBox(model_.DisplayName());
}
