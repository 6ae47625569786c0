// The vocabulary of function numbers.
#include "functions.h"
#include "hvtdata.h"

// Plain range arithmetic on function, button and bit numbers, without shared state;
// OvIsDriverFunction answers 1 for any number outside the application ranges, even 0.
int OvIsDriverFunction(int n) {
    if ((n >= 1 && n <= 11) || (n >= 34 && n <= 54) || n == 58 || n == 59) return 0;
    return 1;
}

int OvApplicationBit(int n) {
    if (n >= 1 && n <= 11) return n;
    if (n >= 34 && n <= 51) return n - 22;
    if (n == 58) return 30;
    if (n == 59) return 31;
    return -1;
}

// Indexes 10 and 11 jump to bits 30 and 31, so later ones close up: 9 gives bit 10, 12 gives bit
// 11.
uint32_t OvDispatchBit(int i) {
    if (i >= 0 && i <= 9) return 1u << (i + 1);
    if (i == 10) return 1u << 30;
    if (i == 11) return 1u << 31;
    if (i >= 12 && i <= 27) return 1u << (i - 1);
    return 0;
}

// Application button 10 is panel button 17 on this device, and the function below maps 17 back to
// 10.
int OvApplicationToPanelButton(int type, int n) { return type == OV_DEVICE_HELMORA && n > 9 ? n + 7 : n; }
int OvPanelToApplicationButton(int type, int p) { return type == OV_DEVICE_HELMORA && p > 16 ? p - 7 : p; }

bool OvIsTactimoFamily(int type) {
    switch (type) {
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: case OV_DEVICE_JOLTRAM:
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_TACTIMO_CLASSIC_PROMO: case OV_DEVICE_SERIAL_DRAFTEL: case OV_DEVICE_KESTROW:
        return true;
    default: return false;
    }
}

bool OvHasFirmwareMode(int type) { return OvIsTactimoFamily(type); }
