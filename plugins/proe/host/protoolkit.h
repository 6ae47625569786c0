// The host toolkit as the Pro/ENGINEER plug-in sees it: the few types and calls it uses,
// declared here in the plug-in's own words (no header of the host is used).
//
// The calls live in the host program. They are found once, by name, on the host's module
// (ProTkBind, by GetProcAddress) and kept in one table; the plug-in calls them through the
// functions below, which forward to the table. A call whose entry the host does not have
// answers PRO_TK_NOT_FOUND and does nothing; the trace and the text-directory query then
// do nothing at all. A test puts a table of its own in place (ProTkInstall), for example
// one that records every call.
//
// Lifecycle: ProTkBind (or ProTkInstall) before the first call -> calls -> ProTkInstall
// (NULL) forgets the table. Threads: the host's user-interface thread only; the table is
// not locked.
#pragma once
#include <stddef.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Host statuses: 0 is success, every other value a failure.
typedef int ProError;
enum {
    PRO_TK_NO_ERROR = 0,
    PRO_TK_GENERAL_ERROR = -1,
    PRO_TK_BAD_INPUTS = -2,
    PRO_TK_NOT_FOUND = -4,
};

typedef int ProBoolean;       // 0 or 1
typedef int ProMode;          // the host's current mode (0 Sketcher, 1 Part ...)
typedef void* ProMdl;         // a model; NULL: the current one
typedef void* ProView;        // a view; NULL: the current one
typedef double ProMatrix[4][4];
typedef wchar_t ProPath[260];
// A command of the host's command table, as the host hands it out (never 0 when valid).
typedef struct ProCmdOpaque* ProCmdId;

// A command callback of a menu button, and the function that tells the host whether the
// button is available (the plug-in answers 3 or 1; the values are the host's).
typedef int (*ProCmdActionFn)(ProCmdId command, void* data);
typedef int (*ProCmdAccessFn)(int access);

// One entry per call, in no particular order; every one may be NULL.
typedef struct ProToolkit {
    ProError (*WcharSizeVerify)(size_t pluginSize, int* hostSize);
    ProError (*MessageDisplay)(const wchar_t* messageFile, const char* key, ...);
    ProError (*MenubarMenuAdd)(const char* menu, const char* labelKey, const char* neighbour, ProBoolean addAfter,
                               const wchar_t* messageFile);
    ProError (*CmdActionAdd)(const char* action, ProCmdActionFn callback, int priority, ProCmdAccessFn access,
                             ProBoolean flag1, ProBoolean flag2, ProCmdId* command);
    ProError (*CmdDesignate)(ProCmdId command, const char* labelKey, const char* helpKey, const char* descriptionKey,
                             const wchar_t* messageFile);
    ProError (*CmdIconSet)(ProCmdId command, const char* iconFile);
    ProError (*MenubarmenuPushbuttonAdd)(const char* menu, const char* button, const char* labelKey,
                                         const char* helpKey, const char* neighbour, ProBoolean addAfter,
                                         ProCmdId command, const wchar_t* messageFile);
    ProError (*ModeCurrentGet)(ProMode* mode);
    ProError (*CmdCmdIdFind)(const char* name, ProCmdId* command);
    ProError (*MacroLoad)(const wchar_t* macro);
    ProError (*ViewMatrixSet)(ProMdl model, ProView view, ProMatrix matrix);
    ProError (*ViewRefit)(ProMdl model, ProView view);
    ProError (*WindowCurrentGet)(int* window);
    ProError (*WindowURLShow)(int window, const wchar_t* url);
    // The folder of this toolkit application's text files (the host's registration).
    ProError (*ToolkitTextDirGet)(wchar_t* path);
    // The toolkit's test log: opened with a name and the host's version and build, one
    // line per checked host call, closed at the end.
    void (*TraceOpen)(const char* logName, const char* version, const char* build);
    void (*TraceReport)(const char* function, const char* caller, ProError status, int failed);
    void (*TraceClose)(void);
} ProToolkit;

// Binds every entry by its name on the host's module ("Pro" followed by the entry's name:
// ProWcharSizeVerify, ..., ProToolkitTextDirGet, ProTraceOpen ...). TRUE when the module
// has every call; the entries found are kept either way.
BOOL ProTkBind(HMODULE host);
// Puts a table in place (copied); NULL forgets it.
void ProTkInstall(const ProToolkit* table);
// The table in use.
const ProToolkit* ProTkTable(void);

ProError ProWcharSizeVerify(size_t pluginSize, int* hostSize);
// The message of key from the message file, with one text argument (key "USER %0s").
ProError ProMessageDisplay(const wchar_t* messageFile, const char* key, const wchar_t* text);
ProError ProMenubarMenuAdd(const char* menu, const char* labelKey, const char* neighbour, ProBoolean addAfter,
                           const wchar_t* messageFile);
ProError ProCmdActionAdd(const char* action, ProCmdActionFn callback, int priority, ProCmdAccessFn access,
                         ProBoolean flag1, ProBoolean flag2, ProCmdId* command);
ProError ProCmdDesignate(ProCmdId command, const char* labelKey, const char* helpKey, const char* descriptionKey,
                         const wchar_t* messageFile);
ProError ProCmdIconSet(ProCmdId command, const char* iconFile);
ProError ProMenubarmenuPushbuttonAdd(const char* menu, const char* button, const char* labelKey, const char* helpKey,
                                     const char* neighbour, ProBoolean addAfter, ProCmdId command,
                                     const wchar_t* messageFile);
ProError ProModeCurrentGet(ProMode* mode);
ProError ProCmdCmdIdFind(const char* name, ProCmdId* command);
ProError ProMacroLoad(const wchar_t* macro);
ProError ProViewMatrixSet(ProMdl model, ProView view, ProMatrix matrix);
ProError ProViewRefit(ProMdl model, ProView view);
ProError ProWindowCurrentGet(int* window);
ProError ProWindowURLShow(int window, const wchar_t* url);
ProError ProToolkitTextDirGet(wchar_t* path);
void ProTraceOpen(const char* logName, const char* version, const char* build);
// Reports a checked host call: its label, the caller's label, the status, failed = status != 0.
void ProTraceReport(const char* function, const char* caller, ProError status);
void ProTraceClose(void);

#ifdef __cplusplus
}
#endif
