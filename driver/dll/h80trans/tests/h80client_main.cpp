// h80client.exe: a client of the shared-memory protocol in a process of its own.
//   h80client read <result file> <entries> : opens a connection, writes one line per ring
//       entry it receives ("entry <kind> <tx> <ty> <tz> <rx> <ry> <rz>", button events with
//       " buttons <hex>" after it) and closes after
//       <entries> entries (or 20 s); with 0 entries, after the first zero event.
//   h80client grab <result file> <entries> : the same, after taking the device exclusively.
//   h80client flood <result file> <count> : sends <count> malformed requests and writes
//       one line per result ("result <code>").
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "h80client.h"

using namespace h80test;

static FILE* g_out;

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

static int Read(int wanted, bool grab) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"H80ClientWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"h80client", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                              wc.hInstance, nullptr);
    Client client;
    if (!hwnd || !client.Connect()) {
        fprintf(g_out, "no driver\n");
        return 2;
    }
    Request version;
    version.U32(1).U32(0);
    Reply v = client.Send(MMapCheckVersion, version);
    fprintf(g_out, "version %d %d\n", v.code, (int32_t)v.U32(0));
    Reply open = client.Send(MMapZiOpen, OpenRequest("h80client.exe", hwnd, 1));
    uint32_t hdl = open.U32(4);
    int number = (int32_t)open.U32(12);
    UINT message = open.U32(16);
    fprintf(g_out, "open %d %u %d error %u\n", open.code, hdl, number, open.U32(0));
    fflush(g_out);
    Ring ring;
    if (open.code != 1 || !ring.Open(number)) return 3;
    if (grab) {
        Request r;
        r.U32(hdl).U32(1);
        Reply g = client.Send(MMapGrabDevice, r);
        fprintf(g_out, "grab %d %u\n", g.code, g.U32(0));
        fflush(g_out);
    }
    int got = 0;
    bool zero = false;
    DWORD end = GetTickCount() + 20000;
    while ((wanted ? got < wanted : !zero) && (int32_t)(end - GetTickCount()) > 0) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message != message) continue;
            Entry e;
            while (ring.Read(&e)) {
                int32_t w[12] = {};
                memcpy(w, e.payload.data(), e.payload.size() < 48 ? e.payload.size() : 48);
                fprintf(g_out, "entry %d %d %d %d %d %d %d", w[0], w[5], w[6], w[7], w[8], w[9], w[10]);
                if (w[0] == 1) fprintf(g_out, " buttons %x", (unsigned)w[2]);   // the buttons held now
                fputc('\n', g_out);
                ++got;
                zero = zero || w[0] == 4;
            }
            fflush(g_out);
        }
    }
    Request close;
    close.U32(hdl);
    client.Send(MMapZiClose, close, false);
    fprintf(g_out, "closed %d\n", got);
    return (wanted ? got >= wanted : zero) ? 0 : 4;
}

static int Flood(int count) {
    Client client;
    if (!client.Connect()) return 2;
    for (int i = 0; i < count; ++i) {
        Request r;
        int32_t code;
        switch (i % 5) {
        case 0: code = 113; r.U32(0xFFFF); break;                          // open, name past the end
        case 1: code = 3; break;                                            // version without fields
        case 2: code = 9999; r.U32(1); break;                               // unknown
        case 3: code = 126; r.U32(1).U32(0x7FFFFFFF).U32(0).U32(0); break;  // sync reply, lying size
        default: code = 122; r.U32(0xDEAD); break;                          // invalid handle
        }
        Reply reply = client.Send(code, r, true, nullptr, i % 7 == 6 ? 100000 : -1);
        fprintf(g_out, "result %d\n", reply.code);
    }
    return 0;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) return 1;
    g_out = _wfopen(argv[2], L"w");
    if (!g_out) return 1;
    int n = _wtoi(argv[3]);
    std::wstring mode = argv[1];
    int rc = mode == L"read" ? Read(n, false) : mode == L"grab" ? Read(n, true) : mode == L"flood" ? Flood(n) : 1;
    fclose(g_out);
    return rc;
}
