// The day of the year for the authenticity mark, from the system clock.
#include <time.h>
#include "h80mark.h"

int H80MarkDay() {
    time_t now = time(nullptr);
    struct tm utc;
    gmtime_s(&utc, &now);
    return utc.tm_yday;
}
