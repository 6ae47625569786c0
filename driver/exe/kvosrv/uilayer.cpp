// Binding the UI layer from the OvUi folder.
#include "srv.h"

// Holds the one active UI layer in g_ui and routes calls to it. OvUiLayerScan tries the DLLs of
// the folder until one both binds and initialises; the others are unloaded again. Shutdown has two
// steps: OvUiLayerEnd ends the layer but leaves its DLL loaded, and OvUiLayerTerm unloads it
// later.
OvUiTable g_ui;

static bool OvUiLayerBind(const wchar_t* path, OvUiTable* table) {
    memset(table, 0, sizeof *table);
    OvLogId(159, path);
    DWORD error = 0;
    switch (OvBindLayer(path, kOvUiLayer, &table->module, (FARPROC*)&table->OvUiGetInfo, &error)) {
    case OV_BIND_NOT_LOADED:
        OvLogId(160, OvFileNameOf(path), (unsigned)error);
        return false;
    case OV_BIND_ENTRY_MISSING:
        memset(table, 0, sizeof *table);
        return false;
    case OV_BIND_BOUND:
        break;
    }
    table->OvUiGetInfo(table->name);
    table->name[OV_UI_NAME_CHARS - 1] = 0;
    return true;
}

int OvUiLayerScan() {
    OvDriverVersion version;
    OvBuildVersion(&version);
    uint32_t initData = 0;
    std::wstring folder = OvLayerFolder(L"OvUi");
    bool found = false;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((folder + L"\\*.dll").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::wstring path = folder + L"\\" + fd.cFileName;
            // OvUiInit is called only after a successful bind, as a failed one leaves no usable
            // entry points.
            if (OvUiLayerBind(path.c_str(), &g_ui) && g_ui.OvUiInit(&g_ctlFnTable, &version, &g_cmdLine, &initData) == HVT_OK) {
                found = true;
            } else {
                if (g_ui.module) FreeLibrary(g_ui.module);
                memset(&g_ui, 0, sizeof g_ui);
            }
        } while (!found && FindNextFileW(find, &fd));
        FindClose(find);
    }
    if (!found) {
        OvLocaleBox(6);
        OvLogId(68);
        return -13;
    }
    OvLogId(67, g_ui.name);
    return 0;
}

void OvUiLayerEnd() {
    if (g_ui.OvUiTerm) g_ui.OvUiTerm();
    HMODULE module = g_ui.module;
    memset(&g_ui, 0, sizeof g_ui);
    // Keeps the DLL loaded because the shutdown message may arrive inside one of its own modal
    // loops, whose code still has to return. With the entries cleared, OvUiLayerTerm does not call
    // OvUiTerm again.
    g_ui.module = module;
    OvLogId(69);
}

void OvUiLayerTerm() {
    if (g_ui.OvUiTerm) g_ui.OvUiTerm();
    if (g_ui.module) {
        FreeLibrary(g_ui.module);
        memset(&g_ui, 0, sizeof g_ui);
    }
    OvLogId(69);
}

void OvUiSetModeIfBound(int32_t mode) {
    // The entry is null before a bind and after OvUiLayerEnd, so a late request is ignored.
    if (g_ui.OvUiSetMode) g_ui.OvUiSetMode(mode);
}
