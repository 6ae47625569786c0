// Photoshop's zoom field, typed into like a user would: the new percentage, then Enter.
// A zoom is done when the host has answered the posted zoom-done message (bit 1 of the
// state) and repainted the view (bit 0); only then (state 3) does the next one start.
#pragma once
#include <windows.h>

class CPsZoomField {
public:
    enum { READY = 3, ZOOM_DONE = 2, REPAINTED = 1 };

    CPsZoomField();

    // The field: the one "Edit" of a floating palette, else the info bar's, else the
    // active document view's. Null when there is none.
    static HWND Find(HWND hostWindow);
    // The field's value: its text (at most 64 characters) read as a decimal number, the
    // first comma as the point; 0 when empty.
    static double Read(HWND field);
    // The value of the field found below the host window; 0 without one.
    static double Current(HWND hostWindow);

    // Types z, within 5 and 1600 and with one decimal in the user's notation, and presses
    // Enter in the host's main window, unless that text reads back within 0.1 of current.
    // 1 when typed (the state is then 0), else 0.
    int Set(HWND hostWindow, double z, double current);

    int state;
    int decimalComma;   // the user's decimal separator holds a comma
};
