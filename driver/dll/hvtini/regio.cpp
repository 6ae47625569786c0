// The setter and getter patterns: values are registry texts, numbers written as
// "%d", masks as "%x" and factors as "%f".
#include "settings.h"
#include <cwchar>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace hvtini {

namespace {

// Gives the library's settings one path to the registry. Each setter turns its value into text and
// ends in WriteText; each getter ends in QueryText, by way of ReadText, and parses what comes
// back. Both open their key through Open, which first takes g_keyPath below the hive and then, if
// asked, a subkey of it. Every call reads g_keyPath afresh and closes the keys it opened, so a
// changed path applies from the next call on. The two functions at the end add a choice between
// the machine's and the user's hive.
bool OpenSub(HKEY parent, const wchar_t* subkey, REGSAM access, bool create, HKEY* key) {
    if (RegOpenKeyExW(parent, subkey, 0, access, key) == ERROR_SUCCESS) return true;
    return create && RegCreateKeyExW(parent, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key,
                                     nullptr) == ERROR_SUCCESS;
}

bool Open(HKEY hive, const wchar_t* subkey, REGSAM access, bool create, HKEY* key) {
    HKEY base;
    if (!OpenSub(hive, g_keyPath, access, create, &base)) return false;
    // Without a subkey the base handle itself goes to the caller, who then owns it, so it must not
    // be closed here.
    if (!subkey) { *key = base; return true; }
    bool ok = OpenSub(base, subkey, access, create, key);
    // The subkey's handle stays valid without its parent, so the base is closed whether or not the
    // second step worked.
    RegCloseKey(base);
    return ok;
}

// Reads a number's text into a buffer of 512 characters.
bool ReadNumberText(HKEY hive, const wchar_t* subkey, const wchar_t* name, wchar_t (&text)[512]) {
    return ReadText(hive, subkey, name, text, 512) == kOk;
}

}  // namespace

// A null src counts as empty. With length 4, "abcdef" becomes "abc"; with length 1 just the
// terminator is written.
void CopyText(wchar_t* dst, int32_t length, const wchar_t* src) {
    if (!dst || length < 1) return;
    int32_t i = 0;
    for (; src && src[i] && i < length - 1; ++i) dst[i] = src[i];
    dst[i] = 0;
}

void UpperCase(wchar_t* text) {
    if (text && *text) CharUpperBuffW(text, static_cast<DWORD>(wcslen(text)));
}

bool OpenOrCreate(HKEY hive, const wchar_t* subkey, HKEY* key) {
    return Open(hive, subkey, KEY_ALL_ACCESS, true, key);
}

bool OpenForRead(HKEY hive, const wchar_t* subkey, HKEY* key) {
    return Open(hive, subkey, KEY_READ, false, key);
}

uint32_t WriteText(HKEY hive, const wchar_t* subkey, const wchar_t* name, const wchar_t* text) {
    HKEY key;
    if (!OpenOrCreate(hive, subkey, &key)) return kFailed;
    // Every failure is folded into 1, so a code 4 from OvInitSetValue does not reach the setter's
    // caller.
    uint32_t r = OvInitSetValue(key, name, text) == kOk ? kOk : kFailed;
    RegCloseKey(key);
    return r;
}

uint32_t WriteInt(HKEY hive, const wchar_t* subkey, const wchar_t* name, int32_t value) {
    // The longest text, "-2147483648", needs 12 characters with its terminator.
    wchar_t text[16];
    swprintf(text, 16, L"%ld", static_cast<long>(value));
    return WriteText(hive, subkey, name, text);
}

uint32_t WriteHex(HKEY hive, const wchar_t* name, uint32_t value) {
    wchar_t text[16];
    swprintf(text, 16, L"%lx", static_cast<unsigned long>(value));
    return WriteText(hive, nullptr, name, text);
}

uint32_t WriteFloat(HKEY hive, const wchar_t* name, float value) {
    wchar_t text[64];
    swprintf(text, 64, L"%f", static_cast<double>(value));
    return WriteText(hive, nullptr, name, text);
}

bool QueryText(HKEY key, const wchar_t* name, wchar_t* buffer, int32_t length) {
    DWORD type = 0, bytes = 0;
    // The first query asks for type and size alone. REG_EXPAND_SZ texts are accepted too, but
    // their variables are not expanded.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    // Room for a terminator that the stored value may lack.
    std::vector<wchar_t> value(bytes / sizeof(wchar_t) + 2, 0);
    // The size passed leaves out the spare characters, so they stay zero and end the text. A value
    // that grew since the first query makes the second one fail.
    DWORD size = bytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
        return false;
    CopyText(buffer, length, value.data());
    return true;
}

uint32_t ReadText(HKEY hive, const wchar_t* subkey, const wchar_t* name, wchar_t* buffer, int32_t length) {
    if (!buffer || length < 1) return kBadArgument;
    HKEY key;
    if (!OpenForRead(hive, subkey, &key)) return kFailed;
    bool ok = QueryText(key, name, buffer, length);
    RegCloseKey(key);
    return ok ? kOk : kFailed;
}

// Parsing stops at the first character that is no digit: "  17xyz" gives 17 and "abc" gives 0,
// both with kOk. On failure *value keeps what it held.
uint32_t ReadInt(HKEY hive, const wchar_t* subkey, const wchar_t* name, int32_t* value) {
    wchar_t text[512];
    if (!ReadNumberText(hive, subkey, name, text)) return kFailed;
    *value = static_cast<int32_t>(wcstol(text, nullptr, 10));
    return kOk;
}

uint32_t ReadHex(HKEY hive, const wchar_t* name, uint32_t* value) {
    wchar_t text[512];
    if (!ReadNumberText(hive, nullptr, name, text)) return kFailed;
    unsigned int v = 0;
    // Text without a hexadecimal number reads as 0 and still succeeds; "1f" gives 31.
    if (swscanf(text, L"%x", &v) != 1) v = 0;
    *value = v;
    return kOk;
}

uint32_t ReadFloat(HKEY hive, const wchar_t* name, float* value) {
    wchar_t text[512];
    if (!ReadNumberText(hive, nullptr, name, text)) return kFailed;
    float v = 0.0f;
    if (swscanf(text, L"%f", &v) != 1) v = 0.0f;
    *value = v;
    return kOk;
}

// The hive is chosen by whether its key opens for all access, which also creates the key. Once the
// machine's key has opened, a failed write there is reported and not retried in the user's hive.
uint32_t WriteIntMachineFirst(const wchar_t* name, int32_t value) {
    HKEY key;
    HKEY hive = HKEY_LOCAL_MACHINE;
    if (!OpenOrCreate(hive, nullptr, &key)) {
        hive = HKEY_CURRENT_USER;
        if (!OpenOrCreate(hive, nullptr, &key)) return kFailed;
    }
    RegCloseKey(key);
    return WriteInt(hive, nullptr, name, value);
}

// A user's text that is no number still counts as found and gives 0, so the machine's value is
// then not asked. If both are missing the result is kFailed with *value 0.
uint32_t ReadIntUserFirst(const wchar_t* name, int32_t* value) {
    if (!value) return kBadArgument;
    *value = 0;
    if (ReadInt(HKEY_CURRENT_USER, nullptr, name, value) == kOk) return kOk;
    if (ReadInt(HKEY_LOCAL_MACHINE, nullptr, name, value) == kOk) return kOk;
    *value = 0;
    return kFailed;
}

}  // namespace hvtini
