/*
 * Finds Photoshop's zoom field and works out the text to type into it. The search tries the
 * floating palettes before the status bar, and its enumeration callbacks hand the result back
 * through LPARAM. The rest forms a chain: KofNextZoom gives the percentage, and KofZoomText
 * formats it with the separator from KofDecimalSeparator.
 */
#include "zoombox.h"
#include <math.h>
#include <stdlib.h>
#include "kofcore/kofwindow.h"

namespace {

bool IsEdit(HWND window) { return window != NULL && CKofHWND(window).IsWindowClass(L"edit"); }

BOOL CALLBACK PaletteChildProc(HWND child, LPARAM found)
{
    HWND item = GetDlgItem(child, 6018);
    if (item != NULL && !IsEdit(item))
        item = GetDlgItem(child, 6021);
    if (!IsEdit(item))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = item;
    return FALSE;
}

BOOL CALLBACK PaletteProc(HWND window, LPARAM found)
{
    if (!CKofHWND(window).IsWindowClass(L"PSFloat"))
        return TRUE;
    EnumChildWindows(window, &PaletteChildProc, found);
    // A stop in the child enumeration does not end this one, so the result slot decides whether to
    // go on.
    return *reinterpret_cast<HWND*>(found) == NULL;
}

}  // namespace

HWND KofFindZoomBox(HWND root)
{
    HWND found = NULL;
    EnumThreadWindows(GetWindowThreadProcessId(root, NULL), &PaletteProc, reinterpret_cast<LPARAM>(&found));
    if (found != NULL)
        return found;
    HWND bar = GetDlgItem(root, 1000);
    return bar != NULL ? GetDlgItem(bar, 1002) : NULL;
}

double KofNextZoom(double g, int v)
{
    double next = g * exp(-v * 0.00025);
    // With g 100 and v 100, next is about 97.53 and t is 975; its last digit is 5, so the result
    // is 97.6.
    long long t = (long long)(next * 10);
    double r = t * 0.1;
    if (t % 10 == 0 || t % 10 == 5)
        r += 0.1;
    if (r < 1.0)
        r = 1.1;
    if (r > 1600)
        r = 1600;
    return r;
}

std::wstring KofZoomText(double zoom, const std::wstring& separator)
{
    int point = 0, sign = 0;
    const char* digits = _fcvt(zoom, 1, &point, &sign);
    wchar_t wide[64] = L"";
    MultiByteToWideChar(CP_THREAD_ACP, 0, digits, -1, wide, 64);
    std::wstring all = wide;
    // For 97.6 the digits are "976" and point is 2, which gives 97, the separator and 6.
    if (point < 1 || (size_t)point >= all.size())
        return all;
    return all.substr(0, point) + separator + all.substr(point, 1);
}

std::wstring KofDecimalSeparator()
{
    wchar_t separator[8] = L"";
    // The returned count includes the terminating null, so 1 means an empty separator and 0 a
    // failure.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) <= 1)
        return L".";
    return separator;
}
