/*
 * Reads the zoom percentage from an edit control and changes it by imitating a user's typing. Set
 * formats the new value, compares it with the current one, finds the field, writes the text
 * between two focus notifications and posts Enter. It leaves state at 0, and the bits that lead
 * back to READY are set from outside as the host carries out the zoom.
 */
#include "pszoomfield.h"
#include <math.h>
#include <stdio.h>
#include <string.h>
#include "pswindows.h"

namespace {

const int kTextChars = 64;
const double kMinZoom = 5, kMaxZoom = 1600;

// A decimal number at the start of the text: blanks, a sign, digits, a point, digits.
double ParseDecimal(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    double sign = 1;
    if (*text == '-' || *text == '+')
        sign = *text++ == '-' ? -1 : 1;
    double value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10 + (*text - '0');
    // For "110.3%" the loop above gives 110, the 3 adds 3 * 0.1 and the percent sign ends the
    // number. Text without digits gives 0.
    if (*text == '.') {
        double scale = 0.1;
        for (++text; *text >= '0' && *text <= '9'; ++text, scale /= 10)
            value += (*text - '0') * scale;
    }
    return sign * value;
}

// Text as the field reads it: the first comma is the point.
double ReadText(const char* text)
{
    char copy[kTextChars + 1];
    strncpy(copy, text, kTextChars);
    copy[kTextChars] = 0;
    if (char* comma = strchr(copy, ','))
        *comma = '.';
    return ParseDecimal(copy);
}

// The floating palette's field: a top-level "PSFloatC" with exactly two windows below
// it, whose "PSViewC" has exactly one, an "Edit" with none.
HWND PaletteField()
{
    for (HWND palette = ::FindWindowExA(NULL, NULL, "PSFloatC", NULL); palette != NULL;
         palette = ::FindWindowExA(NULL, palette, "PSFloatC", NULL)) {
        // The count covers all levels, so 2 stands for the view and the edit inside it; a palette
        // with any further control is passed over.
        if (PsDescendants(palette) != 2)
            continue;
        HWND view = PsChild(palette, "PSViewC");
        if (view == NULL || PsDescendants(view) != 1)
            continue;
        HWND edit = PsChild(view, "Edit");
        if (edit != NULL && PsDescendants(edit) == 0)
            return edit;
    }
    return NULL;
}

}  // namespace

// No zoom is pending at first, hence READY; a failed locale query leaves the point as separator.
CPsZoomField::CPsZoomField() : state(READY), decimalComma(0)
{
    char separator[8] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0)
        decimalComma = strchr(separator, ',') != NULL ? 1 : 0;
}

HWND CPsZoomField::Find(HWND hostWindow)
{
    if (HWND palette = PaletteField())
        return palette;
    if (HWND info = PsChild(PsChild(::FindWindowA("Photoshop", NULL), "InfoBar"), "Edit"))
        return info;
    HWND mdiClient, frame, view;
    if (PsActiveDocument(hostWindow, &mdiClient, &frame, &view))
        return PsChild(view, "Edit");
    return NULL;
}

double CPsZoomField::Read(HWND field)
{
    char text[kTextChars + 1] = {};
    if (field == NULL || ::GetWindowTextA(field, text, sizeof text) <= 0)
        return 0;
    return ReadText(text);
}

double CPsZoomField::Current(HWND hostWindow) { return Read(Find(hostWindow)); }

int CPsZoomField::Set(HWND hostWindow, double z, double current)
{
    if (z < kMinZoom)
        z = kMinZoom;
    if (z > kMaxZoom)
        z = kMaxZoom;
    // Rounds to the nearest tenth: 110.29 gives 1103, typed as 110 and 3. Printing two integers
    // keeps the C locale's separator out of the text.
    const long tenths = (long)floor(z * 10 + 0.5);
    char text[32];
    snprintf(text, sizeof text, "%ld%c%ld", tenths / 10, decimalComma ? ',' : '.', tenths % 10);
    // The rounded text is compared, not z: from 100, a z of 100.04 would be typed as 100.0, so
    // nothing is sent.
    if (fabs(current - ReadText(text)) <= 0.1)
        return 0;
    HWND field = Find(hostWindow);
    if (field == NULL)
        return 0;
    HWND parent = ::GetParent(field);
    const int id = ::GetDlgCtrlID(field);
    ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, EN_SETFOCUS), reinterpret_cast<LPARAM>(field));
    ::SetWindowTextA(field, text);
    ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(field));
    // Cleared before the posts, so that bits set while the host handles them are kept. The done
    // message is posted last and so leaves the queue after both key messages.
    state = 0;
    ::PostMessageA(hostWindow, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::PostMessageA(hostWindow, WM_KEYUP, VK_RETURN, (LPARAM)0xC01C0001u);
    ::PostMessageA(hostWindow, ::RegisterWindowMessageA("TactimoPhotoshopEvent"), 0, 0);
    return 1;
}
