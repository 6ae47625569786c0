// Loading the transports from the OvTrans folder: at most ten, one per protocol id,
// filtered by -protocol.
#include "srv.h"
#include <stdlib.h>

// Loads the transport DLLs and keeps the accepted ones packed at the front of g_trans, where
// g_transCount is both their number and the next free slot. OvTransLayerScan allocates the table
// and hands each DLL to OvTransLayerBind, which rejects duplicates, filtered protocols and failed
// initialisations. A wait handle returned by a transport joins the shared g_waitHdls, and
// g_transWaitIndex leads from it back to the record. OvTransLayerTerm ends the transports and
// frees the table.
OvTransRecord* g_trans;
int g_transCount;
int g_transWaitIndex[OV_MAX_TRANSPORTS];

static const wchar_t kTransClass[] = L"Hovanta Transport Class";
static HWND g_transWindow;

static LRESULT CALLBACK OvTransWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

static void OvTransWindowCreate() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OvTransWindowProc;
    wc.hInstance = g_instance;
    wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = kTransClass;
    // Runs once for every DLL; from the second time on registration fails because the class
    // exists, and the window is created from the first registration.
    RegisterClassW(&wc);
    g_transWindow = CreateWindowExW(0, kTransClass, g_title, WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                                    g_instance, nullptr);
}

static void OvTransWindowDestroy() {
    if (g_transWindow) DestroyWindow(g_transWindow);
    g_transWindow = nullptr;
}

// Clears a record for reuse and keeps its description buffer.
static void ClearRecord(OvTransRecord* r) {
    // The buffer is allocated once per slot by the scan; clearing the pointer with the rest would
    // leak it and leave the next DLL nowhere to write its description.
    wchar_t* description = r->description;
    memset(r, 0, sizeof *r);
    r->description = description;
    if (description) description[0] = 0;
}

static bool ProtocolAllowed(uint32_t protocol) {
    if (g_opt.protocolCount == 0) return true;
    for (int i = 0; i < g_opt.protocolCount; ++i)
        if ((uint32_t)g_opt.protocolList[i] == protocol) return true;
    return false;
}

static void OvTransLayerBind(const wchar_t* path) {
    OvLogId(142, path);
    const wchar_t* file = OvFileNameOf(path);
    // Checked before the slot is addressed, since a full table has no record at this index.
    if (g_transCount >= OV_MAX_TRANSPORTS) {
        OvLogId(36, file);
        return;
    }
    OvTransRecord* r = &g_trans[g_transCount];
    ClearRecord(r);
    switch (OvBindLayer(path, kOvTransLayer, &r->module, (FARPROC*)&r->OvTransInit, nullptr)) {
    case OV_BIND_NOT_LOADED:
        OvLocaleBox(3, file);
        OvLogId(37, file);
        return;
    case OV_BIND_ENTRY_MISSING:
        ClearRecord(r);
        return;
    case OV_BIND_BOUND:
        break;
    }
    r->protocol = 0;
    r->transClass = 0;
    r->eventMask = 0;
    r->OvTransGetInfo(r);
    // The DLL filled this buffer itself, so the end is forced before the text is logged.
    r->description[OV_TRANS_DESCRIPTION_CHARS - 1] = 0;
    // The first DLL found for a protocol id wins; a later one is unloaded before its OvTransInit
    // is ever called.
    for (int i = 0; i < g_transCount; ++i) {
        if (g_trans[i].protocol == r->protocol) {
            OvLogId(39, file, r->protocol);
            FreeLibrary(r->module);
            ClearRecord(r);
            return;
        }
    }
    if (!ProtocolAllowed(r->protocol)) {
        OvLogId(40, file);
        FreeLibrary(r->module);
        ClearRecord(r);
        return;
    }
    OvDriverVersion version;
    OvBuildVersion(&version);
    // The record already counts while OvTransInit runs and is taken back if that fails, so the
    // slot can serve the next DLL.
    ++g_transCount;
    uint32_t initData = 0, retValue = 0;
    HANDLE handle = r->OvTransInit(&g_ctlFnTable, &version, &g_cmdLine, &initData, &retValue);
    // Success is decided by retValue alone; a null or invalid handle just means that there is
    // nothing to wait on.
    if (retValue != 0) {
        --g_transCount;
        OvLogId(44, file);
        FreeLibrary(r->module);
        ClearRecord(r);
        return;
    }
    OvLogId(46, file);
    OvLogId(41, r->description);
    OvLogId(42, r->protocol);
    OvLogId(43, r->eventMask);
    if (handle && handle != INVALID_HANDLE_VALUE && g_numWaitHdls < OV_MAX_WAIT_HANDLES) {
        g_waitHdls[g_numWaitHdls++] = handle;
        // Holds the record's index, not the wait slot: if only the third transport returns a
        // handle, entry 0 becomes 3 - 1 = 2.
        g_transWaitIndex[g_numTransHdls++] = g_transCount - 1;
    }
}

// Returns 0 or -6. Every failure path also ends the device layer, so that layer must be up before
// this call.
int OvTransLayerScan() {
    g_transCount = 0;
    g_trans = (OvTransRecord*)calloc(OV_MAX_TRANSPORTS, sizeof(OvTransRecord));
    if (!g_trans) {
        OvDevLayerTerm();
        OvLogId(26);
        return -6;
    }
    for (int i = 0; i < OV_MAX_TRANSPORTS; ++i) {
        g_trans[i].description = (wchar_t*)calloc(OV_TRANS_DESCRIPTION_CHARS, sizeof(wchar_t));
        if (!g_trans[i].description) {
            // The table came zeroed from calloc, so the descriptions not yet allocated are null
            // and freeing them does nothing.
            OvDevLayerTerm();
            OvTransLayerTerm();
            OvLogId(26);
            return -6;
        }
    }
    std::wstring folder = OvLayerFolder(L"OvTrans");
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"\\*.dll").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            OvTransWindowCreate();
            OvTransLayerBind((folder + L"\\" + fd.cFileName).c_str());
            OvTransWindowDestroy();
        } while (FindNextFileW(find, &fd));
        FindClose(find);
    }
    if (g_transCount == 0) {
        OvDevLayerTerm();
        OvTransLayerTerm();
        OvLocaleBox(5);
        OvLogId(26);
        return -6;
    }
    return 0;
}

void OvTransLayerTerm() {
    if (g_trans) {
        // Only counted records are ended, each before its library is unloaded, whereas the
        // description buffers below exist for all slots. A repeated call finds g_trans null and
        // just logs.
        for (int i = 0; i < g_transCount; ++i) {
            if (g_trans[i].OvTransTerm) g_trans[i].OvTransTerm();
            if (g_trans[i].module) FreeLibrary(g_trans[i].module);
        }
        g_transCount = 0;
        for (int i = 0; i < OV_MAX_TRANSPORTS; ++i) free(g_trans[i].description);
        free(g_trans);
        g_trans = nullptr;
    }
    OvLogId(48);
}
