// Stand-in of the suite's executable-name finder: the file name (without folder) of a
// process's executable.
#include <windows.h>
#include <stdint.h>
#include "hvtcall.h"

extern "C" uint32_t OVAPI OvFindExeName(uint32_t pid, wchar_t* buffer) {
    if (!buffer) return 1;
    buffer[0] = 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return 1;
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok) return 1;
    const wchar_t* name = wcsrchr(path, L'\\');
    name = name ? name + 1 : path;
    lstrcpynW(buffer, name, 260);
    return 0;
}
