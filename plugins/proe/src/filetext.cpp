/*
 * Opens a text file that another program may still be writing and loads it whole into one string.
 * ReadWholeFile moves to the beginning itself, so the handle's position does not matter, and it
 * leaves the handle open for the caller to close. A separate helper fetches environment variables.
 */
#include "filetext.h"

HANDLE OpenTextFile(const _Kvo::CString& path)
{
#ifdef KVO_ANSI
    return ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, NULL);
#else
    return ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, NULL);
#endif
}

BOOL ReadWholeFile(HANDLE file, std::string& text)
{
    text.clear();
    LARGE_INTEGER size;
    if (file == INVALID_HANDLE_VALUE || !::GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
        size.QuadPart >= 0x100000000LL)
        return FALSE;
    LARGE_INTEGER start = {};
    if (!::SetFilePointerEx(file, start, NULL, FILE_BEGIN))
        return FALSE;
    try {
        text.resize((size_t)size.QuadPart);
    } catch (...) {
        return FALSE;
    }
    DWORD done = 0;
    if (!text.empty() && (!::ReadFile(file, &text[0], (DWORD)text.size(), &done, NULL))) {
        text.clear();
        return FALSE;
    }
    // A file cut short since its size was taken gives fewer bytes, and the text shrinks to those.
    text.resize(done);
    return TRUE;
}

_Kvo::CString EnvironmentText(const _Kvo::KCHAR* name)
{
#ifdef KVO_ANSI
#define KVO_GETENV ::GetEnvironmentVariableA
#else
#define KVO_GETENV ::GetEnvironmentVariableW
#endif
    _Kvo::CString value;
    const DWORD n = KVO_GETENV(name, NULL, 0);
    if (n == 0)
        return value;
    const DWORD got = KVO_GETENV(name, value.GetBuffer((int)n), n);
    // For "abc" the first call gives 4 and the second 3; a value that grew in between does not fit
    // and counts as empty.
    value.ReleaseBuffer(got < n ? (int)got : 0);
#undef KVO_GETENV
    return value;
}
