/*
 * Brings the application up inside AutoCAD, takes it down again and joins it to the driver. The
 * event window has to exist before AttachDriver, since the link is opened on it, and the link is
 * closed before the window goes. MessageFilter attaches again when the driver announces itself, so
 * the driver may be started after AutoCAD.
 */
#include "startup.h"
#include <string>
#include "appstate.h"
#include "commands.h"
#include "eventwindow.h"
#include "link.h"
#include "menus.h"
#include "options.h"
#include "reactors.h"
#include "records.h"
#include "rpclink.h"
#include "settings.h"
#include "vwmprotocol.h"

namespace acadkvo {

namespace {

// CommandEvent codes with which the driver announces that it started.
const WPARAM kDriverStarting = 0x6C37;

// The third colour is cleared; the settings are written back in any case.
void ClearThirdColour() {
    AcColorSettings colours = {};
    acedGetCurrentColors(&colours);
    if (colours.entries[2] != 0) colours.entries[2] = 0;
    acedSetCurrentColors(&colours);
}

// A text system variable ("" when the host has none).
std::wstring TextVar(const wchar_t* name) {
    std::wstring text;
    resbuf* rb = acutNewRb(RTSTR);
    if (!rb) return text;
    // The text is copied before the result buffer that holds it is released.
    if (acedGetVar(name, rb) == RTNORM && rb->restype == RTSTR && rb->resval.rstring) text = rb->resval.rstring;
    acutRelRb(rb);
    return text;
}

}  // namespace

void StartUp() {
    ClearThirdColour();
    ShowBanner();
    // A failed binding does not stop the start-up; its status is dropped here.
    RpcBind();
    RegisterCommands(ACADKVO_COMMAND_GROUP);
    if (!acedRegisterFilterWinMsg(MessageFilter))
        acutPrintf(L"\n[%s] Error: Can't Register Window Messages Hook!\n", kMaker);
    CreateReactors();
    CheckHostAndCreateWindow();
    ReloadMenuGroup();
    LoadSettings();
}

void ShutDown() {
    AppState& app = App();
    RemoveReactors();
    FreeCommandList();
    if (app.linkRecord) LinkClose(app.linkRecord);
    // Clearing the pointer, and the window handle below, lets a second shutdown skip these steps.
    app.linkRecord = nullptr;
    if (app.eventWindow) DestroyWindow(app.eventWindow);
    app.eventWindow = nullptr;
    // Windows refuses to unregister a class while one of its windows exists, so this follows
    // DestroyWindow.
    UnregisterClassW(ACADKVO_EVENT_CLASS, ModuleInstance());
    RpcUnbind();
    if (!acedRemoveFilterWinMsg(MessageFilter))
        acutPrintf(L"\n[%s] Error: Can't remove the registered Window Messages Hook!\n", kMaker);
    UnregisterCommands(ACADKVO_COMMAND_GROUP);
    UnloadMenuGroup();
    FreeDrawingRecords();
}

int CheckHostAndCreateWindow() {
    AppState& app = App();
    app.hostMainWindow = adsw_acadMainWnd();
    if (TextVar(L"ACADVER").find(L"17") == std::wstring::npos)
        acutPrintf(L"%s Warning: Wrong AutoCad R17 Version!\n", kMaker);
    app.eventWindow = CreateEventWindow();
    AttachDriver();
    return 1;
}

void AttachDriver() {
    AppState& app = App();
    app.linkRecord = OpenDriverLink(app.eventWindow);
    if (!app.linkRecord) acutPrintf(L"\n[%s] %s not found. Please launch it first!\n", kMaker, kProduct);
}

BOOL MessageFilter(MSG* message) {
    // No exception may pass into AutoCAD's message loop; one ends here and the message counts as
    // not handled.
    try {
        // Registering the same name again gives the same id; 0 means failure and matches nothing
        // below.
        const UINT command = RegisterWindowMessageW(VWM_MSG_COMMAND);
        TheLinkRecord().command = command;
        if (message && command && message->message == command &&
            (message->wParam == kDriverStarting || message->wParam == VWM_CMD_REREGISTER)) {
            AttachDriver();
            return TRUE;
        }
    } catch (...) {
    }
    return FALSE;
}

}  // namespace acadkvo
