/*
 * Stands in for the CAD host's toolkit in tests. Constructing a RecordingHost makes it current and
 * installs a table of plain functions. Each of these turns its arguments into one line of text and
 * passes it through the free Answer to the current host, which stores the line and picks the
 * status to return. The functions carry no context argument, so they find their host through a
 * file-wide pointer, and only one host can be served at a time.
 */
#include "recordinghost.h"
#include <stdio.h>
#include <windows.h>
#include "fakezi.h"

namespace {

// Null while no host is current. A second host would take over the pointer, and the destruction of
// either would clear it for both, so their lifetimes must not overlap.
RecordingHost* g_current = nullptr;

std::string Utf8(const wchar_t* text) { return FakeZiUtf8(text); }

std::string Text(const char* text) { return text ? text : "null"; }

// The bare call name selects the status, while the recorded line also has the arguments: MacroLoad
// with L"abc" looks up "ProMacroLoad" and records "ProMacroLoad abc". Without a current host
// nothing is recorded and the caller gets a general error.
ProError Answer(const std::string& call, const std::string& args = "")
{
    return g_current ? g_current->Answer(call, args.empty() ? call : call + " " + args) : PRO_TK_GENERAL_ERROR;
}

ProError WcharSizeVerify(size_t size, int* host)
{
    if (host)
        *host = 2;
    return Answer("ProWcharSizeVerify", std::to_string(size));
}
ProError MessageDisplay(const wchar_t* file, const char* key, ...)
{
    // The variadic arguments are not read, so the line shows only the file and the key.
    return Answer("ProMessageDisplay", Utf8(file) + " " + Text(key));
}
ProError MenubarMenuAdd(const char* menu, const char* label, const char* neighbour, ProBoolean after,
                        const wchar_t* file)
{
    return Answer("ProMenubarMenuAdd",
                  Text(menu) + " " + Text(label) + " " + Text(neighbour) + " " + std::to_string(after) + " " + Utf8(file));
}
ProError CmdActionAdd(const char* action, ProCmdActionFn, int priority, ProCmdAccessFn, ProBoolean a, ProBoolean b,
                      ProCmdId* command)
{
    // A dummy non-null handle, written even when the configured status is a failure.
    if (command)
        *command = (ProCmdId)(uintptr_t)0x100;
    return Answer("ProCmdActionAdd", Text(action) + " " + std::to_string(priority) + " " + std::to_string(a) + " " +
                                         std::to_string(b));
}
ProError CmdDesignate(ProCmdId, const char* label, const char* help, const char* description, const wchar_t* file)
{
    return Answer("ProCmdDesignate", Text(label) + " " + Text(help) + " " + Text(description) + " " + Utf8(file));
}
ProError CmdIconSet(ProCmdId, const char* icon) { return Answer("ProCmdIconSet", Text(icon)); }
ProError MenubarmenuPushbuttonAdd(const char* menu, const char* button, const char* label, const char* help,
                                  const char* neighbour, ProBoolean after, ProCmdId, const wchar_t* file)
{
    return Answer("ProMenubarmenuPushbuttonAdd", Text(menu) + " " + Text(button) + " " + Text(label) + " " +
                                                     Text(help) + " " + Text(neighbour) + " " + std::to_string(after) +
                                                     " " + Utf8(file));
}
ProError ModeCurrentGet(ProMode* mode)
{
    if (mode && g_current)
        *mode = g_current->mode;
    return Answer("ProModeCurrentGet");
}
ProError CmdCmdIdFind(const char* name, ProCmdId* command)
{
    // The status must be known first, because it decides whether the caller gets a handle or null.
    const ProError status = Answer("ProCmdCmdIdFind", Text(name));
    if (command)
        *command = status == PRO_TK_NO_ERROR ? (ProCmdId)(uintptr_t)0x200 : nullptr;
    return status;
}
ProError MacroLoad(const wchar_t* macro) { return Answer("ProMacroLoad", Utf8(macro)); }
ProError ViewMatrixSet(ProMdl, ProView, ProMatrix matrix)
{
    std::string values;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            char v[32];
            // The separator depends on whether text is already there, so sixteen values come out
            // row by row without a leading blank; an identity matrix starts "1 0 0 0 0 1".
            snprintf(v, sizeof v, "%s%g", values.empty() ? "" : " ", matrix[r][c]);
            values += v;
        }
    return Answer("ProViewMatrixSet", values);
}
ProError ViewRefit(ProMdl, ProView) { return Answer("ProViewRefit"); }
ProError WindowCurrentGet(int* window)
{
    if (window)
        *window = 7;
    return Answer("ProWindowCurrentGet");
}
ProError WindowURLShow(int window, const wchar_t* url)
{
    return Answer("ProWindowURLShow", std::to_string(window) + " " + Utf8(url));
}
ProError ToolkitTextDirGet(wchar_t* path)
{
    if (path)
        path[0] = 0;
    return Answer("ProToolkitTextDirGet");
}
void TraceOpen(const char* name, const char* version, const char* build)
{
    // The trace calls return nothing, so a status configured for them has no effect.
    Answer("ProTraceOpen", Text(name) + " " + Text(version) + " " + Text(build));
}
void TraceReport(const char* function, const char* caller, ProError status, int failed)
{
    Answer("ProTraceReport", Text(function) + " " + Text(caller) + " " + std::to_string(status) + " " +
                                 std::to_string(failed));
}
void TraceClose() { Answer("ProTraceClose"); }

}  // namespace

RecordingHost::RecordingHost()
{
    g_current = this;
    // Filled by position: the order here must match the member order of ProToolkit.
    ProToolkit table = {WcharSizeVerify, MessageDisplay, MenubarMenuAdd, CmdActionAdd, CmdDesignate, CmdIconSet,
                        MenubarmenuPushbuttonAdd, ModeCurrentGet, CmdCmdIdFind, MacroLoad, ViewMatrixSet, ViewRefit,
                        WindowCurrentGet, WindowURLShow, ToolkitTextDirGet, TraceOpen, TraceReport, TraceClose};
    ProTkInstall(&table);
}

RecordingHost::~RecordingHost()
{
    ProTkInstall(nullptr);
    g_current = nullptr;
}

RecordingHost* RecordingHost::Current() { return g_current; }

ProError RecordingHost::Answer(const std::string& call, const std::string& line)
{
    // Recorded before the status is looked up, so calls that are made to fail appear too.
    calls.push_back(line);
    // Using find leaves statuses unchanged; a call without an entry succeeds.
    auto it = statuses.find(call);
    return it == statuses.end() ? PRO_TK_NO_ERROR : it->second;
}
