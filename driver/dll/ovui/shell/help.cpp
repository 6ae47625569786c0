// The two help commands: the driver's help file for the current locale, and the help
// page the current application's configuration names (KVO_HELP).
#define STRSAFE_NO_DEPRECATE
#include "shell.h"
#include <shellapi.h>
#include <strsafe.h>
#include "localefolders.h"

namespace {

void ShellOpen(const wchar_t* path) { ShellExecuteW(nullptr, L"open", path, nullptr, nullptr, SW_SHOWNORMAL); }

OvShellOpenFn g_shellOpen = ShellOpen;

bool FileExists(const wchar_t* path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A configuration names its help page as a plain file name of the help folder: no
// drive, no folder part, no "..", and only a page or a compiled help file.
bool IsPlainHelpName(const wchar_t* name) {
    if (!name[0] || wcschr(name, L':') || wcschr(name, L'\\') || wcschr(name, L'/') || wcsstr(name, L"..")) return false;
    const wchar_t* dot = wcsrchr(name, L'.');
    if (!dot) return false;
    for (const wchar_t* extension : {L".htm", L".html", L".chm"})
        if (_wcsicmp(dot, extension) == 0) return true;
    return false;
}

}  // namespace

void OvSetShellOpen(OvShellOpenFn fn) { g_shellOpen = fn ? fn : ShellOpen; }

void OvShell::OpenDocument(const wchar_t* path) {
    if (path && path[0]) g_shellOpen(path);
}

void OvShell::Help() {
    server_.Log(L"OvUi->Help: UI Help Called\n");
    wchar_t folder[MAX_PATH], file[MAX_PATH], code[16] = {}, path[MAX_PATH];
    if (!server_.ExecutableFolder(folder, file)) return;
    if (wchar_t* dot = wcsrchr(file, L'.')) *dot = 0;
    StringCchCatW(file, MAX_PATH, L".chm");
    OvCurrentLocaleCode(code, ARRAYSIZE(code));

    // The locale's own folder, then another country of the same language ("de_at" looks
    // in every "de_*" folder), else the English file whether it exists or not.
    auto tryFolder = [&](const wchar_t* locale) {
        return SUCCEEDED(StringCchPrintfW(path, MAX_PATH, L"%s\\%s\\%s", folder, locale, file)) && FileExists(path);
    };
    if (!tryFolder(code) && !OvForEachLanguageFolder(folder, code, tryFolder)) tryFolder(L"en_us");
    g_shellOpen(path);
}

void OvShell::LaunchKvoHelp() {
    const TlConfig* c = model_.Config().Get();
    if (!c || !c->helpFile[0]) {
        server_.Log(L"LaunchKvoHelp:  Could not find KVO_HELP help file entry\n");
        return;
    }
    if (!IsPlainHelpName(c->helpFile)) {
        server_.LogFormat(L"LaunchKvoHelp:  KVO_HELP is not a help file name: %s\n", c->helpFile);
        return;
    }
    wchar_t folder[MAX_PATH], file[MAX_PATH], code[16] = {}, path[MAX_PATH];
    if (!server_.ExecutableFolder(folder, file)) return;
    OvCurrentLocaleCode(code, ARRAYSIZE(code));
    auto tryFolder = [&](const wchar_t* locale) {
        return SUCCEEDED(StringCchPrintfW(path, MAX_PATH, L"%s\\%s\\KvoHelp\\%s", folder, locale, c->helpFile)) &&
               FileExists(path);
    };
    if (tryFolder(code) || tryFolder(L"en_us")) {
        g_shellOpen(path);
        return;
    }
    if (server_.tableReceived && server_.table.OvCtlLogFormat)
        server_.table.OvCtlLogFormat(1, L"OvUi:LaunchKvoHelp: Second attempt: Could not find: %s\n", path);
}
