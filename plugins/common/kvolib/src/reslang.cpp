/*
 * Keeps the language id that string loading asks for, and lets a caller change it by English
 * language name.
 */
#include "kvolib/kvostring.h"

namespace {
// Set at load from the thread's locale; changed by SetResourceLanguage.
DWORD g_resourceLanguage = LANGIDFROMLCID(::GetThreadLocale());
}  // namespace

LANGID GetResourceLanguage() { return (LANGID)g_resourceLanguage; }

BOOL SetResourceLanguage(const _Kvo::CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    static const struct { const _Kvo::KCHAR* name; LANGID id; } kLanguages[] = {
        {KVO_T("english"), 1033}, {KVO_T("german"), 1031},  {KVO_T("french"), 1036},
        {KVO_T("italian"), 1040}, {KVO_T("chinese"), 1028}, {KVO_T("japanese"), 1041},
    };
    for (const auto& l : kLanguages) {
        // A name outside the table leaves the id as it was, and the call still returns TRUE.
        if (name.CompareNoCase(l.name) == 0) {
            g_resourceLanguage = l.id;
            break;
        }
    }
    return TRUE;
}
