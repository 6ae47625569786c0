// The locale resource library carries resources only; its entry point accepts every
// notification so that loading it as a plain library succeeds.
#include <windows.h>

BOOL WINAPI HvtsrvEntry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
