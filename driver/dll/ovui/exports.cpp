// The seventeen entry points the server binds by name.
#define STRSAFE_NO_DEPRECATE
#include <strsafe.h>
#include "ovuiapp.h"

namespace {

// Carries calls from the server over to the object TheApp() returns, or to its catalogue and
// settings-sync parts. OvUiSetMode and OvUiServiceRequest do nothing and report HVT_OK until the
// model is initialised, so the server may call them before OvUiInit has succeeded. The two sync
// entry points check the packet pointer, then its hash through the server's function table, and
// only then look at the opcode. Hash and opcode failures go through one log helper.
const wchar_t kUiName[] = L"Tarnvik  UI v3.0";

void SyncLog(const wchar_t* text) {
    OutputDebugStringW(text);
    TheApp().LogText(text);
}

// Sync packets are accepted only with the hash code of the current application.
bool HashAccepted(const ZiSyncPacket* packet) {
    // The table belongs to the server and may lack the check function; without it the packet is
    // refused. Only the low 16 bits of the field count, so 0x12345 is tested as 0x2345.
    const OvCtlFunctionTable& t = TheApp().Server().table;
    return t.OvCtlCheckSyncHash && t.OvCtlCheckSyncHash((uint16_t)(packet->hashCode & 0xFFFF)) != 0;
}

}  // namespace

extern "C" {

HvtErrorCode OVAPI OvUiInit(const OvCtlFunctionTable* table, const OvDriverVersion*, const wchar_t* const* cmdLine,
                            uint32_t*) {
    return TheApp().Init(table, cmdLine);
}

void OVAPI OvUiTerm(void) { TheApp().TermDLL(); }

void OVAPI OvUiGetInfo(wchar_t* name) {
    // The caller's buffer must hold OV_UI_NAME_CHARS characters; a longer name would be cut and
    // still end in a null.
    if (name) StringCchCopyW(name, OV_UI_NAME_CHARS, kUiName);
}

HvtErrorCode OVAPI OvUiFilter(ZiHvtEvent* event) { return TheApp().FilterEvent(event); }

HvtErrorCode OVAPI OvUiSetMode(int32_t mode) {
    COvuiApp& app = TheApp();
    if (!app.Model().Initialised()) return HVT_OK;
    if (mode == ZI_UI_NO_CONTROLS) {
        app.HidePanel();
        app.uiMode = ZI_UI_NO_CONTROLS;
        app.LogText(L"OvUi->OvUiSetMode: ZI_UI_NO_CONTROLS\n");
        return HVT_OK;
    }
    if (mode == ZI_UI_ALL_CONTROLS) {
        app.ShowPanel();
        app.uiMode = ZI_UI_ALL_CONTROLS;
        app.LogText(L"OvUi->OvUiSetMode: ZI_UI_ALL_CONTROLS\n");
        return HVT_OK;
    }
    // Any other mode leaves both the panel and uiMode as they were.
    return HVT_UNSUPPORTED;
}

HvtErrorCode OVAPI OvUiServiceRequest(MSG* message) {
    if (!TheApp().Model().Initialised()) return HVT_OK;
    // HVT_EVENT_SKIP reports a message that PreTranslate took for itself.
    return UiWindow::PreTranslate(message) ? HVT_EVENT_SKIP : HVT_OK;
}

uint32_t OVAPI OvUiIsForeground(void) { return TheApp().IsForeground() ? 1 : 0; }

HvtErrorCode OVAPI OvUiSetAppHdl(const OvAppHdl* app) { return TheApp().Catalogue().SetAppHdl(app); }

HvtErrorCode OVAPI OvUiCloseAppHdl(const OvAppHdl*) {
    // The current configuration stays; its changes are saved or offered for saving.
    TheApp().Catalogue().CloseAppHdl();
    return HVT_OK;
}

HvtErrorCode OVAPI OvUiOutOfBand(ZiHvtEvent*) { return HVT_OK; }

HvtErrorCode OVAPI OvUiCheckForConfig(const wchar_t* exeName, wchar_t* path) {
    return TheApp().Catalogue().CheckForConfig(exeName, path);
}

HvtErrorCode OVAPI OvUiGetConfigProtocol(const wchar_t* fileName, int32_t* protocol) {
    // The last argument separates the two protocol queries: false for a file name, true for a full
    // path.
    return TheApp().Catalogue().GetConfigProtocol(fileName, protocol, false);
}

HvtErrorCode OVAPI OvUiGetConfigProtocolEx(const wchar_t* filePath, int32_t* protocol) {
    return TheApp().Catalogue().GetConfigProtocol(filePath, protocol, true);
}

HvtErrorCode OVAPI OvUiGetConfigInt32Value(const OvAppHdl* app, const wchar_t* key, int32_t* value) {
    return TheApp().Catalogue().GetConfigInt32Value(app, key, value);
}

HvtErrorCode OVAPI OvUiMatchConfigProtocol(const wchar_t* exeName, int32_t protocol, wchar_t* path, int32_t pathChars) {
    return TheApp().Catalogue().MatchConfigProtocol(exeName, protocol, path, pathChars);
}

HvtErrorCode OVAPI OvUiHandleSyncPacket(ZiSyncPacket* packet) {
    // Must come before HashAccepted, which reads the packet without a check of its own.
    if (!packet) return HVT_INVALID_ARGUMENT;
    if (!HashAccepted(packet)) {
        SyncLog(L"OvUiHandleSyncPacket:  Invalid hash code\n");
        return HVT_BAD_SYNC_HASH;
    }
    switch (packet->opCode) {
    case ZI_SYNC_OP_COMMAND:
    case ZI_SYNC_OP_GET:
    case ZI_SYNC_OP_SET:
        // No length is passed here, because this entry point has none to fill;
        // OvUiHandleSyncPacketReply passes one.
        return TheApp().Sync().HandlePacket(packet, nullptr);
    default:
        SyncLog(L"OvUiHandleSyncPacket:  Invalid opCode\n");
        return HVT_OK;
    }
}

HvtErrorCode OVAPI OvUiHandleSyncPacketReply(ZiSyncPacket* packet, uint32_t* length) {
    if (!packet) return HVT_INVALID_ARGUMENT;
    if (!HashAccepted(packet)) {
        SyncLog(L"OvUiHandleSyncPacketReply:  Invalid hash code\n");
        return HVT_BAD_SYNC_HASH;
    }
    switch (packet->opCode) {
    case ZI_SYNC_OP_GET:
        // Only a get needs the length, so commands and sets are accepted below without one, and
        // without being handed to Sync().
        if (!length) return HVT_INVALID_ARGUMENT;
        return TheApp().Sync().HandlePacket(packet, length);
    case ZI_SYNC_OP_COMMAND:
    case ZI_SYNC_OP_SET:
        return HVT_OK;
    default:
        SyncLog(L"OvUiHandleSyncPacketReply:  Invalid opCode\n");
        return HVT_OK;
    }
}

}  // extern "C"
