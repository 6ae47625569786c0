// Application connections: the application list, the transports each application is
// reachable through (in descending protocol order), the protocol preferences of the CAD
// hosts and of the office core, the exclusive grab, and closing.
#include "apps.h"
#include <stdlib.h>
#include <string.h>

// Keeps the list of open applications and decides which transports each one stays connected
// through. OvCtlOpen refuses a protocol that conflicts with one the process already uses, then
// either extends the record of the same window or builds, links and arbitrates a new one, and
// finally clears up other records of the process. OvCtlClose unlinks a record, tells the UI and
// the transports, and frees it, so a saved pointer may be stale after any call that can close.
// OvAppUnlink clears g_grabApp and g_currentApp when they point to the record. Nothing here locks:
// the code relies on running on one thread.
OvAppHdl* g_appList;
// Borrowed from the list, not owned; null while nobody holds the device, and g_grabMode is then 0.
OvAppHdl* g_grabApp;
uint32_t g_grabMode;

static void Beep(const char* pattern) {
    if (g_ctlFnTable.OvCtlBeep) g_ctlFnTable.OvCtlBeep(pattern);
}

// The capacity chars must be above 1: with a size of 0, MultiByteToWideChar returns the length it
// needs and writes nothing. A name that cannot be converted or does not fit gives an empty text.
void OvWidenExeName(const char* exeName, wchar_t* out, int chars) {
    out[0] = 0;
    if (!exeName) return;
    size_t n = strnlen(exeName, OV_EXE_NAME_BYTES);
    if (n == 0) return;
    int wide = MultiByteToWideChar(CP_ACP, 0, exeName, (int)n, out, chars - 1);
    // The source length was given without a terminator, so none has been written yet.
    out[wide > 0 ? wide : 0] = 0;
}

bool OvIsCadHost(const char* exeName) {
    static const wchar_t* const kHosts[] = {L"CNEXT.EXE", L"UGRAF.EXE", L"XTOP.EXE", L"GEOMOD.EXE"};
    // The arbitration asks for the current target on every event: the last answer is kept
    // with the name it belongs to (server thread only).
    static char lastName[OV_EXE_NAME_BYTES];
    static bool lastAnswer, known;
    if (known && strncmp(lastName, exeName, OV_EXE_NAME_BYTES) == 0) return lastAnswer;
    // Copies the full OV_EXE_NAME_BYTES, so exeName must point to a buffer of that size even when
    // the name is short.
    memcpy(lastName, exeName, OV_EXE_NAME_BYTES);
    known = true;
    lastAnswer = false;
    wchar_t name[OV_EXE_NAME_BYTES + 1];
    OvWidenExeName(exeName, name, OV_EXE_NAME_BYTES + 1);
    // The host names above are in capitals, so the comparison needs the name in capitals too.
    CharUpperBuffW(name, (DWORD)wcslen(name));
    for (const wchar_t* host : kHosts)
        if (wcscmp(name, host) == 0) lastAnswer = true;
    return lastAnswer;
}

// Decides which protocol OvCtlOpen prefers for a CAD host: window messages for these types, shared
// memory for the others. Types 21, 22 and 27 lie within the range but outside the group.
bool OvInProtocol10Group(int32_t type) {
    switch (type) {
    case 14: case 15: case 16: case 17: case 18: case 19: case 20:
    case 23: case 24: case 25: case 26: case 28:
        return true;
    default:
        return false;
    }
}

// ---- transport lists

uint32_t OvTransListAdd(OvTransListEntry** list, OvTransRecord* transport, int32_t protocol) {
    if (!list || !transport) return HVT_INVALID_ARGUMENT;
    // Walks the links rather than the entries, so inserting at the head needs no special case.
    // Adding 20 to 30, 10 stops at the link to 10 and gives 30, 20, 10.
    OvTransListEntry** at = list;
    while (*at && (*at)->protocol > protocol) at = &(*at)->pNext;
    // A protocol already listed counts as success and keeps its entry, so a list holds a protocol
    // at most once.
    if (*at && (*at)->protocol == protocol) return HVT_OK;
    OvTransListEntry* entry = (OvTransListEntry*)calloc(1, sizeof(OvTransListEntry));
    if (!entry) return HVT_NO_MEMORY;
    entry->protocol = protocol;
    entry->pTrans = transport;
    entry->pNext = *at;
    *at = entry;
    return HVT_OK;
}

