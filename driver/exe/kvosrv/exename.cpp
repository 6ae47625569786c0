// Executable names of application processes (through the suite's finder library),
// the administrator test and the list of ports that device discovery tries.
#include "srv.h"

// Works out which program owns a window, whether the user is an administrator, and which ports can
// be tried. The finder library is loaded on the first name lookup, and its handle and entry are
// kept in statics until OvFreeExeNameFinder. OvFillRequestExeName goes from window to process to
// name, falling back on the name the caller supplied. OvListPorts fills g_portList for device
// discovery to read up to the returned count.
typedef uint32_t(OVAPI* OvFindExeNameFn)(uint32_t pid, wchar_t* buffer);

static bool g_finderTried;
static HMODULE g_finder;
static OvFindExeNameFn g_findExeName;
// Room for "USB" plus two names for each of 12 ports, 25 in all.
const wchar_t* g_portList[25];

void OvUpperCaseW(wchar_t* text) {
    if (!text) return;
    // CharUpperW accepts a single character in place of a pointer when the high part is zero, and
    // returns the converted character the same way.
    for (wchar_t* p = text; *p; ++p)
        if (IsCharAlphaW(*p)) *p = (wchar_t)(uintptr_t)CharUpperW((LPWSTR)(uintptr_t)*p);
}

static void LoadFinder() {
    // Set before the attempt, so a failed load is not repeated at every lookup.
    g_finderTried = true;
    HMODULE psapi = LoadLibraryW(L"psapi.dll");
    bool nt = psapi != nullptr;
    if (psapi) FreeLibrary(psapi);
    const wchar_t* name = nt ? L"ovfenNT.dll" : L"ovfen95.dll";
    wchar_t path[OV_PATH_CHARS];
    OvExeFolderFile(name, path, OV_PATH_CHARS);
    g_finder = LoadLibraryW(path);
    if (!g_finder) {
        OvLogId(nt ? 186 : 188);
        return;
    }
    g_findExeName = (OvFindExeNameFn)GetProcAddress(g_finder, "OvFindExeName");
    if (!g_findExeName) {
        OvLogId(nt ? 185 : 189);
        FreeLibrary(g_finder);
        g_finder = nullptr;
        return;
    }
    OvLogId(nt ? 187 : 190);
}

// The buffer must hold OV_PATH_CHARS characters, because its last element is always written once a
// finder is present.
uint32_t OvFindExeNameOfPid(uint32_t pid, wchar_t* buffer) {
    if (!g_finderTried) LoadFinder();
    if (!g_findExeName || !buffer) return HVT_FAILED;
    buffer[0] = 0;
    uint32_t result = g_findExeName(pid, buffer);
    buffer[OV_PATH_CHARS - 1] = 0;
    return result == 0 ? HVT_OK : HVT_FAILED;
}

static void ToAnsi(const wchar_t* text, char* out, int bytes) {
    out[0] = 0;
    if (text && *text) WideCharToMultiByte(CP_ACP, 0, text, -1, out, bytes, nullptr, nullptr);
    // A conversion that runs out of room may leave the output without a terminator.
    out[bytes - 1] = 0;
}

uint32_t OvFillRequestExeName(OvOpenRequest* request, const wchar_t* name) {
    if (!request || !IsWindow(request->hWnd)) return HVT_INVALID_ARGUMENT;
    DWORD pid = 0;
    GetWindowThreadProcessId(request->hWnd, &pid);
    request->pid = pid;
    wchar_t tmpExeName[OV_PATH_CHARS];
    if (OvFindExeNameOfPid(pid, tmpExeName) != HVT_OK) {
        ToAnsi(name, request->exeName, OV_EXE_NAME_BYTES);
        return HVT_OK;
    }
    ToAnsi(tmpExeName, request->exeName, OV_EXE_NAME_BYTES);
    // Upper-cased only after the copy above, so exeName keeps the finder's spelling. Java programs
    // share the launcher's name, so a supplied name takes its place.
    OvUpperCaseW(tmpExeName);
    if ((wcscmp(tmpExeName, L"JAVA.EXE") == 0 || wcscmp(tmpExeName, L"JAVAW.EXE") == 0) && name && *name)
        ToAnsi(name, request->exeName, OV_EXE_NAME_BYTES);
    return HVT_OK;
}

// g_finderTried stays set, so later lookups fail instead of loading the library again.
void OvFreeExeNameFinder() {
    if (g_finder) FreeLibrary(g_finder);
    g_finder = nullptr;
    g_findExeName = nullptr;
}

// Membership of the local Administrators group, as the calling thread's effective token
// (its impersonation token, else the process's) has it enabled.
uint32_t OvIsUserAdmin() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &admins))
        return 0;
    BOOL member = FALSE;
    // A failed check counts as not being an administrator.
    if (!CheckTokenMembership(nullptr, admins, &member)) member = FALSE;
    FreeSid(admins);
    return member ? 1 : 0;
}

int OvListPorts() {
    // Static because g_portList keeps pointers into it; the next call overwrites the names.
    static wchar_t names[25][8];
    int count = 0;
    g_portList[count++] = L"USB";
    for (int n = 1; n <= 12; ++n) {
        // The device namespace form also reaches COM10 to COM12.
        wchar_t com[16];
        OvFormat(com, 16, L"\\\\.\\COM%d", n);
        // Opened without sharing and closed at once; a port that another program holds is left
        // out. With only COM3 free the list is USB, HID3, COM3 and the count is 3.
        HANDLE h = CreateFileW(com, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        CloseHandle(h);
        OvFormat(names[count], 8, L"HID%d", n);
        g_portList[count] = names[count];
        ++count;
        OvFormat(names[count], 8, L"COM%d", n);
        g_portList[count] = names[count];
        ++count;
    }
    return count;
}
