/*
 * Injects keyboard and other input records through one replaceable function pointer. A single key
 * instead goes through keybd_event on the old systems NeedsKeybdEvent picks out, and that path
 * bypasses the pointer, so an installed function sees nothing of it.
 */
#include "keyoutput.h"

namespace {

OvSendInputFn g_sendInput = SendInput;

// Systems before input records: Windows 95 and Windows NT 4.0 before Service Pack 3.
bool NeedsKeybdEvent(const OSVERSIONINFOW& v) {
    if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMajorVersion == 4 && v.dwMinorVersion == 0) return true;
    return v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 4 && v.dwBuildNumber <= 1380;
}

}  // namespace

void OvSetSendInput(OvSendInputFn fn) { g_sendInput = fn ? fn : SendInput; }

UINT OvSendInputs(UINT count, INPUT* inputs) { return g_sendInput(count, inputs, sizeof(INPUT)); }

void OvSendVirtualKey(WORD key, bool up) {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    BOOL known = GetVersionExW(&version);
#pragma GCC diagnostic pop
    // An unknown version, or a major version of 3 or less, drops the key without a report.
    if (!known || version.dwMajorVersion <= 3) return;
    if (NeedsKeybdEvent(version)) {
        keybd_event((BYTE)key, 0, up ? KEYEVENTF_KEYUP : 0, 0);
        return;
    }
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = 0;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    input.ki.time = 0;
    input.ki.dwExtraInfo = 0;
    // Goes through the pointer, so OvSetSendInput also redirects single keys.
    g_sendInput(1, &input, sizeof(INPUT));
}