// Returns the link that points to the entry, which lets OvTransListRemove unhook it without
// knowing its predecessor.
static OvTransListEntry** FindEntry(OvTransListEntry** list, int32_t protocol) {
    for (OvTransListEntry** at = list; *at; at = &(*at)->pNext)
        if ((*at)->protocol == protocol) return at;
    return nullptr;
}

// Frees the entry but hands its transport back, so that the caller can still notify it. An empty
// list gives HVT_INVALID_ARGUMENT, not HVT_NOT_FOUND, and *transport is left alone on failure.
uint32_t OvTransListRemove(OvTransListEntry** list, OvTransRecord** transport, int32_t protocol) {
    if (!list || !transport || !*list) return HVT_INVALID_ARGUMENT;
    OvTransListEntry** at = FindEntry(list, protocol);
    if (!at) return HVT_NOT_FOUND;
    OvTransListEntry* entry = *at;
    *at = entry->pNext;
    *transport = entry->pTrans;
    free(entry);
    return HVT_OK;
}

uint32_t OvTransListFind(OvTransListEntry** list, OvTransRecord** transport, int32_t protocol) {
    if (!list || !transport || !*list) return HVT_INVALID_ARGUMENT;
    OvTransListEntry** at = FindEntry(list, protocol);
    if (!at) return HVT_NOT_FOUND;
    *transport = (*at)->pTrans;
    return HVT_OK;
}

void OvTransListLog(UINT headTextId, const OvTransListEntry* list) {
    OvLogId(headTextId);
    if (!list) {
        wchar_t empty[32];
        if (!OvServerText(110, empty, 32)) wcscpy(empty, L"Empty");
        OvLogWrite(empty);
    }
    for (const OvTransListEntry* e = list; e; e = e->pNext) {
        wchar_t text[24];
        OvFormat(text, 24, L"%d ", e->protocol);
        OvLogWrite(text);
    }
    OvLogWrite(L"\n");
}

// ---- the application list

OvAppHdl* OvAppFindByRequest(const OvOpenRequest* request) {
    // Both the process and the window must match, so two windows of one process have two records.
    if (!request || !request->hWnd) return nullptr;
    for (OvAppHdl* a = g_appList; a; a = a->pNext)
        if (a->openData.pid == request->pid && a->openData.hWnd == request->hWnd) return a;
    return nullptr;
}

// New records go to the head, so walks meet the latest application first. From here on valid is 1,
// which OvCtlClose requires.
uint32_t OvAppLink(OvAppHdl* app) {
    if (!app) return HVT_INVALID_HANDLE;
    app->pNext = g_appList;
    g_appList = app;
    app->valid = 1;
    return HVT_OK;
}

void OvAppUnlink(OvAppHdl* app) {
    // A second call for the same record does nothing. The memory stays with the caller, which
    // still needs the transport list and the name.
    if (!app || app->valid == 0) return;
    app->valid = 0;
    if (g_grabApp == app) {
        g_grabApp = nullptr;
        g_grabMode = 0;
    }
    for (OvAppHdl** at = &g_appList; *at; at = &(*at)->pNext) {
        if (*at == app) {
            *at = app->pNext;
            break;
        }
    }
    app->pNext = nullptr;
    if (g_currentApp == app) g_currentApp = nullptr;
}

// The record itself is skipped, so the answer is the same before and after it is unlinked.
uint32_t OvAppHasSibling(const OvAppHdl* app) {
    if (!app) return 0;
    for (OvAppHdl* a = g_appList; a; a = a->pNext)
        if (a != app && a->valid == 1 && a->openData.pid == app->openData.pid) return 1;
    return 0;
}

uint32_t OvAppHasProtocol(const OvAppHdl* app, int32_t protocol) {
    if (!app) return 0;
    for (const OvTransListEntry* e = app->pTransport; e; e = e->pNext)
        if (e->protocol == protocol) return 1;
    return 0;
}

uint32_t OvPidHasProtocol(uint32_t pid, int32_t protocol) {
    for (OvAppHdl* a = g_appList; a; a = a->pNext)
        if (a->openData.pid == pid && OvAppHasProtocol(a, protocol)) return 1;
    return 0;
}

