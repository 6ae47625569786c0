// vwmrpcprobe.exe: a client of the driver's RPC interface in a process of its own.
//   vwmrpcprobe <result file> <call>... writes one line per call:
//     ids               -> "ids <motion> <press> <release> <command>"
//     window            -> "window <class name of the window>"
//     motion            -> "motion <six values>"
//     post:<w>:<l>      -> "post" (w in hex, l decimal)
//   A failed call writes "error <code>". The exit code is 0 when every call succeeded.
#include <windows.h>
#include <stdio.h>
#include <string>
#include "vwmrpcclient.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 1;
    FILE* out = _wfopen(argv[1], L"w");
    if (!out) return 1;
    void* binding = nullptr;
    unsigned long bound = VwmRpcBind(nullptr, &binding);
    if (bound) fprintf(out, "bind error %lu\n", bound);
    bool ok = bound == 0;
    for (int i = 2; i < argc; ++i) {
        std::wstring call = argv[i];
        unsigned long code = 0;
        if (call == L"ids") {
            VwmRpcMessageIds ids;
            code = VwmRpcGetMessageIds(binding, &ids);
            if (!code) fprintf(out, "ids %u %u %u %u\n", ids.motion, ids.press, ids.release, ids.command);
        } else if (call == L"window") {
            HWND window = nullptr;
            code = VwmRpcGetDriverWindow(binding, &window);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (!code) fprintf(out, "window %ls\n", name);
        } else if (call == L"motion") {
            int16_t m[6];
            code = VwmRpcGetMotion(binding, m);
            if (!code) fprintf(out, "motion %d %d %d %d %d %d\n", m[0], m[1], m[2], m[3], m[4], m[5]);
        } else if (call.compare(0, 5, L"post:") == 0) {
            unsigned w = 0;
            int l = 0;
            swscanf(call.c_str() + 5, L"%x:%d", &w, &l);
            code = VwmRpcPostToDriver(binding, w, l);
            if (!code) fprintf(out, "post\n");
        }
        if (code) fprintf(out, "error %lu\n", code);
        ok = ok && code == 0;
    }
    VwmRpcUnbind(&binding);
    fclose(out);
    return ok ? 0 : 3;
}
