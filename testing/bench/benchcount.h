// Counting the server's calls into the system from Wine's relay trace.
//
// Lifecycle: the benchmark runs with its standard error going to a file (run-bench.sh),
// starts a server with WINEDEBUG "+pid,+relay" in its environment (TraceEnvironment),
// notes the file's size before and after a measured stretch (TraceSize), and hands the
// stretch to CountCalls together with the running server. Everything runs on the
// benchmark's thread.
//
// A call counts when its return address lies in one of the server's own modules (the
// program and the layers installed beside it; not the simulated device, nor the UI
// layer's stand-in, which the benchmark installs in place of the real one): calls that the
// system's libraries make among themselves do not. Calls into the C runtime are kept
// apart; of them, the allocations are counted. Wine leaves the critical-section,
// thread-local-storage and last-error functions out of its trace, as they never enter the
// kernel.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <map>
#include <string>

namespace bench {

struct CallCounts {
    bool ok = false;
    std::string error;             // why ok is false
    uint64_t serverThread = 0;     // system calls of the thread that runs the main loop
    uint64_t otherThreads = 0;     // system calls of the server's other threads
    uint64_t allocations = 0;      // C runtime allocations, all threads
    std::map<std::string, uint64_t> serverThreadByName;   // "user32.GetForegroundWindow" -> n
    std::map<std::string, uint64_t> otherThreadsByName;
};

// Sets (value) or restores (null) WINEDEBUG for the processes started from now on.
void TraceEnvironment(const wchar_t* value);
// The trace file's size in bytes (0 when it cannot be read).
uint64_t TraceSize(const std::wstring& path);
// Counts the calls of the server process in bytes [from, to) of the trace.
CallCounts CountCalls(const std::wstring& path, uint64_t from, uint64_t to, HANDLE server,
                      const std::wstring& installDir);

}  // namespace bench
