// The platform's HID calls: SetupDi listing, overlapped reads, feature and output reports.
#pragma once
#include "hidbackend.h"

namespace hidport {
HidBackend& WindowsBackend();
}
