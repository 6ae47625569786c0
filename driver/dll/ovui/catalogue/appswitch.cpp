// Switching to another configuration of the application in front: the user's pick in
// the application box, or the device's next-application function.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include <string>
#include "catalogue.h"
#include "uiprompt.h"
#include "hvtsrvres.h"

int OvCatalogue::SelectApplicationInBox(const wchar_t* name) {
    int found = model_.SelectApplicationNamed(name);
    if (found >= 0) host_.Services().ShowDeviceText(-1, name);
    return found;
}

// The save question before another configuration is loaded; false when the switch stops
// (the box then shows the current application again).
bool OvCatalogue::SaveBeforeSwitch() {
    if (model_.IsConfigModified() != 1) return true;
    if (model_.autoSave) {
        host_.Services().AutoSave();
        return true;
    }
    std::wstring caption = texts_.Load(IDS_UI_CAPTION);
    std::wstring text = texts_.LoadWith(IDS_CONFIG_SAVE_CHANGES, model_.currentApp);
    int answer = UiCurrentPrompt().Message(host_.MessageOwner(), text.c_str(), caption.c_str(),
                                           MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_TOPMOST);
    if (answer == IDCANCEL) return false;
    if (answer != IDYES) return true;
    int saved = host_.Services().SaveAs();
    if (saved == -2) return false;
    if (saved == -1) return Box(host_.MessageOwner(), IDS_CONFIG_SAVE_FAILED_GO_ON, MB_YESNO | MB_ICONQUESTION) == IDYES;
    return true;
}

void OvCatalogue::SwitchApplication(const wchar_t* chosenName) {
    int oldProtocol = model_.config ? model_.config->transportProtocol : 0;
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    wchar_t chosen[260] = {};   // the box is refilled on the way
    if (chosenName) StringCchCopyW(chosen, ARRAYSIZE(chosen), chosenName);
    if (wcscmp(chosen, model_.displayName) != 0) {
        if (!SaveBeforeSwitch()) {
            // Cancelled: the box shows the current application again, nothing else.
            SelectApplicationInBox(model_.displayName);
            SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
            return;
        }
        // Every configuration of that name is read; a user's one comes last and stays.
        for (OvStringList* names : {&defaultNames, &userNames}) {
            OvStringList& files = names == &defaultNames ? defaultFiles : userFiles;
            for (int i = 0; i < names->count && i < files.count; ++i) {
                if (wcscmp((*names)[i], chosen) != 0) continue;
                std::wstring path = files[i];
                if (ReadConfigFile(path.c_str())) {
                    host_.ConfigToGUI();
                    continue;
                }
                Box(host_.MessageOwner(), IDS_CONFIG_READ_FAILED, MB_OK | MB_ICONERROR);
                SelectApplicationInBox(model_.displayName);
            }
        }
    }
    int newProtocol = model_.config ? model_.config->transportProtocol : 0;
    if (newProtocol != oldProtocol && server_.table.OvCtlProtocolChange)
        server_.table.OvCtlProtocolChange((uint32_t)oldProtocol, (uint32_t)newProtocol);
    SelectApplicationInBox(model_.displayName);
    if (model_.config && model_.config->showInstructions == TL_SHOW_TRUE) host_.ShowInstructions(model_.config->instructions);
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
}
