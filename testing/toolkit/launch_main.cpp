// tvlaunch [-t ms] program [arguments...]
// Runs the program and prints its full 32-bit exit code as "exit 0xXXXXXXXX (signed)".
// Exits with 0 when the program ended, 2 on a usage error, 3 when it could not start,
// 4 when it was killed after the time-out.
#include "tvtest.h"
#include <cstdio>
#include <cwchar>
#include <shellapi.h>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    int i = 1;
    DWORD timeout = 60000;
    if (i + 1 < argc && wcscmp(argv[i], L"-t") == 0) { timeout = wcstoul(argv[i + 1], nullptr, 10); i += 2; }
    if (i >= argc) { fprintf(stderr, "usage: tvlaunch [-t ms] program [arguments...]\n"); return 2; }
    std::wstring cmd;
    for (int j = i; j < argc; ++j) { if (!cmd.empty()) cmd += L" "; cmd += tvt::Quote(argv[j]); }
    tvt::Process p;
    if (!p.Start(cmd)) { fprintf(stderr, "tvlaunch: cannot start (error %lu)\n", GetLastError()); return 3; }
    DWORD code = 0;
    if (!p.Wait(timeout, &code)) { p.Kill(); fprintf(stderr, "tvlaunch: time-out, killed\n"); return 4; }
    printf("exit 0x%08lX (%ld)\n", code, static_cast<long>(code));
    fflush(stdout);
    return 0;
}
