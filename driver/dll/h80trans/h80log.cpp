// The transport's log: texts of its own string table, written through the server's log
// callbacks.
#include <stdarg.h>
#include <stdio.h>
#include <wchar.h>
#include "h80state.h"

static void LoadText(UINT id, wchar_t* text, int chars) {
    if (LoadStringW(g_h80.module, id, text, chars) <= 0) wcscpy(text, L"\n\n");
}

void H80Log(UINT textId) {
    if (!g_h80.ctl.OvCtlLog) return;
    wchar_t text[256];
    LoadText(textId, text, 256);
    g_h80.ctl.OvCtlLog(text);
}

void H80LogFormat(uint32_t level, UINT textId, ...) {
    if (!g_h80.ctl.OvCtlLog) return;
    wchar_t format[256], text[512];
    LoadText(textId, format, 256);
    va_list args;
    va_start(args, textId);
    _vsnwprintf(text, 511, format, args);
    va_end(args);
    text[511] = 0;
    // The text is already formatted: it goes to the log as it stands.
    if (g_h80.ctl.OvCtlLogFormat) {
        g_h80.ctl.OvCtlLogFormat(level, L"%s", text);
    } else {
        g_h80.ctl.OvCtlLog(text);
    }
}
