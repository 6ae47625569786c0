// Helpers of the adapters' tests: events, and waiting for lines of kofapps' log.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "kofcore/kofevent.h"
#include "kofrun.h"

namespace kofadtest {

// A motion event with the value on Tx (the mapped axis 0 the handlers read).
CKof_Event Motion(int value);
CKof_Event Press(int button);
// Whether the line comes into the log after index from within the time.
bool Logged(const koftest::Apps& apps, const std::string& line, size_t from = 0, DWORD timeoutMs = 3000);
// The log lines after index from that start with the prefix.
std::vector<std::string> LinesFrom(const koftest::Apps& apps, size_t from, const std::string& prefix);
// Waits until the window is the foreground window.
bool WaitFront(HWND window, DWORD timeoutMs = 3000);

}  // namespace kofadtest
