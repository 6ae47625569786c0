/*
 * Answers what the RPC listener needs to choose its endpoint: the number of the current session,
 * and whether the suite's RPC service is installed, running or can be started. ChooseEndpoint asks
 * for the session first and tries the service only when that is not negative. The service checks
 * open their own handles through one helper, which closes them on every path, and nothing is kept
 * between calls. Failures come back as 0 or -1, and many are also appended to a debug log whose
 * path is read from the registry.
 */
#include "vwmservice.h"
#include <windows.h>
#include <stdarg.h>
#include <stdio.h>
#include <strsafe.h>
#include <stdint.h>

namespace vwm {

const wchar_t kRpcServiceName[] = L"Vln3DCtlrRPCService";

namespace {

const wchar_t kSettingsKey[] = L"software\\Marovin\\Tarnvik";
const wchar_t kDebugLogSetting[] = L"VwmDebugLog";
const wchar_t kDefaultDebugLog[] = L"C:\\Program Files\\Marovin\\Marovin Tarnvik\\tarnvik.log";

// The library that answers the session query, found through its installation folder.
const wchar_t kSessionKey[] = L"SOFTWARE\\Citrix\\Install";
// Appended without a separator, so the folder in the registry has to end with a backslash.
const wchar_t kSessionLibrary[] = L"System32\\wfapi.dll";
const DWORD kLocationBytes = 520;
const int kSessionIdClass = 4;

typedef BOOL(WINAPI* QuerySessionFn)(HANDLE server, DWORD session, int infoClass, LPWSTR* buffer, DWORD* bytes);
typedef void(WINAPI* FreeMemoryFn)(PVOID memory);

void DebugLogPath(wchar_t* path, DWORD chars) {
    // The default goes in first, so each failure below leaves a usable path.
    StringCchCopyW(path, chars, kDefaultDebugLog);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
    wchar_t value[MAX_PATH + 1] = {};
    // One element is held back for the terminator set below, since registry strings need not be
    // terminated. A longer value fails with ERROR_MORE_DATA and the default stays.
    DWORD type = 0, bytes = MAX_PATH * sizeof(wchar_t);
    LONG r = RegQueryValueExW(key, kDebugLogSetting, nullptr, &type, (BYTE*)value, &bytes);
    RegCloseKey(key);
    value[MAX_PATH] = 0;
    if (r == ERROR_SUCCESS && type == REG_SZ && value[0]) StringCchCopyW(path, chars, value);
}

// The two service handles of one check, closed together.
struct Service {
    SC_HANDLE scm = nullptr, service = nullptr;
    // Also closes the manager when only the service failed to open. A copy of this object would
    // close the same handles twice.
    ~Service() {
        if (service) CloseServiceHandle(service);
        if (scm) CloseServiceHandle(scm);
    }
    // Opens both; a failure writes the caller's texts with the error code.
    bool Open(DWORD scmAccess, DWORD serviceAccess, const char* scmText, const char* serviceText) {
        scm = OpenSCManagerW(nullptr, nullptr, scmAccess);
        if (!scm) {
            // The error code is taken as an argument, before DebugLog makes calls of its own that
            // could replace it.
            DebugLog(scmText, (unsigned)GetLastError());
            return false;
        }
        service = OpenServiceW(scm, kRpcServiceName, serviceAccess);
        if (!service) {
            DebugLog(serviceText, (unsigned)GetLastError());
            return false;
        }
        return true;
    }
};

}  // namespace

void DebugLog(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut, but still terminated.
    StringCchVPrintfA(text, sizeof text, format, args);
    va_end(args);
    wchar_t path[MAX_PATH + 1];
    // Looked up for each message, so a changed setting applies from the next one.
    DebugLogPath(path, MAX_PATH + 1);
    FILE* file = _wfopen(path, L"at");
    // A log that cannot be opened loses the message silently; callers are not told.
    if (!file) return;
    fputs(text, file);
    fclose(file);
}

namespace {

// The service's status through read access; false after a failure, written to the debug
// log with the caller's texts (a failed query only when queryText is given).
bool ReadStatus(const char* scmText, const char* serviceText, const char* queryText, SERVICE_STATUS* status) {
    Service s;
    if (!s.Open(GENERIC_READ, READ_CONTROL | SERVICE_QUERY_STATUS, scmText, serviceText)) return false;
    if (QueryServiceStatus(s.service, status)) return true;
    if (queryText) DebugLog(queryText, (unsigned)GetLastError());
    return false;
}

}  // namespace

// Returns 1 only if the status could be read, so a service that exists but denies access counts as
// not installed. The failed query itself is not logged.
int IsServiceInstalled() {
    SERVICE_STATUS status = {};
    return ReadStatus("IsServiceInstalled: Error (0x%x) opening SCM\n", "IsServiceInstalled: Error 0x%x opening service\n",
                      nullptr, &status);
}

int IsServiceRunning() {
    SERVICE_STATUS status = {};
    bool read = ReadStatus("IsServiceRunning: Error (0x%x) opening SCM\n", "IsServiceRunning: Error 0x%x opening service\n",
                           "IsServiceRunning: Error 0x%x from QueryServiceStatus\n", &status);
    // A service that is still starting counts as not running.
    return read && status.dwCurrentState == SERVICE_RUNNING ? 1 : 0;
}

int StartNTService() {
    Service s;
    if (!s.Open(SC_MANAGER_CONNECT, STANDARD_RIGHTS_REQUIRED | SERVICE_START | SERVICE_QUERY_STATUS,
                "StartNTService: Error (0x%x) opening SCM\n", "StartNTService: Error 0x%x opening service\n"))
        return 0;
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(s.service, &status)) {
        DebugLog("StartNTService: Error 0x%x from QueryServiceStatus\n", (unsigned)GetLastError());
        return 0;
    }
    // Already running is success, with no start and no wait.
    if (status.dwCurrentState == SERVICE_RUNNING) return 1;
    if (!StartServiceW(s.service, 0, nullptr)) {
        DebugLog("StartNTService: Error starting service: 0x%x\n", (unsigned)GetLastError());
        return 0;
    }
    // StartServiceW can return before the service is ready. The state is not read again, so 1
    // means that the start was accepted, not that the service is up.
    Sleep(500);
    return 1;
}