// The record stays open even if this was its last transport; the caller decides whether to close
// it. The transport is told after its entry is gone from the list.
void OvAppDropTransport(OvAppHdl* app, int32_t protocol) {
    if (!app) return;
    OvTransRecord* transport = nullptr;
    if (OvTransListRemove(&app->pTransport, &transport, protocol) != HVT_OK) return;
    if (transport && transport->OvTransCloseHdl) transport->OvTransCloseHdl(app);
    OvLogId(100, app->pName ? app->pName : L"", transport ? (int)transport->protocol : protocol);
}

// Closing a record frees it: the walks below take the successor first, and start over
// from the head after a close, since a close may run transports that close others.
void OvCloseSiblingsOn(OvAppHdl* app, int32_t kept, int32_t dropped) {
    if (!app) return;
    const uint32_t pid = app->openData.pid;
    bool closed = true;
    while (closed) {
        closed = false;
        for (OvAppHdl* a = g_appList; a;) {
            OvAppHdl* next = a->pNext;
            // A sibling that also has the kept protocol is spared. With window messages dropped
            // for shared memory, a record on window messages alone is closed, while one on both
            // stays as it is.
            if (a != app && a->openData.pid == pid && OvAppHasProtocol(a, dropped) && !OvAppHasProtocol(a, kept)) {
                // OvCtlClose does not notify the transport of the protocol it is given, here the
                // dropped one.
                OvCtlClose(a, (uint32_t)dropped);
                closed = true;
                break;
            }
            a = next;
        }
    }
}

void OvMoveSiblingsOff(OvAppHdl* app, int32_t kept, int32_t dropped) {
    if (!app) return;
    const uint32_t pid = app->openData.pid;
    bool changed = true;
    while (changed) {
        changed = false;
        for (OvAppHdl* a = g_appList; a;) {
            OvAppHdl* next = a->pNext;
            if (a != app && a->openData.pid == pid && OvAppHasProtocol(a, dropped)) {
                // Unlike OvCloseSiblingsOn, this takes the dropped protocol away from a sibling
                // that has both, and closes just those left without the kept one. Each round
                // removes one entry, so the loop ends.
                OvAppDropTransport(a, dropped);
                if (!OvAppHasProtocol(a, kept)) OvCtlClose(a, (uint32_t)kept);
                changed = true;
                break;
            }
            a = next;
        }
    }
}

// Always the head: a transport called back by one close may close other records too.
void OvCloseAllApps() {
    while (OvAppHdl* a = g_appList) {
        if (g_currentApp == a) g_currentApp = nullptr;
        // Protocol 0 excludes no transport with a nonzero number from being notified. The loop
        // ends because OvCtlClose unlinks the head, whose valid was set to 1 by OvAppLink.
        OvCtlClose(a, 0);
    }
}

// Compares addresses and does not look into app, so it may be asked about a record that has been
// freed.
static bool InList(const OvAppHdl* app) {
    for (const OvAppHdl* a = g_appList; a; a = a->pNext)
        if (a == app) return true;
    return false;
}

static void FreeTransList(OvTransListEntry* e) {
    while (e) {
        OvTransListEntry* next = e->pNext;
        free(e);
        e = next;
    }
}

// For a record that was not linked yet: no transport and no UI is told. OvCtlClose is the way for
// linked ones.
static void FreeRecord(OvAppHdl* app) {
    FreeTransList(app->pTransport);
    free(app->pName);
    free(app);
}

// ---- slots

static OvTransRecord* TransportOf(uint32_t protocol) {
    for (int i = 0; i < g_transCount; ++i)
        if (g_trans[i].protocol == protocol) return &g_trans[i];
    return nullptr;
}

