// The configuration file chosen per user and per executable, and the disabled configurations.
#include "settings.h"

using namespace hvtini;

namespace {
const wchar_t kApplications[] = L"Applications";
const wchar_t kDisabled[] = L"Disabled Configurations";

// Values below a user subkey are named by an upper-cased name; the caller's text is
// upper-cased in place.
uint32_t SetNamed(const wchar_t* subkey, wchar_t* name, const wchar_t* text) {
    UpperCase(name);
    return WriteText(HKEY_CURRENT_USER, subkey, name, text);
}

uint32_t GetNamed(const wchar_t* subkey, wchar_t* name, wchar_t* buffer, int32_t length) {
    UpperCase(name);
    return ReadText(HKEY_CURRENT_USER, subkey, name, buffer, length);
}

}  // namespace

extern "C" {

uint32_t OVAPI OvInitSetCurrentConfig(const wchar_t* fileName, int32_t length) {
    if (!fileName || length == 0) return kBadArgument;
    return WriteText(HKEY_CURRENT_USER, nullptr, L"Config", fileName);
}

uint32_t OVAPI OvInitGetCurrentConfigW(wchar_t* buffer, int32_t length) {
    if (!buffer || length < 1) return kBadArgument;
    CopyText(buffer, length, L"any.scg");
    HKEY key;
    if (!OpenForRead(HKEY_CURRENT_USER, nullptr, &key)) return kOk;  // no user settings: the default stands
    bool ok = QueryText(key, L"Config", buffer, length);
    RegCloseKey(key);
    return ok ? kOk : kFailed;
}

uint32_t OVAPI OvInitSetCurrentConfigEx(wchar_t* exeName, const wchar_t* fileName, int32_t length) {
    if (!exeName || !fileName || length == 0) return kBadArgument;
    return SetNamed(kApplications, exeName, fileName);
}

uint32_t OVAPI OvInitGetCurrentConfigExW(wchar_t* exeName, wchar_t* buffer, int32_t length) {
    if (!buffer || !exeName || !*exeName || length < 1) return kBadArgument;
    return GetNamed(kApplications, exeName, buffer, length);
}

uint32_t OVAPI OvInitSetDisabledConfigsW(wchar_t* name, const wchar_t* text) {
    if (!name || !text) return kBadArgument;
    return SetNamed(kDisabled, name, text);
}

uint32_t OVAPI OvInitGetDisabledConfigsW(wchar_t* name, wchar_t* buffer, int32_t length) {
    if (!buffer || !name || !*name || length < 1) return kBadArgument;
    return GetNamed(kDisabled, name, buffer, length);
}

}  // extern "C"
