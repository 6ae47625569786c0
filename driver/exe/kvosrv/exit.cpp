// How the server ends and speaks to the user: the process exit, and the message boxes
// (no owner, the title text as caption, exclamation, task-modal; none while -quiet).
// Only the entry (main.cpp) ends the process; every other step returns its verdict.
#include "srv.h"
#include <stdarg.h>

void OvExit(int code) { ExitProcess((UINT)code); }

int OvMessageBox(const wchar_t* text) {
    if (g_opt.quiet) return 0;
    return MessageBoxW(nullptr, text, g_title, MB_ICONEXCLAMATION | MB_TASKMODAL);
}

void OvLocaleBox(UINT id, ...) {
    if (g_opt.quiet) return;
    wchar_t format[1024];
    if (!OvLocaleText(id, format, 1024)) return;
    wchar_t text[1024];
    va_list args;
    va_start(args, id);
    OvFormatV(text, 1024, format, args);
    va_end(args);
    OvMessageBox(text);
}
