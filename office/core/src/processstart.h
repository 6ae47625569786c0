// The one way the adapter base starts programs: CreateProcessW with no inherited handles,
// the caller's environment and folder and a start-up record that is zero but its size.
// A test installs its own starter to see the arguments (and may call the system's).
#pragma once
#include <windows.h>

namespace kof {
// application or commandLine may be null, as for CreateProcessW; true when it started.
typedef bool (*ProcessStarter)(const wchar_t* application, wchar_t* commandLine, DWORD flags);
bool StartProcess(const wchar_t* application, wchar_t* commandLine, DWORD flags);
bool SystemStartProcess(const wchar_t* application, wchar_t* commandLine, DWORD flags);
// Installs a starter (null: the system's); returns the one installed before.
ProcessStarter SetProcessStarter(ProcessStarter starter);
}  // namespace kof
