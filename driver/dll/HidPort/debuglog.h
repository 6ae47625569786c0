// The USB layer's debug log: a text file appended to line by line, whose path is the
// setting "HidDebugLog" of the machine's settings key.
#pragma once
#include <string>

namespace hidport {

// The path of the debug log (the setting, or the default when it is not set).
std::wstring DebugLogPath();
// Appends the text unchanged; a file that cannot be opened loses it.
void DebugLog(const char* text);

}  // namespace hidport