OvAppHdl* OVAPI OvCtlOpen(const wchar_t* name, uint32_t mode, OvOpenRequest* request, uint32_t protocol,
                          uint32_t* error) {
    OvLogId(94, (int)protocol, (unsigned)(uintptr_t)(request ? request->hWnd : nullptr));
    // Tested before all else, because each later refusal writes its reason there.
    if (!error) {
        OvLogId(95);
        return nullptr;
    }
    if (!name || !request || !g_windows->isWindow(request->hWnd)) {
        OvLogId(95);
        *error = HVT_INVALID_ARGUMENT;
        return nullptr;
    }
    if (mode != OV_OPEN_MODE_DEFAULT) {
        OvLogId(96, (int)mode);
        *error = HVT_UNSUPPORTED;
        return nullptr;
    }
    OvTransRecord* transport = TransportOf(protocol);
    if (!transport) {
        OvLogId(97, (int)protocol);
        *error = HVT_UNKNOWN_PROTOCOL;
        return nullptr;
    }
    // Runs before pid and exeName are read from the request below.
    if (OvFillRequestExeName(request, name) != HVT_OK) {
        OvLogId(122);
        *error = HVT_INVALID_ARGUMENT;
        return nullptr;
    }
    request->exeName[OV_EXE_NAME_BYTES - 1] = 0;
    const uint32_t pid = request->pid;
    const bool cad = OvIsCadHost(request->exeName);
    const bool group10 = OvInProtocol10Group(g_devInfo.type);

    // Covers the case where the preferred protocol is already connected: the other one is refused.
    // When the preferred one comes second, cleanUp removes the other instead.
    if (cad) {
        if (group10 && protocol == OV_PROTOCOL_SHARED_MEMORY && OvPidHasProtocol(pid, OV_PROTOCOL_WINDOW_MESSAGES)) {
            OvLogId(101, 30, 10);
            *error = HVT_ALREADY_CONNECTED;
            return nullptr;
        }
        if (!group10 && protocol == OV_PROTOCOL_WINDOW_MESSAGES && OvPidHasProtocol(pid, OV_PROTOCOL_SHARED_MEMORY)) {
            OvLogId(101, 10, 30);
            *error = HVT_ALREADY_CONNECTED;
            return nullptr;
        }
    }

    // The office core is refused when the process already has a 3D connection; the opposite order
    // is handled in cleanUp.
    if (protocol == OV_PROTOCOL_OFFICE && wcscmp(name, L"kvo_office_core.dll") == 0) {
        if (OvPidHasProtocol(pid, OV_PROTOCOL_WINDOW_MESSAGES) || OvPidHasProtocol(pid, OV_PROTOCOL_OTHER_3D) ||
            OvPidHasProtocol(pid, OV_PROTOCOL_SHARED_MEMORY)) {
            OvLogId(124);
            *error = HVT_ALREADY_CONNECTED;   // the refusal is reported, not left unset
            return nullptr;
        }
    }

    // The post-open clean-up of both paths: a CAD host keeps only its preferred protocol,
    // and a 3D connection ends the office core's connection of the same process.
    auto cleanUp = [&](OvAppHdl* app) {
        if (cad) {
            if (group10 && protocol == OV_PROTOCOL_WINDOW_MESSAGES)
                OvMoveSiblingsOff(app, OV_PROTOCOL_WINDOW_MESSAGES, OV_PROTOCOL_SHARED_MEMORY);
            else if (!group10 && protocol == OV_PROTOCOL_SHARED_MEMORY)
                OvCloseSiblingsOn(app, OV_PROTOCOL_SHARED_MEMORY, OV_PROTOCOL_WINDOW_MESSAGES);
        }
        if (transport->protocol != OV_PROTOCOL_OFFICE && OvPidHasProtocol(pid, OV_PROTOCOL_OFFICE)) {
            OvLogId(134, name);
            OvCloseSiblingsOn(app, (int32_t)protocol, OV_PROTOCOL_OFFICE);
        }
    };

    if (OvAppHdl* existing = OvAppFindByRequest(request)) {
        // The same window gets its existing record back, so several opens share one handle and a
        // single OvCtlClose ends them all.
        uint32_t result = OvTransListAdd(&existing->pTransport, transport, (int32_t)protocol);
        if (result != HVT_OK) {
            OvLogId(98);
            *error = result;
            return nullptr;
        }
        OvTransListLog(111, existing->pTransport);
        cleanUp(existing);
        OvSetCurrentApp(existing);
        *error = HVT_OK;
        return existing;
    }

    // Zeroed memory leaves valid at 0 until OvAppLink, and makes the transport list empty for the
    // first add.
    OvAppHdl* app = (OvAppHdl*)calloc(1, sizeof(OvAppHdl));
    wchar_t* copy = app ? _wcsdup(name) : nullptr;
    if (!app || !copy) {
        free(app);
        OvLogId(98);
        *error = HVT_NO_MEMORY;
        return nullptr;
    }
    app->openMode = mode;
    app->uiMode = 0;
    app->openData = *request;
    // A private copy, freed with the record; the caller keeps its own text.
    app->pName = copy;
    uint32_t result = OvTransListAdd(&app->pTransport, transport, (int32_t)protocol);
    if (result != HVT_OK) {
        OvLogId(98);
        FreeRecord(app);
        *error = result;
        return nullptr;
    }
    // Companion transports of the same class that carry no motion come along.
    for (int i = 0; i < g_transCount; ++i) {
        OvTransRecord* t = &g_trans[i];
        if (t->transClass != transport->transClass || (t->eventMask & (1u << ZI_EVENT_MOTION)) ||
            t->protocol == protocol)
            continue;
        result = OvTransListAdd(&app->pTransport, t, (int32_t)t->protocol);
        if (result != HVT_OK) OvLogId(98);
    }
    if (result != HVT_OK) {
        FreeRecord(app);
        *error = result;
        return nullptr;
    }
    OvTransListLog(111, app->pTransport);
    OvAppLink(app);
    // The record has to be linked first, as the arbitration works on the list.
    OvArbitrate();
    // The arbitration may have found the window gone and closed (freed) the record.
    if (!InList(app)) {
        *error = HVT_INVALID_ARGUMENT;
        return nullptr;
    }
    wchar_t exe[OV_EXE_NAME_BYTES + 1];
    OvWidenExeName(app->openData.exeName, exe, OV_EXE_NAME_BYTES + 1);
    OvLogId(99, (int)protocol, app->pName, exe);
    Beep("CcCcC");
    cleanUp(app);
    OvSetCurrentApp(app);
    *error = HVT_OK;
    return app;
}

