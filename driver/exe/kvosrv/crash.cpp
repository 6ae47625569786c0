// The unhandled-exception filter: offers the user to save a crash dump. Its boxes are
// shown also with -quiet.
#include "srv.h"

typedef struct OvMiniDumpExceptionInfo {
    DWORD ThreadId;
    PEXCEPTION_POINTERS ExceptionPointers;
    BOOL ClientPointers;
} OvMiniDumpExceptionInfo;

// The debugging library's dump writer, declared here for the one call made to it.
typedef BOOL(WINAPI* MiniDumpWriteDumpFn)(HANDLE process, DWORD pid, HANDLE file, DWORD dumpType,
                                          OvMiniDumpExceptionInfo* exception, void* userStreams, void* callback);
static const DWORD kMiniDumpWithDataSegs = 1;

// Used only when the system cannot name its temporary folder.
static const wchar_t kFallbackDumpFolder[] = L"c:\\temp\\";

struct DumpJob {
    MiniDumpWriteDumpFn write;
    HANDLE file;
    OvMiniDumpExceptionInfo* info;
    BOOL ok;
    DWORD error;
};

// The dump is written by a thread of its own, so the debugging library never walks the
// stack it is running on.
static DWORD WINAPI WriteDumpThread(LPVOID param) {
    DumpJob* job = (DumpJob*)param;
    job->ok = job->write(GetCurrentProcess(), GetCurrentProcessId(), job->file, kMiniDumpWithDataSegs, job->info,
                         nullptr, nullptr);
    job->error = job->ok ? 0 : GetLastError();
    return 0;
}

static BOOL WriteDump(MiniDumpWriteDumpFn write, HANDLE file, OvMiniDumpExceptionInfo* info) {
    DumpJob job = {write, file, info, FALSE, 0};
    HANDLE thread = CreateThread(nullptr, 0, WriteDumpThread, &job, 0, nullptr);
    if (!thread) {
        WriteDumpThread(&job);
    } else {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    SetLastError(job.error);
    return job.ok;
}

static volatile LONG g_inFilter;

LONG WINAPI OvExceptionHandler(EXCEPTION_POINTERS* pointers) {
    // A fault while the filter itself runs is left to the system: no second prompt.
    if (InterlockedExchange(&g_inFilter, 1) != 0) return EXCEPTION_CONTINUE_SEARCH;
    OvLogWrite(L"Tarnvik exceptionHandler invoked\n");
    wchar_t szDbgHelpPath[OV_PATH_CHARS];
    OvExeFolderFile(L"DBGHELP.DLL", szDbgHelpPath, OV_PATH_CHARS);
    HMODULE dbghelp = LoadLibraryW(szDbgHelpPath);
    if (!dbghelp) dbghelp = LoadLibraryW(L"DBGHELP.DLL");

    wchar_t result[OV_PATH_CHARS + 80] = {};
    LONG handled = EXCEPTION_CONTINUE_SEARCH;
    if (!dbghelp) {
        wcscpy(result, L"DBGHELP.DLL not found");
    } else {
        MiniDumpWriteDumpFn write = (MiniDumpWriteDumpFn)GetProcAddress(dbghelp, "MiniDumpWriteDump");
        if (!write) {
            wcscpy(result, L"DBGHELP.DLL too old");
        } else {
            wchar_t szDumpPath[OV_PATH_CHARS];
            DWORD n = GetTempPathW(OV_PATH_CHARS, szDumpPath);
            if (n == 0 || n >= OV_PATH_CHARS - 12) wcscpy(szDumpPath, kFallbackDumpFolder);
            wcscat(szDumpPath, L"Tarnvik");
            wcscat(szDumpPath, L".dmp");
            int answer = MessageBoxW(nullptr,
                                     L"An unhandled exception occurred in your Tarnvik driver session, would you "
                                     L"like to save a diagnostic file?",
                                     L"Tarnvik", MB_YESNO);
            if (answer == IDYES) {
                HANDLE file = CreateFileW(szDumpPath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE) {
                    OvFormat(result, OV_PATH_CHARS + 80, L"Failed to create dump file '%s' (error %d)", szDumpPath,
                             (int)GetLastError());
                } else {
                    OvMiniDumpExceptionInfo ExInfo = {GetCurrentThreadId(), pointers, TRUE};
                    if (WriteDump(write, file, &ExInfo)) {
                        OvFormat(result, OV_PATH_CHARS + 80, L"Saved dump file to '%s'", szDumpPath);
                        handled = EXCEPTION_EXECUTE_HANDLER;
                    } else {
                        OvFormat(result, OV_PATH_CHARS + 80, L"Failed to save dump file to '%s' (error %d)",
                                 szDumpPath, (int)GetLastError());
                    }
                    CloseHandle(file);
                }
            }
        }
    }
    if (result[0]) MessageBoxW(nullptr, result, L"Tarnvik", MB_OK);
    g_inFilter = 0;
    return handled;
}