int QuerySessionNumber() {
    // The folder, at most kLocationBytes long, always terminated, with room for the name.
    wchar_t path[kLocationBytes / sizeof(wchar_t) + 32] = {};
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return -1;
    DWORD type = 0, bytes = kLocationBytes;
    LONG r = RegQueryValueExW(key, L"Location", nullptr, &type, (BYTE*)path, &bytes);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return -1;
    // `bytes` is at most 520, so the index is at most 260 of 292 elements, and the library name
    // still fits behind it.
    path[bytes / sizeof(wchar_t)] = 0;
    if (FAILED(StringCchCatW(path, sizeof path / sizeof path[0], kSessionLibrary))) return -1;
    HMODULE library = LoadLibraryW(path);
    if (!library) return -1;
    QuerySessionFn query = (QuerySessionFn)(void*)GetProcAddress(library, "WFQuerySessionInformationW");
    FreeMemoryFn release = (FreeMemoryFn)(void*)GetProcAddress(library, "WFFreeMemory");
    int session = -1;
    if (query) {
        LPWSTR buffer = nullptr;
        DWORD size = 0;
        // Two bytes are needed, as the number is read as an unsigned 16-bit value. It therefore
        // lies in 0..65535 and cannot be mistaken for the failure value -1.
        if (query(nullptr, (DWORD)-1, kSessionIdClass, &buffer, &size) && buffer && size >= sizeof(uint16_t)) {
            uint16_t id;
            memcpy(&id, buffer, sizeof id);
            session = id;
        } else {
            DebugLog("WFQuerySessionInformation failed\n");
        }
        // The buffer belongs to the library and goes back through its own function, which must
        // happen before the library is unloaded.
        if (buffer && release) release(buffer);
    }
    FreeLibrary(library);
    return session;
}

}  // namespace vwm
