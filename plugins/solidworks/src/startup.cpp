/*
 * Turns start-up facts into plain values: a date text into a number, a revision text into a
 * double, a link result into a message id, and a module or thread into its folder or main window.
 * The functions do not call each other and keep no state. Failure comes back in the result itself,
 * as a negative code, zero, an empty string or null.
 */
#include "startup.h"
#include <stdlib.h>
#include <string.h>

namespace vlnsw {

namespace {

// Digits and blanks (a blank counts as 0) as a number; -1 for any other character.
int ReadDigits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        char c = text[i];
        // The date form pads a one-digit day with a blank, so " 5" reads as 05.
        if (c == ' ') c = '0';
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int GetBuildDateCode(const char* text) {
    if (!text || strlen(text) < 11) return -1;
    // The checks run in a fixed order that decides the code when several parts are bad: year
    // characters, day characters, year range, month, then length of month.
    const int year = ReadDigits(text + 7, 4);
    if (year < 0) return -1;
    const int day = ReadDigits(text + 4, 2);
    if (day < 0) return -3;
    if (year < 2000) return -2;
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = -1;
    for (int m = 0; m < 12 && month < 0; ++m)
        if (_strnicmp(text, kMonths[m], 3) == 0) month = m;
    if (month < 0) return -4;
    int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (LeapYear(year)) lengths[1] = 29;
    if (day > lengths[month]) return -5;
    // For "May 25 2006" the four months before May add 31 + 28 + 31 + 30 = 120 to 25, giving
    // 2006145.
    int dayOfYear = day;
    for (int m = 0; m < month; ++m) dayOfYear += lengths[m];
    return year * 1000 + dayOfYear;
}

double ParseHostRevision(const std::wstring& text) {
    const size_t dot = text.find(L'.');
    if (dot == std::wstring::npos) return 0.0;
    const double major = wcstod(text.substr(0, dot).c_str(), nullptr);
    const size_t next = text.find(L'.', dot + 1);
    // The fraction keeps its leading dot, so "14.2.0" yields ".2" and 14 + 0.2.
    const std::wstring fraction = text.substr(dot, next == std::wstring::npos ? std::wstring::npos : next - dot);
    const double minor = wcstod(fraction.c_str(), nullptr);
    return minor < 0 ? major : major + minor;
}

UINT ConnectMessage(int result) {
    switch (result) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 4;
    }
}

std::wstring ModuleFolder(HMODULE module) {
    wchar_t path[1024] = {};
    DWORD n = GetModuleFileNameW(module, path, 1023);
    // A failed call returns 0 characters, which ends as an empty folder.
    std::wstring folder(path, n < 1024 ? n : 1023);
    size_t slash = folder.rfind(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
}

namespace {

BOOL CALLBACK FindMain(HWND window, LPARAM found) {
    // Returning TRUE goes on to the next window; the FALSE below stops at the first match.
    if (GetWindow(window, GW_OWNER) || !GetMenu(window) || (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

HWND ThreadMainWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindMain, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace vlnsw
