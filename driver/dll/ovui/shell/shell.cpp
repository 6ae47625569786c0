// The shell part's own start and end: the layer's icons and the tray; the CAD host
// family's commands and button filter.
#include "shell.h"
#include "hvtsrvres.h"

// The shell keeps references only, so the model, server link, texts and host must outlive it. No
// window or icon exists yet; CreateTray makes them.
OvShell::OvShell(OvModel& model, OvServerLink& server, OvTexts& texts, OvShellHost& host, CCatiaPreR15Support::LogFn catiaLog,
                 void (*catiaDisplay)(const wchar_t* text))
    : model_(model), server_(server), texts_(texts), host_(host), catiaLog_(catiaLog), catia_(catiaLog) {
    catia_.showDeviceMessage = catiaDisplay;
    tray.owner = this;
}

// The icons load before the window, so a false return leaves them loaded with trayCreated still 0;
// DestroyTray then frees just the icons.
bool OvShell::CreateTray() {
    HMODULE resources = texts_.resources;
    largeIcon = static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    smallIcon = static_cast<HICON>(LoadImageW(resources, MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON, 16, 16, 0));
    if (!tray.CreateDialogFrom(resources, IDD_SYSTRAY, nullptr)) return false;
    trayCreated = 1;
    tray.LoadTrayMenu(resources);
    if (!tray.iconShown) tray.AddIcon(smallIcon, texts_.Load(IDS_TRAY_TIP));
    return true;
}

// The notification icon goes before the window it belongs to. Cleared flags and handles make a
// second call do nothing.
void OvShell::DestroyTray() {
    if (trayCreated) {
        if (tray.iconShown) tray.RemoveIcon();
        tray.Destroy();
        trayCreated = 0;
    }
    if (largeIcon) { DestroyIcon(largeIcon); largeIcon = nullptr; }
    if (smallIcon) { DestroyIcon(smallIcon); smallIcon = nullptr; }
}

// Starts the command only when LoadCommands answers 1; otherwise the request ends here without a
// start.
void OvShell::ExecuteCatiaCommand(int command) {
    if (command < 0 || command >= CATIA_COMMANDS) {
        wchar_t line[64];
        wsprintfW(line, L"ExecuteCatiaCommand:  Invalid index: %d\n", command);
        server_.Log(line);
        return;
    }
    // The titles are read from the running host the first time they are needed.
    if (catia_.LoadCommands(model_.CurrentApp()) == 1) catia_.StartCommandIndex(model_.CurrentApp(), command);
}

// The leading :: picks the free function, not this method. Without the table entry the target is
// null, which the filter passes through with 0, so the answer is false.
bool OvShell::CatiaPreR15ButtonFilter(ZiHvtEvent* event) {
    const OvCtlFunctionTable& table = server_.table;
    const OvAppHdl* target = table.OvCtlGetCurrentApp ? table.OvCtlGetCurrentApp() : nullptr;
    return ::CatiaPreR15ButtonFilter(target, &catia_, model_.CurrentApp(), event, catiaLog_) == HVT_EVENT_SKIP;
}
