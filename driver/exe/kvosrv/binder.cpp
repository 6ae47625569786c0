// The one binder of the three layer kinds: a library is loaded and the entry points of
// its kind are resolved by name, in the order of the kind's list, into the slots of the
// layer's record.
#include "srv.h"

static const char* const kDevNames[] = {OV_DEV_ENTRY_POINT_LIST(OV_ENTRY_POINT_NAME)};
static const char* const kTransNames[] = {OV_TRANS_ENTRY_POINT_LIST(OV_ENTRY_POINT_NAME)};
static const char* const kUiNames[] = {OV_UI_ENTRY_POINT_LIST(OV_ENTRY_POINT_NAME)};

const OvLayerKind kOvDevLayer = {kDevNames, OV_DEV_ENTRY_POINTS, 155};
const OvLayerKind kOvTransLayer = {kTransNames, OV_TRANS_ENTRY_POINTS, 38};
const OvLayerKind kOvUiLayer = {kUiNames, OV_UI_ENTRY_POINTS, 161};

const wchar_t* OvFileNameOf(const wchar_t* path) {
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

OvBindResult OvBindLayer(const wchar_t* path, const OvLayerKind& kind, HMODULE* module, FARPROC* slots,
                         DWORD* loadError) {
    *module = LoadLibraryW(path);
    if (!*module) {
        if (loadError) *loadError = GetLastError();
        return OV_BIND_NOT_LOADED;
    }
    for (int i = 0; i < kind.count; ++i) {
        slots[i] = GetProcAddress(*module, kind.entryPoints[i]);
        if (!slots[i]) {
            wchar_t name[64];
            MultiByteToWideChar(CP_ACP, 0, kind.entryPoints[i], -1, name, 64);
            OvLogId(kind.missingText, name, OvFileNameOf(path));
            FreeLibrary(*module);
            *module = nullptr;
            return OV_BIND_ENTRY_MISSING;
        }
    }
    return OV_BIND_BOUND;
}
