/*
 * Forwards log lines through the callback table once it has been received, and resolves the path
 * of the server's executable, which is then split into folder and file name.
 */
#define STRSAFE_NO_DEPRECATE
#include "serverlink.h"
#include <strsafe.h>

void OvServerLink::Log(const wchar_t* text) const {
    if (tableReceived && text && table.OvCtlLog) table.OvCtlLog(text);
}

void OvServerLink::LogFormat(const wchar_t* format, const wchar_t* text) const {
    wchar_t line[512];
    StringCchPrintfW(line, ARRAYSIZE(line), format, text ? text : L"");
    Log(line);
}

void OvServerLink::Trace(uint32_t level, const wchar_t* format, ...) const {
    wchar_t line[512];
    va_list args;
    va_start(args, format);
    StringCchVPrintfW(line, ARRAYSIZE(line), format, args);
    va_end(args);
    // The finished line goes out as an argument of "%s", so a percent sign in it is not
    // interpreted a second time.
    if (tableReceived && table.OvCtlLogFormat) table.OvCtlLogFormat(level, L"%s", line);
}

void OvServerLink::SetExecutable(const wchar_t* path) { StringCchCopyW(executable_, MAX_PATH, path ? path : L""); }

bool OvServerLink::Executable(wchar_t* path) const {
    if (executable_[0]) StringCchCopyW(path, MAX_PATH, executable_);
    else if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return false;
    path[MAX_PATH - 1] = 0;
    return true;
}

bool OvServerLink::ExecutableFolder(wchar_t* folder, wchar_t* file) const {
    wchar_t server[MAX_PATH];
    if (!Executable(server)) return false;
    wchar_t* slash = wcsrchr(server, L'\\');
    if (!slash) return false;
    // The file name is copied before the backslash is overwritten, which cuts server down to the
    // folder.
    StringCchCopyW(file, MAX_PATH, slash + 1);
    *slash = 0;
    StringCchCopyW(folder, MAX_PATH, server);
    return true;
}
