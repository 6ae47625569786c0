// The user's preferences below HKCU and the few machine-wide switches.
#include "settings.h"

using namespace hvtini;

namespace {

// Shared by the setters of the user's switches. The value name has to match the one in the getter
// exactly, as nothing else ties the two together.
uint32_t SetUser(const wchar_t* name, int32_t value) { return WriteInt(HKEY_CURRENT_USER, nullptr, name, value); }

// Checks the pointer here so that the one-line getters below need no check of their own.
uint32_t GetUser(const wchar_t* name, int32_t* value) {
    if (!value) return kBadArgument;
    return ReadInt(HKEY_CURRENT_USER, nullptr, name, value);
}

struct WindowValues { const wchar_t* x; const wchar_t* y; };

// Windows are numbered from 1, so window 2 takes names[1], the small window. Any other number
// gives nullptr, which both callers turn into kBadArgument before touching the registry.
const WindowValues* WindowNames(int32_t window) {
    static const WindowValues names[] = {
        {L"Tiny Window X", L"Tiny Window Y"},
        {L"Small Window X", L"Small Window Y"},
        {L"Large Window X", L"Large Window Y"},
    };
    return window >= 1 && window <= 3 ? &names[window - 1] : nullptr;
}

}  // namespace

extern "C" {

uint32_t OVAPI OvInitGetWndCoordinate(int32_t window, int32_t* x, int32_t* y) {
    const WindowValues* names = WindowNames(window);
    if (!names || !x || !y) return kBadArgument;
    // x is written before y is read, so after a failure the pair must not be used as a position.
    if (ReadInt(HKEY_CURRENT_USER, nullptr, names->x, x) != kOk) return kFailed;
    return ReadInt(HKEY_CURRENT_USER, nullptr, names->y, y);
}

uint32_t OVAPI OvInitSetWndCoordinate(int32_t window, int32_t x, int32_t y) {
    const WindowValues* names = WindowNames(window);
    if (!names) return kBadArgument;
    // The coordinates are two separate values: when storing y fails, the new x is already in
    // place.
    if (SetUser(names->x, x) != kOk) return kFailed;
    return SetUser(names->y, y);
}

// These switches are stored per user below HKCU, and the number is passed through without a range
// check.
uint32_t OVAPI OvInitSetKeepOnTop(int32_t v) { return SetUser(L"Keep On Top", v); }
uint32_t OVAPI OvInitGetKeepOnTop(int32_t* v) { return GetUser(L"Keep On Top", v); }
uint32_t OVAPI OvInitSetDisplayAtStartup(int32_t v) { return SetUser(L"Display Window At Startup", v); }
uint32_t OVAPI OvInitGetDisplayAtStartup(int32_t* v) { return GetUser(L"Display Window At Startup", v); }
uint32_t OVAPI OvInitSetLinear(int32_t v) { return SetUser(L"Linear Tactimo Data", v); }
uint32_t OVAPI OvInitGetLinear(int32_t* v) { return GetUser(L"Linear Tactimo Data", v); }
uint32_t OVAPI OvInitGetDisableBeeps(int32_t* v) { return GetUser(L"Disable Beeps", v); }
uint32_t OVAPI OvInitSetDisableBeeps(int32_t v) { return SetUser(L"Disable Beeps", v); }
uint32_t OVAPI OvInitGetDisableLEDs(int32_t* v) { return GetUser(L"Disable LEDs", v); }
uint32_t OVAPI OvInitSetDisableLEDs(int32_t v) { return SetUser(L"Disable LEDs", v); }
uint32_t OVAPI OvInitSetSearchWarnOpt(int32_t v) { return SetUser(L"Search Warning Option", v); }
uint32_t OVAPI OvInitGetSearchWarnOpt(int32_t* v) { return GetUser(L"Search Warning Option", v); }
uint32_t OVAPI OvInitSetAutoSave(int32_t v) { return SetUser(L"AutoSave", v); }
uint32_t OVAPI OvInitGetAutoSave(int32_t* v) { return GetUser(L"AutoSave", v); }

// The quick tips are gone: nothing is stored, nothing is read.
uint32_t OVAPI OvInitSetQuickTipEnabled(int32_t) { return kFailed; }
// The caller's variable is not touched, so its content says nothing after this call.
uint32_t OVAPI OvInitGetQuickTipEnabled(int32_t*) { return kFailed; }

// These values use the helpers that name both machine and user, not SetUser and GetUser, which
// work only below HKCU.
uint32_t OVAPI OvInitSetDeadBand(int32_t v) { return WriteIntMachineFirst(L"DeadBand", v); }
uint32_t OVAPI OvInitGetDeadBand(int32_t* v) { return ReadIntUserFirst(L"DeadBand", v); }
uint32_t OVAPI OvInitSetUSBDataRate(int32_t v) { return WriteIntMachineFirst(L"USBDataRate", v); }
uint32_t OVAPI OvInitGetUSBDataRate(int32_t* v) { return ReadIntUserFirst(L"USBDataRate", v); }
uint32_t OVAPI OvInitGetCatiaLocaleNumber(int32_t* v) { return ReadIntUserFirst(L"CATIALocale", v); }

// This switch holds for the whole machine; writing below HKLM normally takes administrator rights.
uint32_t OVAPI OvInitSetCapturedKeysEnabled(int32_t v) {
    return WriteInt(HKEY_LOCAL_MACHINE, nullptr, L"Captured Keys Enabled", v);
}

uint32_t OVAPI OvInitGetCapturedKeysEnabled(int32_t* v) {
    if (!v) return kBadArgument;
    *v = 1;  // a missing value reads as enabled
    // The default is set before the read, and the result of the read is passed on unchanged.
    return ReadInt(HKEY_LOCAL_MACHINE, nullptr, L"Captured Keys Enabled", v);
}

// The factor is stored as given, with no range check.
uint32_t OVAPI OvInitSetNonlinearFactor(float v) { return WriteFloat(HKEY_CURRENT_USER, L"Nonlinear Factor", v); }

uint32_t OVAPI OvInitGetNonlinearFactor(float* v) {
    if (!v) return kBadArgument;
    return ReadFloat(HKEY_CURRENT_USER, L"Nonlinear Factor", v);
}

// The mask goes through the hex pair WriteHex and ReadHex, as the LCD layout does. Setter and
// getter must keep using the same pair, so that the stored form is read back the way it was
// written.
uint32_t OVAPI OvInitSetLogLevel(uint32_t mask) { return WriteHex(HKEY_CURRENT_USER, L"LogLevel", mask); }

uint32_t OVAPI OvInitGetLogLevel(uint32_t* mask) {
    if (!mask) return kBadArgument;
    return ReadHex(HKEY_CURRENT_USER, L"LogLevel", mask);
}

uint32_t OVAPI OvInitSetLCDLayout(uint32_t layout) { return WriteHex(HKEY_CURRENT_USER, L"LCD Layout", layout); }

uint32_t OVAPI OvInitGetLCDLayout(uint32_t* layout) {
    if (!layout) return kBadArgument;
    return ReadHex(HKEY_CURRENT_USER, L"LCD Layout", layout);
}

// A null path is answered with kFailed here, while the getter answers a null buffer with
// kBadArgument.
uint32_t OVAPI OvInitSetLogFileW(const wchar_t* path) {
    if (!path) return kFailed;
    return WriteText(HKEY_CURRENT_USER, nullptr, L"LogFile", path);
}

// There is no length parameter: the buffer must hold MAX_PATH characters.
uint32_t OVAPI OvInitGetLogFileW(wchar_t* buffer) {
    if (!buffer) return kBadArgument;
    return ReadText(HKEY_CURRENT_USER, nullptr, L"LogFile", buffer, MAX_PATH);
}

// Home directory and version are written by separate calls, but OvInitGetHomeDirW succeeds only
// when both can be read.
uint32_t OVAPI OvInitSetHomeDir(const wchar_t* path) {
    if (!path) return kBadArgument;
    return WriteText(HKEY_LOCAL_MACHINE, nullptr, L"Home Directory", path);
}

uint32_t OVAPI OvInitSetVersion(const wchar_t* text) {
    if (!text) return kBadArgument;
    return WriteText(HKEY_LOCAL_MACHINE, nullptr, L"Version", text);
}

uint32_t OVAPI OvInitGetHomeDirW(wchar_t* home, int32_t homeLen, wchar_t* version, int32_t versionLen) {
    if (!home || !version || homeLen < 1 || versionLen < 1) return kBadArgument;
    // Both texts are emptied first, so a key that cannot be opened leaves empty strings behind.
    home[0] = 0;
    version[0] = 0;
    HKEY key;
    if (!OpenForRead(HKEY_LOCAL_MACHINE, nullptr, &key)) return kFailed;
    // The version is not queried when the home directory fails, and then stays empty.
    bool ok = QueryText(key, L"Home Directory", home, homeLen) && QueryText(key, L"Version", version, versionLen);
    RegCloseKey(key);
    return ok ? kOk : kFailed;
}

uint32_t OVAPI OvInitGetCurrentUserW(wchar_t* buffer, int32_t length) {
    if (!buffer || length < 1) return kBadArgument;
    // The placeholder is what the caller finds when the system gives no name; the result is then
    // kFailed.
    CopyText(buffer, length, L"none");
    wchar_t name[257];
    DWORD size = 257;
    if (!GetUserNameW(name, &size)) return kFailed;
    // The name is fetched into a local buffer first, so the size of the caller's buffer does not
    // decide whether GetUserNameW succeeds.
    CopyText(buffer, length, name);
    return kOk;
}

}  // extern "C"
