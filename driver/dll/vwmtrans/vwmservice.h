// What the RPC listener asks of the machine before it picks its endpoint: the Terminal
// Services session of the driver (the transport's start asks it too, for its log), and
// the suite's RPC service. Failures go to the
// transport's debug log, a text file whose path is the setting "VwmDebugLog" of the
// machine's settings key.
#pragma once

namespace vwm {

extern const wchar_t kRpcServiceName[];

// 1 when the service's status can be read, else 0.
int IsServiceInstalled();
// 1 when the service reports that it runs, else 0.
int IsServiceRunning();
// 1 when the service runs or was started (then after 500 ms), else 0.
int StartNTService();
// The Terminal Services session number of this process, or -1.
int QuerySessionNumber();

// Appends one formatted line to the debug log; a file that cannot be opened loses it.
void DebugLog(const char* format, ...);

}  // namespace vwm
