// The 8-bit forms: texts cross in the ANSI code page and are handled by the UTF-16 forms.
#include "settings.h"
#include <cstring>
#include <vector>

using namespace hvtini;

namespace {

// A UTF-16 work buffer of a caller's length; empty when the allocation fails.
std::vector<wchar_t> WideBuffer(int32_t length) {
    std::vector<wchar_t> buf;
    if (length < 1) return buf;
    // The exception is caught here because it must not cross the exported C functions; they test
    // for an empty buffer and return kFailed.
    try { buf.assign(static_cast<size_t>(length), 0); } catch (...) { buf.clear(); }
    return buf;
}

// The length of -1 makes the count include the terminator, so "abc" gives 4 elements. Text that
// cannot be converted becomes an empty string. The result is writable, which the upper-casing in
// place needs.
std::vector<wchar_t> ToWide(const char* text) {
    std::vector<wchar_t> out;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (n <= 0) { out.assign(1, 0); return out; }
    out.assign(static_cast<size_t>(n), 0);
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    return out;
}

// Converts into an 8-bit buffer of length bytes, cut to fit and always terminated.
void ToAnsi(const wchar_t* text, char* out, int32_t length) {
    if (!out || length < 1) return;
    // Returns 0 when the text does not fit, which leads to the slower path below.
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out, length, nullptr, nullptr);
    if (n <= 0) {
        // Too long for the buffer: convert the whole text and keep what fits.
        int need = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
        std::vector<char> all(need > 0 ? static_cast<size_t>(need) : 1, 0);
        if (need > 0) WideCharToMultiByte(CP_ACP, 0, text, -1, all.data(), need, nullptr, nullptr);
        // One byte is kept for the terminator: "abcdef" into 4 bytes needs 7, so the first 3 are
        // kept and "abc" is stored.
        size_t keep = strnlen(all.data(), static_cast<size_t>(length - 1));
        memcpy(out, all.data(), keep);
        out[keep] = 0;
        return;
    }
    // The converted text already ends at or before this byte, so nothing is cut here.
    out[length - 1] = 0;
}

using WideGetter = uint32_t(OVAPI*)(wchar_t*, int32_t);

// The UTF-16 getter works on a buffer with the same number of characters as the caller has bytes.
// The caller's buffer is written only on kOk; a default the getter stored before failing is not
// passed on.
uint32_t NarrowGetter(WideGetter getter, char* buffer, int32_t length) {
    if (!buffer || length < 1) return kBadArgument;
    std::vector<wchar_t> wide = WideBuffer(length);
    if (wide.empty()) return kFailed;
    uint32_t r = getter(wide.data(), length);
    if (r == kOk) ToAnsi(wide.data(), buffer, length);
    return r;
}

}  // namespace

extern "C" {

// Both buffers are allocated before the query, and both texts are written only when the whole
// query succeeds.
uint32_t OVAPI OvInitGetHomeDir(char* home, int32_t homeLen, char* version, int32_t versionLen) {
    if (!home || !version || homeLen < 1 || versionLen < 1) return kBadArgument;
    std::vector<wchar_t> wHome = WideBuffer(homeLen), wVersion = WideBuffer(versionLen);
    if (wHome.empty() || wVersion.empty()) return kFailed;
    uint32_t r = OvInitGetHomeDirW(wHome.data(), homeLen, wVersion.data(), versionLen);
    if (r == kOk) {
        ToAnsi(wHome.data(), home, homeLen);
        ToAnsi(wVersion.data(), version, versionLen);
    }
    return r;
}

// The port has no length parameter, so commPort must have room for HVT_COMM_PORT_CHARS bytes. The
// type pointer goes straight to the UTF-16 form, which sets it to 0 even when the device is not
// found; the two texts are then left alone.
uint32_t OVAPI OvInitGetDevInfo(int32_t n, char* commPort, char* deviceString, int32_t stringLen, int32_t* type) {
    if (n < 1 || !commPort || !deviceString || !type || stringLen < 1) return kBadArgument;
    std::vector<wchar_t> wPort = WideBuffer(512), wString = WideBuffer(stringLen);
    if (wPort.empty() || wString.empty()) return kFailed;
    uint32_t r = OvInitGetDevInfoW(n, wPort.data(), wString.data(), stringLen, type);
    if (r == kOk) {
        ToAnsi(wPort.data(), commPort, HVT_COMM_PORT_CHARS);
        ToAnsi(wString.data(), deviceString, stringLen);
    }
    return r;
}

uint32_t OVAPI OvInitGetCurrentLocale(OvLocaleInfo* info) {
    if (!info) return kBadArgument;
    OvLocaleInfoW wide;
    uint32_t r = OvInitGetCurrentLocaleW(&wide);
    // A failed read is copied as well, because the UTF-16 form has by then filled in its defaults:
    // "Unknown", "en_us" and the id -1.
    if (r == kOk || r == kFailed) {
        ToAnsi(wide.name, info->name, sizeof info->name);
        ToAnsi(wide.code, info->code, sizeof info->code);
        info->localeId = wide.localeId;
    }
    return r;
}

uint32_t OVAPI OvInitGetCurrentUser(char* buffer, int32_t length) {
    return NarrowGetter(OvInitGetCurrentUserW, buffer, length);
}

uint32_t OVAPI OvInitGetCurrentConfig(char* buffer, int32_t length) {
    return NarrowGetter(OvInitGetCurrentConfigW, buffer, length);
}

uint32_t OVAPI OvInitGetCurrentApp(char* buffer, int32_t length) {
    return NarrowGetter(OvInitGetCurrentAppW, buffer, length);
}

uint32_t OVAPI OvInitGetCurrentConfigEx(char* exeName, char* buffer, int32_t length) {
    if (!exeName || !buffer || length < 1) return kBadArgument;
    // The UTF-16 form upper-cases this copy, not the caller's text. An empty name is refused there
    // with kBadArgument.
    std::vector<wchar_t> wName = ToWide(exeName);
    std::vector<wchar_t> wBuffer = WideBuffer(length);
    if (wBuffer.empty()) return kFailed;
    uint32_t r = OvInitGetCurrentConfigExW(wName.data(), wBuffer.data(), length);
    if (r == kOk) {
        // The upper-cased name goes back into the caller's text, never longer than it was.
        ToAnsi(wName.data(), exeName, static_cast<int32_t>(strlen(exeName) + 1));
        ToAnsi(wBuffer.data(), buffer, length);
    }
    return r;
}

}  // extern "C"
