// A stand-in of the terminal-services library that answers the session query: the session
// number comes from TV_FAKE_WF_SESSION ("fail": the query fails).
#include <windows.h>
#include <stdlib.h>

extern "C" {

BOOL WINAPI WFQuerySessionInformationW(HANDLE server, DWORD session, int infoClass, LPWSTR* buffer, DWORD* bytes) {
    wchar_t value[32] = {};
    if (!GetEnvironmentVariableW(L"TV_FAKE_WF_SESSION", value, 32) || wcscmp(value, L"fail") == 0) return FALSE;
    if (server != nullptr || session != (DWORD)-1 || infoClass != 4) return FALSE;
    DWORD* id = (DWORD*)HeapAlloc(GetProcessHeap(), 0, sizeof(DWORD));
    *id = (DWORD)_wtoi(value);
    *buffer = (LPWSTR)id;
    *bytes = sizeof(DWORD);
    return TRUE;
}

void WINAPI WFFreeMemory(PVOID memory) { HeapFree(GetProcessHeap(), 0, memory); }

}  // extern "C"
