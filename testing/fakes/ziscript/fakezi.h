// A scriptable stand-in of the client library ziappdll.dll for the tests of programs and
// plug-ins that reach the driver through the client input shim. It exports every name
// of the client library (so the shim takes it), and answers from a script, records every
// call, and hands events over as a test says.
//
// The test's program loads it beside itself under the library's name (the shim loads it
// from there); FakeZiControl binds its control entries on that module.
//
// Script, one line each (unscripted gets answer 10, "unsupported"; other calls 0):
//   initialize R              ZiInitialize's result (0)
//   register R                RegisterCallback's result (0: the callback is kept)
//   open H                    the handle ZiOpen gives (1; 0 fails)
//   device T B [R]            ZiGetDeviceInfo: device type and buttons (29 21 0)
//   count N [R]               ZiSyncGetNumberOfFunctions
//   function I ID NAME...     function I of the driver (the name is the rest of the line)
//   function-result I R       ZiSyncGetFunction's result for index I
//   filter S V [R]            ZiSyncGetFilter for selector S
//   scale F [R]               ZiSyncGetScaleOverall
//   result NAME R             the result of any other call by its name
// ZiSyncGetFunction answers 20 and the length needed while the buffer is too small.
//
// Record: one line per call, "Name arg arg ...": handles as numbers, texts as written
// (UTF-16 texts in UTF-8), pointers as "null" or "p", floats with %g.
//
// Events (FakeZiDeliver) take one of four routes:
//   FAKEZI_MESSAGE           "HovantaMessage00" posted to the window given to ZiOpen; the
//                            next ZiGetEvent for it hands the event over (5)
//   FAKEZI_CALLBACK_HERE     the registered callback, on the calling thread; an event it
//                            does not take (-1) goes on as FAKEZI_MESSAGE
//   FAKEZI_CALLBACK_THREAD   likewise, on a new thread (FakeZiDeliver waits for it)
//   FAKEZI_LIBRARY           as the suite's own library does it: posted, and ZiGetEvent
//                            first gives it to the callback (on its caller's thread);
//                            taken, ZiGetEvent answers 6
// Threads: every entry may be called on any thread; the state is locked.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string.h>
#include <initializer_list>
#include <string>
#include "hvtdata.h"
#include "zi.h"

enum { FAKEZI_MESSAGE = 0, FAKEZI_CALLBACK_HERE = 1, FAKEZI_CALLBACK_THREAD = 2, FAKEZI_LIBRARY = 3 };

extern "C" {
// Forgets the previous script, the callback and queued events, and takes this one.
typedef void(OVAPI* FakeZiScriptFn)(const char* script);
// The record so far; the length it needs (with its terminator) is the result.
typedef int(OVAPI* FakeZiLogFn)(char* out, int size);
typedef void(OVAPI* FakeZiClearLogFn)(void);
// The callback's answer, or -2 when no callback ran.
typedef int(OVAPI* FakeZiDeliverFn)(const ZiHvtEvent* event, int route);
}

// The control entries of the fake loaded beside the running program.
struct FakeZiControl {
    FakeZiScriptFn Script = nullptr;
    FakeZiLogFn LogText = nullptr;
    FakeZiClearLogFn ClearLog = nullptr;
    FakeZiDeliverFn Deliver = nullptr;

    bool Bind()
    {
        wchar_t path[MAX_PATH] = {};
        DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring dir(path, n);
        dir = dir.substr(0, dir.find_last_of(L"\\/"));
        HMODULE fake = LoadLibraryW((dir + L"\\ziappdll.dll").c_str());
        if (!fake)
            return false;
        Script = (FakeZiScriptFn)(void*)GetProcAddress(fake, "FakeZiScript");
        LogText = (FakeZiLogFn)(void*)GetProcAddress(fake, "FakeZiLog");
        ClearLog = (FakeZiClearLogFn)(void*)GetProcAddress(fake, "FakeZiClearLog");
        Deliver = (FakeZiDeliverFn)(void*)GetProcAddress(fake, "FakeZiDeliver");
        return Script && LogText && ClearLog && Deliver;
    }
    std::string Log() const
    {
        std::string text((size_t)LogText(nullptr, 0), '\0');
        LogText(&text[0], (int)text.size());
        text.resize(strlen(text.c_str()));
        return text;
    }
};

// A UTF-16 text in UTF-8 as the record writes it ("null" for none).
inline std::string FakeZiUtf8(const wchar_t* text)
{
    if (!text)
        return "null";
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out((size_t)(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

// Event records.
inline ZiHvtEvent FakeZiButtons(uint32_t pressed, uint32_t released = 0)
{
    ZiHvtEvent e;
    memset(&e, 0, sizeof e);
    e.type = ZI_EVENT_BUTTON;
    e.u.motion.buttonsPressed = pressed;
    e.u.motion.buttonsReleased = released;
    return e;
}

inline ZiHvtEvent FakeZiMotion(int32_t tx, int32_t ty, int32_t tz, int32_t rx, int32_t ry, int32_t rz)
{
    ZiHvtEvent e;
    memset(&e, 0, sizeof e);
    const bool zero = !tx && !ty && !tz && !rx && !ry && !rz;
    e.type = zero ? ZI_EVENT_ZERO : ZI_EVENT_MOTION;
    e.u.motion.tx = tx;
    e.u.motion.ty = ty;
    e.u.motion.tz = tz;
    e.u.motion.rx = rx;
    e.u.motion.ry = ry;
    e.u.motion.rz = rz;
    e.u.motion.period = 16;
    return e;
}

// A settings-sync packet from the driver: its data words, then a UTF-16 text with its
// terminator when one is given. size overrides the packet's size field when not 0.
inline ZiHvtEvent FakeZiSync(uint32_t operation, uint32_t item, std::initializer_list<int32_t> words,
                             const wchar_t* text = nullptr, uint32_t size = 0)
{
    ZiHvtEvent e;
    memset(&e, 0, sizeof e);
    e.type = ZI_EVENT_SYNC;
    ZiSyncPacket* p = reinterpret_cast<ZiSyncPacket*>(e.u.payload);
    p->opCode = operation;
    p->itemCode = item;
    uint32_t n = 0;
    for (int32_t w : words) p->data.words[n++] = w;
    uint32_t bytes = ZI_SYNC_HEADER_BYTES + 4 * n;
    if (text) {
        size_t chars = wcslen(text) + 1;
        memcpy(p->data.bytes + 4 * n, text, chars * sizeof(wchar_t));
        bytes += (uint32_t)(chars * sizeof(wchar_t));
    }
    p->size = size ? size : bytes;
    return e;
}
