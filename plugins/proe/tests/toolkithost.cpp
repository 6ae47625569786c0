/*
 * Stands in for the host by exporting its toolkit calls from the test program. Each export fills
 * its output parameters, turns its arguments into text and hands both name and text to Answer,
 * which records the line and looks up the status. Outputs are filled before the status is known,
 * so a call scripted to fail still delivers them. All state is in the one object behind Host(),
 * except the counter for command handles.
 */
#include "toolkithost.h"
#include <stdarg.h>
#include <stdio.h>
#include <windows.h>
#include "fakezi.h"

// C linkage keeps the exported names undecorated, so that a lookup by the plain call name finds
// them.
#define TK_EXPORT extern "C" __declspec(dllexport)

namespace {

// A std::string must not be built from a null pointer, so null is caught here.
std::string Text(const char* text) { return text ? text : "null"; }

// The line is recorded first, then onCall sees it, and only then is the status looked up. A test's
// onCall can therefore still set the status of the very call it is being told about.
int Answer(const std::string& call, const std::string& args = "")
{
    Host().calls.push_back(args.empty() ? call : call + " " + args);
    if (Host().onCall)
        Host().onCall(Host().calls.back());
    auto it = Host().statuses.find(call);
    return it == Host().statuses.end() ? 0 : it->second;
}

}  // namespace

ToolkitHost& Host()
{
    // Built on first use, so it does not depend on the order in which the program's static objects
    // are initialized.
    static ToolkitHost host;
    return host;
}

int ToolkitHost::Count(const std::string& prefix) const
{
    int n = 0;
    // The comparison adds 1 or 0. It is case-sensitive and matches longer names too: "ProTrace"
    // counts opening, reports and closing together, and an empty prefix counts every line.
    for (const std::string& c : calls)
        n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

TK_EXPORT int ProWcharSizeVerify(size_t size, int* host)
{
    if (host)
        *host = Host().wcharSize;
    return Answer("ProWcharSizeVerify", std::to_string(size));
}
TK_EXPORT int ProMessageDisplay(const wchar_t* file, const char* key, ...)
{
    va_list args;
    va_start(args, key);
    // Reads exactly one wide string after the key, so the caller must pass one.
    const wchar_t* text = va_arg(args, const wchar_t*);
    va_end(args);
    return Answer("ProMessageDisplay", FakeZiUtf8(file) + " " + Text(key) + " " + FakeZiUtf8(text));
}
TK_EXPORT int ProMenubarMenuAdd(const char* menu, const char* label, const char* neighbour, int after,
                                const wchar_t* file)
{
    return Answer("ProMenubarMenuAdd", Text(menu) + " " + Text(label) + " " + Text(neighbour) + " " +
                                           std::to_string(after) + " " + FakeZiUtf8(file));
}
TK_EXPORT int ProCmdActionAdd(const char* action, ToolkitCommandFn callback, int priority, ToolkitAccessFn access,
                              int a, int b, void** command)
{
    // Handles count up from 0x100 and are not rewound by Reset. They are mere numbers with nothing
    // behind them and must not be dereferenced.
    static uintptr_t next = 0x100;
    if (command)
        *command = (void*)(next++);
    // Adding an action of the same name again replaces its callback and access function, though
    // both calls stay recorded.
    Host().commands[Text(action)] = callback;
    Host().access[Text(action)] = access;
    return Answer("ProCmdActionAdd",
                  Text(action) + " " + std::to_string(priority) + " " + std::to_string(a) + " " + std::to_string(b));
}
TK_EXPORT int ProCmdDesignate(void*, const char* label, const char* help, const char* description, const wchar_t* file)
{
    return Answer("ProCmdDesignate",
                  Text(label) + " " + Text(help) + " " + Text(description) + " " + FakeZiUtf8(file));
}
TK_EXPORT int ProCmdIconSet(void*, const char* icon) { return Answer("ProCmdIconSet", Text(icon)); }
TK_EXPORT int ProMenubarmenuPushbuttonAdd(const char* menu, const char* button, const char* label, const char* help,
                                          const char* neighbour, int after, void*, const wchar_t* file)
{
    return Answer("ProMenubarmenuPushbuttonAdd", Text(menu) + " " + Text(button) + " " + Text(label) + " " +
                                                     Text(help) + " " + Text(neighbour) + " " +
                                                     std::to_string(after) + " " + FakeZiUtf8(file));
}
TK_EXPORT int ProModeCurrentGet(int* mode)
{
    if (mode)
        *mode = 0;
    return Answer("ProModeCurrentGet");
}
TK_EXPORT int ProCmdCmdIdFind(const char* name, void** command)
{
    if (command)
        *command = (void*)0x200;
    return Answer("ProCmdCmdIdFind", Text(name));
}
TK_EXPORT int ProMacroLoad(const wchar_t* macro) { return Answer("ProMacroLoad", FakeZiUtf8(macro)); }
TK_EXPORT int ProViewMatrixSet(void*, void*, double (*matrix)[4])
{
    std::string values;
    // A null matrix skips the loops, and the line is then the bare call name.
    for (int r = 0; r < 4 && matrix; ++r)
        for (int c = 0; c < 4; ++c) {
            char value[32];
            // Every value but the first gets a blank in front, and %g drops trailing zeros: 1.0
            // and 0.0 become "1 0".
            snprintf(value, sizeof value, "%s%g", values.empty() ? "" : " ", matrix[r][c]);
            values += value;
        }
    return Answer("ProViewMatrixSet", values);
}
TK_EXPORT int ProViewRefit(void*, void*) { return Answer("ProViewRefit"); }
TK_EXPORT int ProWindowCurrentGet(int* window)
{
    // A fixed number other than 0, so a recorded ProWindowURLShow line shows whether the caller
    // passed this window on.
    if (window)
        *window = 7;
    return Answer("ProWindowCurrentGet");
}
TK_EXPORT int ProWindowURLShow(int window, const wchar_t* url)
{
    return Answer("ProWindowURLShow", std::to_string(window) + " " + FakeZiUtf8(url));
}
TK_EXPORT int ProToolkitTextDirGet(wchar_t* path)
{
    // Copies at most MAX_PATH - 1 characters and the terminator, so the caller's buffer must hold
    // MAX_PATH characters.
    if (path)
        lstrcpynW(path, Host().textDirectory.c_str(), MAX_PATH);
    return Answer("ProToolkitTextDirGet");
}
TK_EXPORT void ProTraceOpen(const char* name, const char* version, const char* build)
{
    // The call returns nothing, so a status set for it has no effect; the same holds for the other
    // two trace calls.
    Answer("ProTraceOpen", Text(name) + " " + Text(version) + " " + Text(build));
}
TK_EXPORT void ProTraceReport(const char* function, const char* caller, int status, int failed)
{
    Answer("ProTraceReport",
           Text(function) + " " + Text(caller) + " " + std::to_string(status) + " " + std::to_string(failed));
}
TK_EXPORT void ProTraceClose() { Answer("ProTraceClose"); }
