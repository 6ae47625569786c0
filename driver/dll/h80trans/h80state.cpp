// The transport's process-wide state: the handles it gave out and the request map with
// its named objects.
#include <time.h>
#include "h80state.h"
#include "h80texts.h"

// Holds the one state object the transport shares, keeps the list of handles given out, and sets
// up the request map with its locks and semaphores. Being static, the state starts out all zero,
// which the list walks and the cleanup rely on. H80CreateRequestMap either leaves a complete set
// of objects with owned set, or closes what it made and returns false. H80RemoveSharedObjects is
// its counterpart.
H80State g_h80;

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
        // The first id is 1. Should the counter wrap, the loop steps over 0 and over ids still in
        // the list.
        h->id = ++g_h80.nextHandleId;
    } while (h->id == 0 || H80FindHandle(h->id));
    h->app = app;
    h->connection = connection;
    h->next = g_h80.handles;
    g_h80.handles = h;
    return h;
}

// Walks the links rather than the nodes, so the first handle needs no special case. A handle that
// is not in the list is left alone and not freed.
void H80DropHandle(H80Handle* handle) {
    for (H80Handle** p = &g_h80.handles; *p; p = &(*p)->next) {
        if (*p == handle) {
            *p = handle->next;
            free(handle);
            return;
        }
    }
}

void H80FreeHandles() {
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
        // An abandoned mutex is also obtained: its last holder ended without releasing it.
        locked = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
    }
    if (locked) {
        // Opens the map if it already exists, so its contents may come from another driver and
        // must not be written before the owner check.
        g_h80.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &sa, PAGE_READWRITE, 0, sizeof(H80RequestMap),
                                           H80_REQUEST_MAP);
        if (g_h80.mapping) {
            g_h80.map = (H80RequestMap*)MapViewOfFile(g_h80.mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(H80RequestMap));
        }
        g_h80.appLock = CreateMutexW(&sa, FALSE, H80_APP_LOCK);
        // Starting at 0 with a maximum of 1, each semaphore holds at most one pending poke.
        g_h80.dvrPoke = CreateSemaphoreW(&sa, 0, 1, H80_DVR_POKE);
        g_h80.appPoke = CreateSemaphoreW(&sa, 0, 1, H80_APP_POKE);
        g_h80.owner = CreateMutexW(&sa, FALSE, H80_DVR_OWNER);
        if (g_h80.map && g_h80.appLock && g_h80.dvrPoke && g_h80.appPoke && g_h80.owner) {
            // A wait of 0 only tests the mutex: a timeout means a live thread holds it, while a
            // crashed owner leaves it free to take.
            DWORD w = WaitForSingleObject(g_h80.owner, 0);
            bool ownerAlive = w == WAIT_TIMEOUT;
            if (!ownerAlive) g_h80.ownerHeld = true;
            // Must look at the stamp before it is overwritten below; a nonzero one without a live
            // owner was left behind.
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
    // Comes before the cleanup, which closes this handle.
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
