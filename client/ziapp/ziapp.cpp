// The client input shim: loads the client library on first use, binds its result-code
// variable and every entry point by name, and forwards each call unchanged.
#include <windows.h>
#include <type_traits>
#include "ziapp.h"
#include "zicalls.h"

extern "C" {
// Calls pass through in a fixed order: load and bind the library if it is not bound, test the
// arguments, call through the pointer table, then copy the library's result code into this
// variable. Callers therefore read the shim's own copy, which stays readable after the library is
// released. The load state, the module handle, the pointer to the library's variable and the table
// change together, so a pointer is called only while the state is kLoaded. A failed load is
// retried by the next call, and ZiTerminate returns everything to the unloaded state.
int32_t HvtErrorVal = 0;
}

namespace {

enum LoadState { kNotLoaded = 0, kLoadFailed = 1, kLoaded = 2 };

// Callers compare this only with kLoaded, so kLoadFailed does not stick: it leads to another load
// attempt just as kNotLoaded does.
int g_state = kNotLoaded;
HMODULE g_library;
// Points into the library's own data, so it must be cleared whenever the library is freed.
int32_t* g_libraryError;

// Turns one row of ZI_CALLS into a typed member; the row for ZiClose becomes int32_t (OVAPI*
// p_ZiClose)(ZiHandle h).
#define ZI_POINTER(kind, ret, name, params, args, check) ret(OVAPI* p_##name) params;
struct Table {
    ZI_CALLS(ZI_POINTER)
} g_fn;
#undef ZI_POINTER

#ifdef ZIAPP_NARROW
typedef char PathChar;
#define ZI_TEXT(s) s
#define ZiGetModuleFileName GetModuleFileNameA
#define ZiLoadLibraryEx LoadLibraryExA
#define ZiGetModuleHandleEx GetModuleHandleExA
#else
typedef wchar_t PathChar;
#define ZI_TEXT(s) L##s
#define ZiGetModuleFileName GetModuleFileNameW
#define ZiLoadLibraryEx LoadLibraryExW
#define ZiGetModuleHandleEx GetModuleHandleExW
#endif

const PathChar kLibraryFile[] = ZI_TEXT("ziappdll.dll");

// The library comes from the folder of the module that carries the shim (the suite's
// folder for its own programs and plug-ins), else from the application's folder or the
// system folders; never from the current directory.
HMODULE LoadClientLibrary() {
    HMODULE self = nullptr;
    PathChar path[MAX_PATH + 16];
    // The address of this very function identifies the module that contains the shim, which may be
    // a DLL rather than the program. The reference count is left alone, so self needs no
    // FreeLibrary.
    if (ZiGetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (const PathChar*)(const void*)&LoadClientLibrary, &self)) {
        DWORD n = ZiGetModuleFileName(self, path, MAX_PATH);
        // A return value equal to MAX_PATH means that the path was cut short, and a cut path would
        // name the wrong folder.
        if (n > 0 && n < MAX_PATH) {
            DWORD slash = n;
            while (slash > 0 && path[slash - 1] != '\\' && path[slash - 1] != '/') --slash;
            // The array size counts the terminator: 12 characters plus 1 is 13, so the largest
            // slash accepted is 247 with a MAX_PATH of 260.
            if (slash > 0 && slash + sizeof(kLibraryFile) / sizeof(PathChar) <= MAX_PATH) {
                for (size_t i = 0; i < sizeof(kLibraryFile) / sizeof(PathChar); ++i) path[slash + i] = kLibraryFile[i];
                // With a full path, this flag makes Windows look for the library's own
                // dependencies in the library's folder instead of the program's. A failure here
                // falls through to the search below.
                if (HMODULE m = ZiLoadLibraryEx(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return m;
            }
        }
    }
    return ZiLoadLibraryEx(kLibraryFile, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void Unbind() {
    g_libraryError = nullptr;
    g_fn = Table{};
}

void ShimLoad() {
    HMODULE library = LoadClientLibrary();
    if (!library) {
        g_state = kLoadFailed;
        return;
    }
    // Every name is tried, also after one is missing.
    bool complete = true;
    // GetProcAddress also finds exported variables; the result is then the variable's address, not
    // a function.
    g_libraryError = (int32_t*)(void*)GetProcAddress(library, "HvtErrorVal");
    complete = complete && g_libraryError;
// The export is looked up by the row's exact spelling, and the pointer type is taken from the
// table member. The assignment comes before the test, so a missing name leaves null and only
// clears complete.
#define ZI_BIND(kind, ret, name, params, args, check)                 \
    g_fn.p_##name = (decltype(g_fn.p_##name))(void*)GetProcAddress(library, #name); \
    complete = complete && g_fn.p_##name;
    ZI_CALLS(ZI_BIND)
#undef ZI_BIND
    if (!complete) {
        // Released, so that a complete library installed later is found on the next call.
        Unbind();
        FreeLibrary(library);
        g_state = kLoadFailed;
        return;
    }
    g_library = library;
    g_state = kLoaded;
}

// What a stub returns when its check fails: 4 for a result code, else nothing or null.
template <class T>
T CheckFailed() {
    // The branch is picked at compile time, so one template serves void, pointer and integer
    // results. An int32_t gives 4 whatever its kind, so a check added to a MINUS1 row would return
    // 4, not -1.
    if constexpr (std::is_same_v<T, int32_t>) return HVT_INVALID_ARGUMENT;
    else if constexpr (!std::is_void_v<T>) return T{};
}

void CopyError() {
    if (g_libraryError) HvtErrorVal = *g_libraryError;
}

// Step 1 of every stub: the library loaded and initialised.
bool Ready() {
    // The result of ZiInitialize is dropped on purpose of the state test below: a library that
    // loads but reports an initialisation error still receives the call and can report its own
    // result.
    if (g_state != kLoaded) ZiInitialize();
    return g_state == kLoaded;
}

}  // namespace

extern "C" {

int32_t OVAPI ZiInitialize(void) {
    // Only loading is skipped when the library is already bound; the library's own ZiInitialize
    // runs on every call.
    if (g_state != kLoaded) ShimLoad();
    if (g_state != kLoaded) return HVT_LIBRARY_MISSING;
    int32_t result = g_fn.p_ZiInitialize();
    CopyError();
    return result;
}

void OVAPI ZiTerminate(void) {
    // Terminating while unloaded first loads and initialises the library, so that its own
    // ZiTerminate can supply the result code.
    if (g_state != kLoaded) ZiInitialize();
    if (g_state != kLoaded) {
        HvtErrorVal = HVT_LIBRARY_MISSING;
        return;
    }
    g_fn.p_ZiTerminate();
    // The code must be copied before FreeLibrary, because g_libraryError points into the module
    // that is about to go.
    CopyError();
    FreeLibrary(g_library);
    g_library = nullptr;
    Unbind();
    g_state = kNotLoaded;
}

HICON OVAPI ZiGetCompanyIcon(void) {
    // Loads without initialising, unlike Ready, and leaves HvtErrorVal as it was.
    if (g_state != kLoaded) ShimLoad();
    if (g_state != kLoaded) return nullptr;
    return g_fn.p_ZiGetCompanyIcon();
}

int32_t OVAPI ZiGetCompanyLogoFileName(char* path, int32_t* length) {
    if (g_state != kLoaded) ShimLoad();
    if (g_state != kLoaded) return HVT_LIBRARY_MISSING;
    // Tested after the load, so a missing library gives 16 even when the arguments are bad as
    // well.
    if (!(path && length && *length > 0)) return HVT_INVALID_ARGUMENT;
    int32_t result = g_fn.p_ZiGetCompanyLogoFileName(path, length);
    CopyError();
    return result;
}

// The variable argument list requires __cdecl. The arguments are ignored, and 0 means only that
// the library is bound, not that its initialisation succeeded.
int32_t __cdecl ZiEnsureLoaded(void*, int32_t, ...) { return Ready() ? 0 : HVT_LIBRARY_MISSING; }

#ifdef ZIAPP_NARROW
int32_t OVAPI ZiSyncPacketOperation(int32_t, int32_t, int32_t operation) { return operation; }
int32_t OVAPI ZiSyncPacketItem(int32_t, int32_t, int32_t, int32_t item) { return item; }
#endif

// The forwarding stubs.
#define ZI_MISSING_CODE(ret) return HVT_LIBRARY_MISSING;
#define ZI_MISSING_MINUS1(ret) \
    HvtErrorVal = HVT_LIBRARY_MISSING; \
    return -1;
#define ZI_MISSING_NULLH(ret) \
    HvtErrorVal = HVT_LIBRARY_MISSING; \
    return nullptr;
#define ZI_MISSING_NOTHING(ret) return;
#define ZI_MISSING_ZERO(ret) return 0;
#define ZI_MISSING_TEXT(ret) return nullptr;
#define ZI_MISSING_OWN(ret)

// The result is held in a local so that the error code can be copied after the call and before the
// return.
#define ZI_STUB_CODE(ret, name, args) \
    ret result = g_fn.p_##name args;  \
    CopyError();                      \
    return result;
#define ZI_STUB_MINUS1 ZI_STUB_CODE
#define ZI_STUB_NULLH ZI_STUB_CODE
#define ZI_STUB_ZERO ZI_STUB_CODE
#define ZI_STUB_NOTHING(ret, name, args) \
    g_fn.p_##name args;               \
    CopyError();
// No CopyError here, so asking for the text of an error does not replace the error being
// described.
#define ZI_STUB_TEXT(ret, name, args) return g_fn.p_##name args;

#define ZI_CHECK_FAILED(ret) return CheckFailed<ret>();

// The order decides which error wins: ZiSyncGetFilter with filter 4 returns 16 if the library is
// missing, otherwise 4 without reaching the library. The check sees the parameters by the names
// given in the row.
#define ZI_DEFINE_FORWARD(kind, ret, name, params, args, check) \
    ret OVAPI name params {                                     \
        if (!Ready()) {                                         \
            ZI_MISSING_##kind(ret)                              \
        }                                                       \
        if (!(check)) {                                         \
            ZI_CHECK_FAILED(ret)                                \
        }                                                       \
        ZI_STUB_##kind(ret, name, args)                         \
    }
// Pastes the kind onto ZI_DEFINE_ to choose a generator. OWN rows expand to nothing here, yet they
// still get a table member and a binding.
#define ZI_DEFINE(kind, ret, name, params, args, check) ZI_DEFINE_##kind(kind, ret, name, params, args, check)
#define ZI_DEFINE_CODE ZI_DEFINE_FORWARD
#define ZI_DEFINE_MINUS1 ZI_DEFINE_FORWARD
#define ZI_DEFINE_NULLH ZI_DEFINE_FORWARD
#define ZI_DEFINE_NOTHING ZI_DEFINE_FORWARD
#define ZI_DEFINE_ZERO ZI_DEFINE_FORWARD
#define ZI_DEFINE_TEXT ZI_DEFINE_FORWARD
#define ZI_DEFINE_OWN(kind, ret, name, params, args, check)

ZI_CALLS(ZI_DEFINE)

}  // extern "C"
