/*
 * Joins paths, tests whether they exist and copies directory trees, using file searches in the
 * build's character width.
 */
#include "kvolib/kvostring.h"
#include "charapi.h"

using _Kvo::CString;
using _Kvo::KCHAR;

CString CombinePath(const CString& a, const KCHAR* b)
{
    CString r(a);
    r.AppendPath(b);
    return r;
}

CString CombinePath(const CString& a, const CString& b) { return CombinePath(a, b.GetData()); }

// A directory counts as well, and wildcards in the path are matched.
BOOL FileExists(const CString& path)
{
    KAPI(WIN32_FIND_DATA) data;
    HANDLE h = ::KAPI(FindFirstFile)(path, &data);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    ::FindClose(h);
    return TRUE;
}

BOOL CopyDirectory(const CString& source, const CString& destination)
{
    KAPI(WIN32_FIND_DATA) data;
    HANDLE h = ::KAPI(FindFirstFile)(CombinePath(source, KVO_T("*.*")), &data);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL found = FALSE;
    do {
        const KCHAR* n = data.cFileName;
        // Skips "." and ".."; following them would make the recursion endless.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        // The destination is created at the first real entry, so an empty source creates nothing
        // and returns FALSE. Failures of single copies do not change the result.
        if (!found) {
            ::KAPI(CreateDirectory)(destination, NULL);
            found = TRUE;
        }
        CString from = CombinePath(source, n);
        CString to = CombinePath(destination, n);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            CopyDirectory(from, to);
        else
            ::KAPI(CopyFile)(from, to, FALSE);
    } while (::KAPI(FindNextFile)(h, &data));
    ::FindClose(h);
    return found;
}
