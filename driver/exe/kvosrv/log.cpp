// The log file: one line per message, each line one open, write and close of the file,
// so the file is complete at every moment. Device-layer threads log too, and a second
// instance may: each line is appended whole (appendwhole.h).
#include "srv.h"
#include "appendwhole.h"
#include <stdarg.h>
#include <string>

// Turns messages into time-stamped lines and appends them to the log file. Literal text, numbered
// server texts and formats from the layers all end in WriteLine, which gets its handle from
// OvLogOpen. g_lastOpened and g_openedState decide whether that open empties the file or appends
// to it. Nothing is written while logMask is 0.
static wchar_t g_lastOpened[OV_PATH_CHARS];
static volatile LONG g_openedState;  // 0: the next open empties the file; 2: append

void OvExePath(wchar_t* path, size_t chars) {
    DWORD n = GetModuleFileNameW(nullptr, path, (DWORD)chars);
    // On truncation the returned length equals the buffer size, so the index is pulled back to the
    // last element; on failure it is 0 and the path is empty.
    if (n >= chars) n = (DWORD)chars - 1;
    path[n] = 0;
}

void OvExeFolderFile(const wchar_t* name, wchar_t* path, size_t chars) {
    OvExePath(path, chars);
    wchar_t* slash = wcsrchr(path, L'\\');
    // For C:\A\x.exe the last backslash is at 4, so the name goes in at 5. Without a backslash it
    // replaces the whole path.
    size_t at = slash ? (size_t)(slash - path) + 1 : 0;
    path[at] = 0;
    wcsncat(path, name, chars - at - 1);
}

static HANDLE OvLogOpen() {
    if (g_opt.logFile[0] == 0) {
        OvExeFolderFile(L"Tarnvik.log", g_opt.logFile, OV_PATH_CHARS);
        g_openedState = 0;
    }
    // A changed file name resets the state, so the new file starts empty too.
    if (wcscmp(g_opt.logFile, g_lastOpened) != 0) {
        wcsncpy(g_lastOpened, g_opt.logFile, OV_PATH_CHARS - 1);
        g_lastOpened[OV_PATH_CHARS - 1] = 0;
        g_openedState = 0;
    }
    // Only the thread that swaps 0 for 2 empties the file; others arriving then go on to append
    // and cannot wipe its lines.
    if (InterlockedCompareExchange(&g_openedState, 2, 0) == 0) {
        HANDLE h = CreateFileW(g_lastOpened, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Back to 0, so the next message tries to create the file again.
        if (h == INVALID_HANDLE_VALUE) g_openedState = 0;
        return h;
    }
    // With append access alone, writes go to the end of the file even when another handle has
    // extended it.
    return CreateFileW(g_lastOpened, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Time prefix and text as 8-bit text with CR LF line ends, in one write.
static void WriteLine(const wchar_t* text) {
    HANDLE h = OvLogOpen();
    if (h == INVALID_HANDLE_VALUE) return;
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t prefix[40];
    OvFormat(prefix, 40, L"%d:%d:%d.%.3d: ", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    std::wstring line = prefix;
    for (const wchar_t* p = text; p && *p; ++p) {
        // A bare line feed gets a carriage return in front; an existing CR LF pair is left alone.
        if (*p == L'\n' && (p == text || p[-1] != L'\r')) line += L'\r';
        line += *p;
    }
    int bytes = WideCharToMultiByte(CP_ACP, 0, line.c_str(), (int)line.size(), nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
        std::string out((size_t)bytes, '\0');
        WideCharToMultiByte(CP_ACP, 0, line.c_str(), (int)line.size(), &out[0], bytes, nullptr, nullptr);
        AppendWhole(h, out.data(), (DWORD)out.size());
    }
    CloseHandle(h);
}

void OvLogWrite(const wchar_t* text) {
    if (g_opt.logMask == 0 || !text) return;
    WriteLine(text);
}

void OvLogId(UINT id, ...) {
    if (g_opt.logMask == 0) return;
    wchar_t format[OV_LOG_TEXT_CHARS];
    if (!OvServerText(id, format, OV_LOG_TEXT_CHARS)) return;
    wchar_t text[OV_LOG_TEXT_CHARS];
    va_list args;
    va_start(args, id);
    OvFormatV(text, OV_LOG_TEXT_CHARS, format, args);
    va_end(args);
    WriteLine(text);
}

void OVAPI OvCtlLog(const wchar_t* text) { OvLogWrite(text); }

void OVAPI OvCtlLogFormat(uint32_t level, const wchar_t* format, ...) {
    // One shared bit is enough: level 6 passes a mask of 4, level 3 does not.
    if ((level & g_opt.logMask) == 0 || !format) return;
    wchar_t text[OV_LOG_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    OvFormatV(text, OV_LOG_TEXT_CHARS, format, args);
    va_end(args);
    WriteLine(text);
}

void OvLogHvtEvent(const ZiHvtEvent* event) {
    if (!event) { OvLogId(57); return; }
    OvLogId(49, OvEventTypeName(event->type));
    if (event->type < 1) return;
    // Types 1 to 4 are logged through the motion member of the union; orientation has its own
    // member.
    if (event->type <= 4) {
        const ZiMotionData& m = event->u.motion;
        OvLogId(50, m.buttonsLast);
        OvLogId(51, m.buttonsCurrent);
        OvLogId(52, m.buttonsPressed);
        OvLogId(53, m.buttonsReleased);
        OvLogId(54, m.tx, m.ty, m.tz);
        OvLogId(55, m.rx, m.ry, m.rz);
        OvLogId(56, m.period);
    } else if (event->type == ZI_EVENT_ORIENTATION) {
        OvLogId(event->u.orientation == 1 ? 58 : 59);
    }
}
