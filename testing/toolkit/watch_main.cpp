// tvwatch pid button [ms]
// Presses the named button in every message box or dialog of the process until the
// process ends or the time (default 30000 ms) runs out; prints each dialog it closed.
#include "tvtest.h"
#include <cstdio>
#include <cwchar>
#include <shellapi.h>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc < 3) { fprintf(stderr, "usage: tvwatch pid button [ms]\n"); return 2; }
    DWORD pid = wcstoul(argv[1], nullptr, 10);
    DWORD ms = argc > 3 ? wcstoul(argv[3], nullptr, 10) : 30000;
    HANDLE proc = OpenProcess(SYNCHRONIZE, FALSE, pid);
    DWORD start = GetTickCount();
    int closed = 0;
    while (GetTickCount() - start < ms) {
        std::vector<tvt::DialogInfo> seen;
        closed += tvt::PressDialogButton(pid, argv[2], &seen);
        for (const auto& d : seen) wprintf(L"closed \"%ls\": %ls\n", d.title.c_str(), d.text.c_str());
        fflush(stdout);
        if (proc && WaitForSingleObject(proc, 100) == WAIT_OBJECT_0) break;
        if (!proc) Sleep(100);
    }
    if (proc) CloseHandle(proc);
    return closed > 0 ? 0 : 1;
}
