// The shipped layer talks to the platform's HID devices.
#include "backend_win.h"

namespace hidport {
HidBackend& Backend() { return WindowsBackend(); }
}
