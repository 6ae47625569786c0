// The locale resource library: one build per language in a folder named after the
// locale code beside the server, named like the server program.
#include "srv.h"
#include "hvtini.h"
#include <string>

HMODULE g_resourceLib;
static OvLocaleInfoW g_locale;
static wchar_t g_foundPath[OV_PATH_CHARS];

// The configured locale wins; otherwise the code is built from the user's Windows locale by
// cutting both abbreviations to two letters, so ENU and USA give "EN_US".
static void CurrentLocale(OvLocaleInfoW* info) {
    if (OvInitGetCurrentLocaleW(info) == 0) return;
    LCID id = GetUserDefaultLCID();
    info->localeId = (int32_t)id;
    if (GetLocaleInfoW(id, LOCALE_SENGLANGUAGE, info->name, 512) <= 0) info->name[0] = 0;
    wchar_t lang[16] = {}, country[16] = {};
    GetLocaleInfoW(id, LOCALE_SABBREVLANGNAME, lang, 16);
    GetLocaleInfoW(id, LOCALE_SABBREVCTRYNAME, country, 16);
    OvFormat(info->code, 8, L"%.2s_%.2s", lang, country);
}

// The globals change only on success, so a failed try leaves nothing to undo. The path is kept for
// OvLogResourceLibrary, cut to fit its buffer.
static bool TryLoad(const std::wstring& folder, const std::wstring& entry, const std::wstring& library) {
    std::wstring path = folder + L"\\" + entry + L"\\" + library;
    HMODULE h = LoadLibraryW(path.c_str());
    if (!h) return false;
    g_resourceLib = h;
    wcsncpy(g_foundPath, path.c_str(), OV_PATH_CHARS - 1);
    g_foundPath[OV_PATH_CHARS - 1] = 0;
    return true;
}

// Tries the exact locale folder, then other folders of the same language, then en_us, and stops at
// the first library that loads. It reads g_opt.quiet, so the command line must be parsed before.
int OvLoadResourceLibrary() {
    memset(&g_locale, 0, sizeof g_locale);
    CurrentLocale(&g_locale);
    g_locale.code[7] = 0;

    wchar_t exe[OV_PATH_CHARS];
    OvExePath(exe, OV_PATH_CHARS);
    std::wstring path(exe);
    size_t slash = path.find_last_of(L'\\');
    std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    std::wstring library = slash == std::wstring::npos ? path : path.substr(slash + 1);
    size_t dot = library.find_last_of(L'.');
    // The extension is replaced, so "kvosrv.exe" gives "kvosrv.dll"; a name without a dot gets
    // ".dll" added.
    library = (dot == std::wstring::npos ? library + L"." : library.substr(0, dot + 1)) + L"dll";

    std::wstring code = g_locale.code;
    bool loaded = !code.empty() && TryLoad(folder, code, library);
    if (!loaded) {
        // Any folder of the same language.
        size_t underscore = code.find_last_of(L'_');
        if (underscore != std::wstring::npos) {
            // The underscore stays in the pattern: "de_AT" searches for "de_*", which can find
            // "de_DE".
            std::wstring pattern = folder + L"\\" + code.substr(0, underscore + 1) + L"*";
            WIN32_FIND_DATAW fd;
            HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
            if (h != INVALID_HANDLE_VALUE) {
                do {
                    // A match without a loadable library just fails here and the search moves on.
                    loaded = TryLoad(folder, fd.cFileName, library);
                } while (!loaded && FindNextFileW(h, &fd));
                FindClose(h);
            }
        }
    }
    if (!loaded) loaded = TryLoad(folder, L"en_us", library);
    // When quiet, the function returns 0 even with no library, and the server goes on with
    // g_resourceLib null. The box text is fixed in the code because there is no library to read it
    // from.
    if (!loaded && !g_opt.quiet) {
        MessageBoxW(nullptr, L"Unable to load a resource DLL.", L"KvoSrv", MB_ICONEXCLAMATION | MB_TASKMODAL);
        return -14;
    }
    return 0;
}

void OvLogResourceLibrary() {
    OvLogId(167, g_locale.localeId, g_locale.name, g_locale.code);
    if (g_resourceLib) OvLogId(168, g_foundPath);
    else OvLogId(170);
}

void OvFreeResourceLibrary() {
    if (g_resourceLib) FreeLibrary(g_resourceLib);
    // Clearing the handle makes a second call do nothing.
    g_resourceLib = nullptr;
}
