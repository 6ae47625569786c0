// h80host.exe: a stand-in driver that runs h80trans.dll in a process of its own.
//   h80host <ready file> : starts the transport, writes "ready <retValue>" and serves
//       requests until it is ended.
#include <stdio.h>
#include "transhost.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 1;
    transhost::H().Reset();
    transhost::Transport trans;
    if (!trans.Load(L"h80trans.dll")) return 2;
    uint32_t ret = 9;
    HANDLE wait = trans.record.OvTransInit(&transhost::H().table, &transhost::H().version, nullptr, nullptr, &ret);
    FILE* f = _wfopen(argv[1], L"w");
    if (!f) return 3;
    fprintf(f, "ready %u\n", ret);
    fclose(f);
    for (;;) {
        if (wait && WaitForSingleObject(wait, 100) == WAIT_OBJECT_0) trans.record.OvTransServiceRequest();
        if (!wait) Sleep(100);
    }
}
