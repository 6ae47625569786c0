// Custom action: the user's language id in hexadecimal for the package's conditions.
#include "setupaid_internal.h"
#include <stdlib.h>

// Reads the decimal property, collects its hexadecimal digits lowest first and writes them back
// reversed: 1033 gives 9, 0, 4 and so "409". A missing, empty or overlong value sets nothing and
// still returns success, so the installation goes on.
extern "C" UINT WINAPI SetLangIDInHex(MSIHANDLE install) {
    char decimal[16] = {};
    DWORD size = sizeof decimal;
    if (MsiGetPropertyA(install, "UserLanguageID", decimal, &size) != ERROR_SUCCESS || decimal[0] == '\0') {
        return ERROR_SUCCESS;
    }
    char hex[2 * sizeof(unsigned) + 1] = {};
    const char digits[] = "0123456789abcdef";
    unsigned value = static_cast<unsigned>(atoi(decimal));
    char reversed[sizeof hex] = {};
    int n = 0;
    // The body runs at least once, so 0 becomes "0".
    do {
        reversed[n++] = digits[value & 0xF];
        value >>= 4;
    } while (value);
    for (int i = 0; i < n; ++i) hex[i] = reversed[n - 1 - i];
    MsiSetPropertyA(install, "UserLanguageID_HEX", hex);
    return ERROR_SUCCESS;
}
