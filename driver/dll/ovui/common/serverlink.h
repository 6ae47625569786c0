// The UI layer's link to the server: its copy of the server's callback table, the
// driver flags read and written through it, and where the server's executable lies
// (its folder holds the locale folders, the icons and the help files).
//
// Lifecycle and threads: one per layer object, built with it. OvUiInit copies the table
// in before anything else of the layer runs (tests fill it themselves); the copy stays
// until the layer object goes. Every call on the server's thread. A caller checks that
// the callback it uses is present; Log and LogFormat do that themselves.
#pragma once
#include <windows.h>
#include "ovctl.h"

struct OvServerLink {
    OvCtlFunctionTable table = {};
    int tableReceived = 0;   // 1 once the table was copied in
    OvCtlFlags flags = {};   // the layer's copy of the driver flags

    // A line of the server's log (nothing before the table came or without a text).
    void Log(const wchar_t* text) const;
    void LogFormat(const wchar_t* format, const wchar_t* text) const;   // one %s
    // A line of the log at the given level, through the server's own formatting.
    void Trace(uint32_t level, const wchar_t* format, ...) const;

    // The server's executable: the path a test set, else the process's own.
    void SetExecutable(const wchar_t* path);
    bool Executable(wchar_t* path) const;   // MAX_PATH characters; false when unknown
    // The executable's folder and file name (MAX_PATH characters each).
    bool ExecutableFolder(wchar_t* folder, wchar_t* file) const;

private:
    wchar_t executable_[MAX_PATH] = {};
};
