// Configurations disabled per application (skipped when the device cycles through
// the configurations), and saving a changed configuration before another is loaded.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "hvtini.h"
#include "catalogue.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

// The 1 in the size check is the separator, counted even while the list is empty, and >= keeps
// room for the terminator: a name of 5 characters needs a size of 7 in an empty list. A name that
// does not fit is left out whole and the text stays as it was.
void OvCatalogue::AppendConfigName(wchar_t* text, const wchar_t* path, int size) {
    if (!text || !path) return;
    const wchar_t* name = OvFileNamePart(path);
    size_t length = wcslen(text);
    if ((long long)length + 1 + (long long)wcslen(name) >= size) return;
    if (length) StringCchCatW(text, (size_t)size, L";");
    StringCchCatW(text, (size_t)size, name);
}

// Compares bare file names with case, so the list must spell them as the paths do. A null path
// counts as an empty name.
int OvCatalogue::IsConfigEnabled(const wchar_t* path, const TlDelimitedList& disabled) {
    const wchar_t* name = OvFileNamePart(path ? path : L"");
    for (int i = 0; i < disabled.Count(); ++i)
        if (wcscmp(disabled.Item(i), name) == 0) return 0;
    return 1;
}

int OvCatalogue::GetDisabledConfigs(const wchar_t* executable, int row, wchar_t* text, int size) {
    if (!text || size < 1) return HVT_INVALID_ARGUMENT;
    text[0] = 0;
    if (row != TL_ROW_HELMORA) return HVT_OK;
    if (!executable || !executable[0]) return HVT_INVALID_ARGUMENT;
    wchar_t name[MAX_PATH];
    StringCchCopyW(name, MAX_PATH, executable);
    if (OvInitGetDisabledConfigsW(name, text, size) == 0) return HVT_OK;
    // AppendConfigName adds to what is there, so anything the failed read left behind must go
    // first.
    text[0] = 0;
    // An application with a configuration of its own starts with the generic ones off.
    if (defaultExecutables.IndexOf(name) >= 0 || userExecutables.IndexOf(name) >= 0) {
        for (int i = 0; i < defaultFiles.count; ++i)
            if (wcscmp(defaultExecutables[i], L"*.*") == 0) AppendConfigName(text, defaultFiles[i], size);
        for (int i = 0; i < userFiles.count; ++i)
            if (wcscmp(userExecutables[i], L"*.*") == 0) AppendConfigName(text, userFiles[i], size);
    }
    // Stored even when empty, so the next call for this application reads the list back and does
    // not work it out again.
    OvInitSetDisabledConfigsW(name, text);
    return HVT_OK;
}

void OvCatalogue::OfferToSaveChanges(HWND owner, bool reportFailure) {
    if (!model_.IsConfigModified()) return;
    if (model_.AutoSave()) {
        host_.Services().AutoSave();
        return;
    }
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring text = texts_.LoadWith(IDS_CONFIG_SAVE_CHANGES, model_.CurrentApp());
    int answer = UiCurrentPrompt().Message(owner, text.c_str(), caption.c_str(),
                                           MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST);
    if (answer != IDYES) return;
    // Only -1 counts as a failure, and it is shown only when the caller asked for that.
    if (host_.Services().SaveAs() == -1 && reportFailure) {
        std::wstring failed = texts_.Load(IDS_CONFIG_SAVE_FAILED);
        UiCurrentPrompt().Message(owner, failed.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
    }
}
