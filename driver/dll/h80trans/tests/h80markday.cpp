// The day of the year for the authenticity mark in the tests' build of the transport: the
// number in TV_H80_MARK_DAY, read at every refresh of the mark (0 when it is not set).
#include <windows.h>
#include <stdlib.h>
#include "../h80mark.h"

int H80MarkDay() {
    wchar_t day[16] = {};
    if (!GetEnvironmentVariableW(L"TV_H80_MARK_DAY", day, 16)) return 0;
    return _wtoi(day);
}
