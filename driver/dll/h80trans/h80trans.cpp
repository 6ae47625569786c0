// The shared-memory transport's entry points, its log and its handle table.
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>
#include <string.h>
#include <time.h>
#include "h80state.h"
#include "h80texts.h"

H80State g_h80;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_h80.module = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        H80RemoveSharedObjects();
    }
    return TRUE;
}

static void LoadText(UINT id, wchar_t* text, int chars) {
    if (LoadStringW(g_h80.module, id, text, chars) <= 0) wcscpy(text, L"\n\n");
}

void H80Log(UINT textId) {
    if (!g_h80.ctl.OvCtlLog) return;
    wchar_t text[256];
    LoadText(textId, text, 256);
    g_h80.ctl.OvCtlLog(text);
}

void H80LogFormat(uint32_t level, UINT textId, ...) {
    if (!g_h80.ctl.OvCtlLog) return;
    wchar_t format[256], text[512];
    LoadText(textId, format, 256);
    va_list args;
    va_start(args, textId);
    _vsnwprintf(text, 511, format, args);
    va_end(args);
    text[511] = 0;
    // The text is already formatted: it goes to the log as it stands.
    if (g_h80.ctl.OvCtlLogFormat) {
        g_h80.ctl.OvCtlLogFormat(level, L"%s", text);
    } else {
        g_h80.ctl.OvCtlLog(text);
    }
}

H80Handle* H80FindHandle(uint32_t id) {
    for (H80Handle* h = g_h80.handles; h; h = h->next) {
        if (h->id == id) return h;
    }
    return nullptr;
}

H80Handle* H80FindApp(const OvAppHdl* app) {
    for (H80Handle* h = g_h80.handles; h; h = h->next) {
        if (h->app == app) return h;
    }
    return nullptr;
}

H80Handle* H80AddHandle(OvAppHdl* app, H80Connection* connection) {
    H80Handle* h = (H80Handle*)calloc(1, sizeof(H80Handle));
    if (!h) return nullptr;
    // Numbers are never given out twice while the transport runs, so a closed handle
    // never validates again.
    do {
        h->id = ++g_h80.nextHandleId;
    } while (h->id == 0 || H80FindHandle(h->id));
    h->app = app;
    h->connection = connection;
    h->next = g_h80.handles;
    g_h80.handles = h;
    return h;
}

void H80DropHandle(H80Handle* handle) {
    for (H80Handle** p = &g_h80.handles; *p; p = &(*p)->next) {
        if (*p == handle) {
            *p = handle->next;
            free(handle);
            return;
        }
    }
}

static void FreeHandles() {
    while (g_h80.handles) {
        H80Handle* h = g_h80.handles;
        g_h80.handles = h->next;
        free(h);
    }
}

static void CloseRun(HANDLE* h) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
}

bool H80CreateRequestMap() {
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    bool ok = false, locked = false;
    g_h80.dvrLock = CreateMutexW(&sa, FALSE, H80_DVR_LOCK);
    if (g_h80.dvrLock) {
        DWORD w = WaitForSingleObject(g_h80.dvrLock, H80_LOCK_WAIT_MS);
        locked = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    }
    if (locked) {
        g_h80.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, sizeof(H80RequestMap),
                                           H80_REQUEST_MAP);
        if (g_h80.mapping) {
            g_h80.map = (H80RequestMap*)MapViewOfFile(g_h80.mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(H80RequestMap));
        }
        g_h80.appLock = CreateMutexW(&sa, FALSE, H80_APP_LOCK);
        g_h80.dvrPoke = CreateSemaphoreW(&sa, 0, 1, H80_DVR_POKE);
        g_h80.appPoke = CreateSemaphoreW(&sa, 0, 1, H80_APP_POKE);
        g_h80.owner = CreateMutexW(&sa, FALSE, H80_DVR_OWNER);
        if (g_h80.map && g_h80.appLock && g_h80.dvrPoke && g_h80.appPoke && g_h80.owner) {
            DWORD w = WaitForSingleObject(g_h80.owner, 0);
            bool ownerAlive = w == WAIT_TIMEOUT;
            if (!ownerAlive) g_h80.ownerHeld = true;
            if (g_h80.map->stamp != 0 && !ownerAlive) H80Log(H80_TXT_TAKEOVER);
            if (ownerAlive) {
                // Another driver owns the protocol: leave its map untouched.
            } else {
                g_h80.map->stamp = (int64_t)time(nullptr);
                g_h80.map->code = 0;
                g_h80.map->length = 0;
                g_h80.connectionCounter = 0;
                g_h80.connections = nullptr;
                g_h80.owned = true;
                ok = true;
            }
        }
    }
    if (locked) ReleaseMutex(g_h80.dvrLock);
    if (!ok) {
        if (g_h80.ownerHeld) ReleaseMutex(g_h80.owner);
        g_h80.ownerHeld = false;
        if (g_h80.map) UnmapViewOfFile(g_h80.map);
        g_h80.map = nullptr;
        CloseRun(&g_h80.mapping);
        CloseRun(&g_h80.appLock);
        CloseRun(&g_h80.dvrPoke);
        CloseRun(&g_h80.appPoke);
        CloseRun(&g_h80.owner);
        CloseRun(&g_h80.dvrLock);
    }
    return ok;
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
    g_h80.eventCounter = 255;
    H80RefreshMark();
    *retValue = 0;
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
    void* const* slots = (void* const*)&ctl;
    for (int i = 0; i <= 19; ++i) {
        if (i != 13 && !slots[i]) {
            H80Log(H80_TXT_TABLE_ERROR);
            *retValue = 1;
            return nullptr;
        }
    }
    H80Log(H80_TXT_TABLE_OK);
    FreeHandles();
    wchar_t message[32];
    wcscpy(message, H80_MESSAGE_BASE L"00");
    g_h80.messageId = RegisterWindowMessageW(message);
    if (!H80CreateRequestMap()) {
        if (g_h80.dvrLock == nullptr && g_h80.map == nullptr && !g_h80.owned) {
            // Either the objects could not be made or another driver owns them.
        }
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
    bool wasOwned = g_h80.owned;
    FreeHandles();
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
    H80Connection* c = h->connection;
    H80DropHandle(h);
    H80CloseConnection(c);
    if (app->openData.connection == c) app->openData.connection = nullptr;
    return 0;
}

int32_t OVAPI OvTransGetInfo(OvTransRecord* record) {
    if (!record) return 0;
    record->protocol = OV_PROTOCOL_SHARED_MEMORY;
    record->transClass = 2;
    record->eventMask = 0x76;
    if (record->description) wcscpy(record->description, L"Hovanta 8.0");
    return 0;
}

int32_t OVAPI OvTransSendSync(ZiSyncPacket* packet, OvAppHdl* app) {
    H80Handle* h = app ? H80FindApp(app) : nullptr;
    if (!h || !h->connection || !packet) return HVT_INVALID_ARGUMENT;
    return H80WriteSync(h->connection, packet);
}

}  // extern "C"
