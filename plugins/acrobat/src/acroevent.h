// One device event of the Acrobat plug-in: built from the driver's packed motion words,
// from a button number, or the zero event.
#pragma once
#include <windows.h>
#include <stdint.h>

class CAcroEvent {
public:
    enum Type { BUTTON = 1, MOTION = 2, ZERO_MOTION = 4 };

    // The zero event: type 4, every axis 0, no button.
    CAcroEvent();
    // A packed sample: the translation word (Tx, Ty, Tz) and the rotation word (Rx, Ry,
    // Rz), x in bits 0-10, y in bits 11-21, z in bits 22-31, signed; type 2 when either
    // word is not 0, else 4.
    CAcroEvent(WPARAM translation, LPARAM rotation);
    // A button event (type 1) for the button number.
    static CAcroEvent Button(int32_t button);

    int32_t type;
    float tx, ty, tz, rx, ry, rz;
    int32_t button;   // -1: none
};
