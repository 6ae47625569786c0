// A recording client library for the shim's tests: every entry point appends its name and
// arguments to the file named by TV_FAKEZI_LOG, sets the library's HvtErrorVal to
// TV_FAKEZI_ERROR and returns TV_FAKEZI_RESULT (both 0 when not set). The record lives
// outside the library, so it survives the shim's unloading of it.
#include <windows.h>
#include "appendwhole.h"
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <type_traits>
#include "hvtdata.h"
#include "hvterror.h"
#include "zi.h"
#include "zicalls.h"

extern "C" {
int32_t HvtErrorVal = 0;
}

namespace {

int32_t EnvInt(const char* name) {
    char text[32] = {};
    if (!GetEnvironmentVariableA(name, text, sizeof text)) return 0;
    return (int32_t)strtol(text, nullptr, 0);
}

void Append(const std::string& text) {
    char path[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("TV_FAKEZI_LOG", path, sizeof path)) return;
    HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    AppendWhole(f, text.data(), (DWORD)text.size());
    CloseHandle(f);
}

template <class T>
void Put(std::string& out, T value) {
    char text[64];
    if constexpr (std::is_pointer_v<T>) {
        // Handles are small numbers; addresses show only whether they are there.
        uintptr_t v = (uintptr_t)value;
        if (v == 0) snprintf(text, sizeof text, "null");
        else if (v < 0x10000) snprintf(text, sizeof text, "%u", (unsigned)v);
        else snprintf(text, sizeof text, "p");
    } else if constexpr (std::is_floating_point_v<T>) {
        snprintf(text, sizeof text, "%g", (double)value);
    } else {
        snprintf(text, sizeof text, "%lld", (long long)value);
    }
    out += text;
}

// "Name(a,b,c)" per call.
template <class... A>
void Record(const char* name, A... args) {
    std::string call = name;
    call += "(";
    bool first = true;
    ((call += first ? "" : ",", first = false, Put(call, args)), ...);
    call += ");";
    Append(call);
    HvtErrorVal = EnvInt("TV_FAKEZI_ERROR");
}

template <class T>
T Result() {
    if constexpr (std::is_same_v<T, int32_t>) return EnvInt("TV_FAKEZI_RESULT");
    else if constexpr (std::is_same_v<T, ZiHandle>) return (ZiHandle)(intptr_t)0x1234;
    else if constexpr (std::is_same_v<T, HICON>) return (HICON)(intptr_t)0x77;
    else if constexpr (std::is_same_v<T, const char*>) return "fake text";
}

}  // namespace

extern "C" {

#define FAKE_DEFINE(kind, ret, name, params, args, check) \
    ret OVAPI name params {                                \
        Record(#name FAKE_ARGS args);                      \
        return Result<ret>();                              \
    }
#define FAKE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
ZI_CALLS(FAKE_DEFINE)

int32_t OVAPI RegisterCallback(ZiEventCallback, void*) { return 0; }
void OVAPI UnregisterCallback(void) {}

}  // extern "C"
