// Texts of the server's own string table and of the locale resource library, and the
// formatting that every log line and message box goes through.
#include "srv.h"
#include <strsafe.h>
#include <stdarg.h>

static bool LoadText(HMODULE module, UINT id, wchar_t* buffer, int chars) {
    if (!buffer || chars <= 0) return false;
    buffer[0] = 0;
    if (!module) return false;
    return LoadStringW(module, id, buffer, chars) > 0;
}

bool OvServerText(UINT id, wchar_t* buffer, int chars) {
    return LoadText(g_instance ? g_instance : GetModuleHandleW(nullptr), id, buffer, chars);
}

bool OvLocaleText(UINT id, wchar_t* buffer, int chars) {
    return LoadText(g_resourceLib, id, buffer, chars);
}

// strsafe keeps the Windows meaning of "%s" in wide formats (a wide text) and always
// terminates; a longer result is cut.
void OvFormatV(wchar_t* buffer, size_t chars, const wchar_t* format, va_list args) {
    if (!buffer || chars == 0) return;
    buffer[0] = 0;
    if (!format) return;
    StringCchVPrintfW(buffer, chars, format, args);
    buffer[chars - 1] = 0;
}

void OvFormat(wchar_t* buffer, size_t chars, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    OvFormatV(buffer, chars, format, args);
    va_end(args);
}
