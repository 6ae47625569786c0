// A stand-in of the system's debugging library for the crash-dump test, installed as
// DBGHELP.DLL beside the server (which looks there first). Its MiniDumpWriteDump writes
// a small record of the exception instead of a full dump: "MDMP", the exception code
// and the faulting thread id. Ini section "DBGHELP": result (1).
#include "fakecommon.h"

static HMODULE g_module;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

struct ExceptionInfo {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};

extern "C" BOOL WINAPI MiniDumpWriteDump(HANDLE process, DWORD pid, HANDLE file, DWORD type, ExceptionInfo* info,
                                         void* userStreams, void* callback) {
    std::wstring name = fake::ModuleName(g_module);
    DWORD code = info && info->ExceptionPointers ? info->ExceptionPointers->ExceptionRecord->ExceptionCode : 0;
    fake::Record(name, fake::Format(L"MiniDumpWriteDump pid=%s type=%u code=0x%x client=%d",
                                    pid == GetCurrentProcessId() ? L"self" : L"other", type, code,
                                    info ? info->ClientPointers : -1));
    if (!fake::ConfigInt(name, L"result", 1)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD record[3] = {0x504D444D, code, info ? info->ThreadId : 0};  // "MDMP"
    DWORD written = 0;
    return WriteFile(file, record, sizeof record, &written, nullptr);
}
