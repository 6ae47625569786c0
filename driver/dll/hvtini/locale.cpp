// The current locale: its id in HKLM "CurrentLocale", its English name and code from the system.
#include "settings.h"
#include <cwchar>
#include <cstdio>

using namespace hvtini;

extern "C" uint32_t OVAPI OvInitGetCurrentLocaleW(OvLocaleInfoW* info) {
    if (!info) return kBadArgument;
    CopyText(info->name, 512, L"Unknown");
    CopyText(info->code, 8, L"en_us");
    info->localeId = -1;
    int32_t id = 0;
    if (ReadInt(HKEY_LOCAL_MACHINE, nullptr, L"CurrentLocale", &id) != kOk) return kFailed;
    info->localeId = id;
    LCID lcid = static_cast<LCID>(id);
    // A query the system cannot answer keeps the default of that field.
    wchar_t name[512];
    if (GetLocaleInfoW(lcid, LOCALE_SENGLANGUAGE, name, 512) > 0) CopyText(info->name, 512, name);
    wchar_t lang[16], country[16];
    if (GetLocaleInfoW(lcid, LOCALE_SABBREVLANGNAME, lang, 16) > 2 &&
        GetLocaleInfoW(lcid, LOCALE_SABBREVCTRYNAME, country, 16) > 2) {
        wchar_t code[8] = {lang[0], lang[1], L'_', country[0], country[1], 0};
        CopyText(info->code, 8, code);
    }
    return kOk;
}

extern "C" uint32_t OVAPI OvInitSetCurrentLocale(const OvLocaleInfo* info) {
    if (!info) return kBadArgument;
    return WriteInt(HKEY_LOCAL_MACHINE, nullptr, L"CurrentLocale", info->localeId);
}
