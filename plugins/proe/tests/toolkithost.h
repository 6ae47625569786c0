// The host side of the toolkit for the plug-in module's tests: the test program exports
// the host's toolkit calls by their names (the plug-in binds them on the program), records
// every call as one line, and answers as the test sets it.
//
// Lines: "ProWcharSizeVerify 2", "ProMessageDisplay msg_user.txt USER %0s <text>",
// "ProMenubarMenuAdd <menu> <label> <neighbour> <after> <file>",
// "ProCmdActionAdd <action> <priority> <flag> <flag>", "ProCmdDesignate ...",
// "ProCmdIconSet <icon>", "ProMenubarmenuPushbuttonAdd ...", "ProViewRefit",
// "ProViewMatrixSet m00 m01 ... m33" (16 values, %g),
// "ProWindowCurrentGet", "ProWindowURLShow <window> <url>", "ProTraceOpen <name> <v> <b>",
// "ProTraceReport <function> <caller> <status> <failed>", "ProTraceClose" ...
// Texts are written as given, null as "null".
// Threads: the test's thread (the host's user-interface thread).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

typedef int (*ToolkitCommandFn)(void* command, void* data);
typedef int (*ToolkitAccessFn)(int access);

struct ToolkitHost {
    std::vector<std::string> calls;
    std::map<std::string, int> statuses;   // by call name; 0 unless set
    int wcharSize = 2;                     // what ProWcharSizeVerify reports
    std::wstring textDirectory;            // what ProToolkitTextDirGet hands out
    // The callbacks and access functions ProCmdActionAdd received, by action name.
    std::map<std::string, ToolkitCommandFn> commands;
    std::map<std::string, ToolkitAccessFn> access;
    // Called with every line as it is recorded, when set.
    std::function<void(const std::string&)> onCall;

    void Reset() { *this = ToolkitHost(); }
    int Count(const std::string& prefix) const;
};

ToolkitHost& Host();
