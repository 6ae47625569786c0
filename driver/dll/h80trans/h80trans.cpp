// The shared-memory transport's entry points.
#include <string.h>
#include "h80state.h"
#include "h80texts.h"

// Connects the transport to the control layer that loads it. OvTransInit checks and keeps the
// function table, creates the shared objects and returns the semaphore that clients release after
// writing a request; OvTransServiceRequest then handles that request. Events and sync packets are
// sent by looking up the application's handle and writing to its connection's ring. OvTransTerm
// takes everything down, and the cleanup at process detach does nothing if that has already
// happened.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_h80.module = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        H80RemoveSharedObjects();
    }
    return TRUE;
}

extern "C" {

HANDLE OVAPI OvTransInit(const OvCtlFunctionTable* table, const OvDriverVersion* version,
                         const wchar_t* const* cmdLine, uint32_t* initData, uint32_t* retValue) {
    (void)cmdLine;
    (void)initData;
    uint32_t dummy;
    if (!retValue) retValue = &dummy;
    if (g_h80.owned) {   // already running in this process
        *retValue = 1;
        return nullptr;
    }
    if (version) g_h80.version = *version;
    g_h80.version.name[127] = 0;
    g_h80.version.date[127] = 0;
    // The first event adds 1 and wraps this to 0, so marking begins at slot 0.
    g_h80.eventCounter = 255;
    H80RefreshMark();
    *retValue = 0;
    // These two are checked on their own because H80Log is called before the rest of the table has
    // been looked at.
    if (!table || !table->OvCtlLog || !table->OvCtlLogFormat) {
        *retValue = 1;
        return nullptr;
    }
    OvCtlFunctionTable ctl = *table;
    ctl.OvCtlGetFlags = nullptr;
    ctl.OvCtlGetCurrentApp = nullptr;
    ctl.OvCtlCheckSyncHash = nullptr;
    g_h80.ctl = ctl;
    H80Log(H80_TXT_INIT);
    // Reads the table as an array of pointers, so its first 20 members must stay pointer-sized and
    // in order. Slot 13 may be null.
    void* const* slots = (void* const*)&ctl;
    for (int i = 0; i <= 19; ++i) {
        if (i != 13 && !slots[i]) {
            H80Log(H80_TXT_TABLE_ERROR);
            *retValue = 1;
            return nullptr;
        }
    }
    H80Log(H80_TXT_TABLE_OK);
    H80FreeHandles();
    wchar_t message[32];
    wcscpy(message, H80_MESSAGE_BASE L"00");
    // Windows gives the same number to every process that registers the same text, so clients can
    // recognise the message.
    g_h80.messageId = RegisterWindowMessageW(message);
    if (!H80CreateRequestMap()) {
        if (g_h80.dvrLock == nullptr && g_h80.map == nullptr && !g_h80.owned) {
            // Either the objects could not be made or another driver owns them.
        }
        // The failed attempt closed its own handles, so a map found here is held open elsewhere.
        // The result only chooses which text is logged.
        HANDLE probe = OpenFileMappingW(FILE_MAP_READ, FALSE, H80_REQUEST_MAP);
        bool otherOwner = false;
        if (probe) {
            H80RequestMap* m = (H80RequestMap*)MapViewOfFile(probe, FILE_MAP_READ, 0, 0, sizeof(H80RequestMap));
            if (m) {
                otherOwner = m->stamp != 0;
                UnmapViewOfFile(m);
            }
            CloseHandle(probe);
        }
        *retValue = 1;
        if (otherOwner) {
            H80Log(H80_TXT_NO_WAIT_HANDLE);
        } else {
            H80Log(H80_TXT_MAP_FAILED);
            H80Log(H80_TXT_NO_DRIVER_MAP);
        }
        return nullptr;
    }
    H80Log(H80_TXT_MAP_OK);
    return g_h80.dvrPoke;
}

void OVAPI OvTransTerm(void) {
    // Read first because H80RemoveSharedObjects clears it.
    bool wasOwned = g_h80.owned;
    // Handles go first, as they point to connections that the next call frees.
    H80FreeHandles();
    H80RemoveSharedObjects();
    if (wasOwned) H80Log(H80_TXT_TERMINATED);
}

int32_t OVAPI OvTransServiceRequest(void) {
    H80ServeRequest();
    return 0;
}

int32_t OVAPI OvTransSendEvent(OvAppHdl* app, ZiHvtEvent* event) {
    H80Handle* h = app ? H80FindApp(app) : nullptr;
    if (!h || !h->connection || !event) return HVT_INVALID_ARGUMENT;
    return H80WriteEvent(h->connection, event);
}

int32_t OVAPI OvTransIsValidHdl(OvAppHdl* app) {
    (void)app;
    H80Log(H80_TXT_IS_VALID);
    return 1;
}

int32_t OVAPI OvTransCloseHdl(OvAppHdl* app) {
    H80Log(H80_TXT_CLOSE);
    H80Handle* h = app ? H80FindApp(app) : nullptr;
    if (!h) return 0;
    // Copied out because dropping the handle frees it but not its connection.
    H80Connection* c = h->connection;
    H80DropHandle(h);
    H80CloseConnection(c);
    // Only the pointer's value is compared, since the connection is already freed; a different
    // connection is left in place.
    if (app->openData.connection == c) app->openData.connection = nullptr;
    return 0;
}

int32_t OVAPI OvTransGetInfo(OvTransRecord* record) {
    if (!record) return 0;
    record->protocol = OV_PROTOCOL_SHARED_MEMORY;
    record->transClass = 2;
    record->eventMask = 0x76;
    // The buffer needs room for 12 wide characters, 11 and the terminator.
    if (record->description) wcscpy(record->description, L"Hovanta 8.0");
    return 0;
}

int32_t OVAPI OvTransSendSync(ZiSyncPacket* packet, OvAppHdl* app) {
    H80Handle* h = app ? H80FindApp(app) : nullptr;
    if (!h || !h->connection || !packet) return HVT_INVALID_ARGUMENT;
    return H80WriteSync(h->connection, packet);
}

}  // extern "C"
