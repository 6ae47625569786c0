/*
 * Works out which locale the layer runs in and walks the folders named after a language, leaving
 * the choice of folder to a callback.
 */
#define STRSAFE_NO_DEPRECATE
#include "localefolders.h"
#include <windows.h>
#include <strsafe.h>
#include "hvtini.h"

void OvCurrentLocaleCode(wchar_t* code, size_t chars) {
    OvLocaleInfoW locale = {};
    if (OvInitGetCurrentLocaleW(&locale) == 0 && locale.code[0]) {
        StringCchCopyW(code, chars, locale.code);
        return;
    }
    wchar_t language[16] = {}, country[16] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, ARRAYSIZE(language));
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVCTRYNAME, country, ARRAYSIZE(country));
    // The precision keeps two letters of each abbreviation: "ENU" and "USA" become "EN_US".
    StringCchPrintfW(code, chars, L"%.2s_%.2s", language, country);
}

bool OvForEachLanguageFolder(const wchar_t* root, const wchar_t* code, const std::function<bool(const wchar_t*)>& tryFolder) {
    wchar_t pattern[MAX_PATH];
    const wchar_t* underscore = wcschr(code, L'_');
    // The underscore counts as part of the prefix: in "de_at" it sits at index 2, giving 3
    // characters.
    int languageChars = underscore ? (int)(underscore - code) + 1 : (int)wcslen(code);
    if (FAILED(StringCchPrintfW(pattern, MAX_PATH, L"%s\\%.*s*", root, languageChars, code))) return false;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        // In a do-while, continue jumps to the condition, so the search still advances past plain
        // files.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        found = tryFolder(data.cFileName);
    } while (!found && FindNextFileW(find, &data));
    FindClose(find);
    return found;
}