// The pointer must still refer to an allocated record, since valid is read from it. After HVT_OK
// the handle is gone and must not be used again.
HvtErrorCode OVAPI OvCtlClose(OvAppHdl* app, uint32_t protocol) {
    if (!app) {
        OvLogId(108);
        return HVT_INVALID_HANDLE;
    }
    if (app->valid != 1) {
        OvLogId(108);
        wchar_t text[OV_LOG_TEXT_CHARS];
        HWND w = app->openData.hWnd;
        OvFormat(text, OV_LOG_TEXT_CHARS, L"valid=0x%x, IsWindow(0x%p)=%d\n", app->valid, (void*)w,
                 g_windows->isWindow(w) ? 1 : 0);
        OvLogWrite(text);
        return HVT_INVALID_HANDLE;
    }
    // Comes first so that a transport or the UI calling back finds valid at 0: a nested close of
    // this record then returns HVT_INVALID_HANDLE instead of freeing it twice.
    OvAppUnlink(app);
    if (g_uiApp == app) g_uiApp = nullptr;
    OvLogId(100, app->pName ? app->pName : L"", (int)protocol);
    // The UI hears of it when the last record of the process goes, not for each window.
    if (!OvAppHasSibling(app) && g_ui.OvUiCloseAppHdl) g_ui.OvUiCloseAppHdl(app);
    for (OvTransListEntry* e = app->pTransport; e;) {
        OvTransListEntry* next = e->pNext;
        // The transport of the given protocol is not called. Closing a record on 30 and 10 with
        // protocol 10 notifies 30 alone.
        if ((uint32_t)e->protocol != protocol) {
            if (e->pTrans && e->pTrans->OvTransCloseHdl) e->pTrans->OvTransCloseHdl(app);
            OvLogId(100, app->pName ? app->pName : L"", e->protocol);
        }
        free(e);
        e = next;
    }
    app->pTransport = nullptr;
    free(app->pName);
    free(app);
    OvSetCurrentApp(nullptr);
    Beep("CcC");
    return HVT_OK;
}

HvtErrorCode OVAPI OvCtlGrabDevice(OvAppHdl* app, uint32_t mode) {
    if (!app || app->valid == 0) return HVT_INVALID_HANDLE;
    // The arbitration may close and free the application, so its presence in the list is checked
    // again before the pointer is stored.
    OvArbitrate();
    if (!InList(app)) return HVT_INVALID_HANDLE;
    // Refuses the present holder as well: changing the mode takes a release first.
    if (g_grabApp) return HVT_FAILED;
    g_grabApp = app;
    g_grabMode = mode;
    return HVT_OK;
}

HvtErrorCode OVAPI OvCtlReleaseDevice(OvAppHdl* app) {
    if (!app || app->valid == 0) return HVT_INVALID_HANDLE;
    // Just the holder can release; OvAppUnlink does it for a holder that is closed.
    if (g_grabApp != app) return HVT_FAILED;
    g_grabApp = nullptr;
    g_grabMode = 0;
    return HVT_OK;
}
