// The table of the host's calls and the forwarders the plug-in calls.
#include "protoolkit.h"
#include <stdarg.h>

namespace {

// Static storage starts out all zero, so until a table is bound or installed each status call
// below answers PRO_TK_NOT_FOUND and the trace calls do nothing.
ProToolkit g_table;

// Fn is deduced from slot, so the looked-up address takes on the entry's own signature. Nothing
// compares that signature with the export's, so name and slot must be paired with care. A missing
// name leaves NULL in the slot, which the forwarders test for.
template <class Fn>
bool Bind(HMODULE host, const char* name, Fn& slot)
{
    slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(host, name)));
    return slot != NULL;
}

}  // namespace

extern "C" {

BOOL ProTkBind(HMODULE host)
{
    // Starting from an empty table keeps addresses of an earlier module from surviving a second
    // bind. With a NULL host the table therefore stays empty.
    g_table = ProToolkit();
    if (host == NULL)
        return FALSE;
    // The &= operator evaluates its right side even when all is already false, where && would stop
    // at the first missing name and leave the later entries NULL. If only ProWindowURLShow is
    // missing, the result is FALSE but the other 17 entries work.
    bool all = true;
    // Every name is looked up, also after one is missing.
    all &= Bind(host, "ProWcharSizeVerify", g_table.WcharSizeVerify);
    all &= Bind(host, "ProMessageDisplay", g_table.MessageDisplay);
    all &= Bind(host, "ProMenubarMenuAdd", g_table.MenubarMenuAdd);
    all &= Bind(host, "ProCmdActionAdd", g_table.CmdActionAdd);
    all &= Bind(host, "ProCmdDesignate", g_table.CmdDesignate);
    all &= Bind(host, "ProCmdIconSet", g_table.CmdIconSet);
    all &= Bind(host, "ProMenubarmenuPushbuttonAdd", g_table.MenubarmenuPushbuttonAdd);
    all &= Bind(host, "ProModeCurrentGet", g_table.ModeCurrentGet);
    all &= Bind(host, "ProCmdCmdIdFind", g_table.CmdCmdIdFind);
    all &= Bind(host, "ProMacroLoad", g_table.MacroLoad);
    all &= Bind(host, "ProViewMatrixSet", g_table.ViewMatrixSet);
    all &= Bind(host, "ProViewRefit", g_table.ViewRefit);
    all &= Bind(host, "ProWindowCurrentGet", g_table.WindowCurrentGet);
    all &= Bind(host, "ProWindowURLShow", g_table.WindowURLShow);
    all &= Bind(host, "ProToolkitTextDirGet", g_table.ToolkitTextDirGet);
    all &= Bind(host, "ProTraceOpen", g_table.TraceOpen);
    all &= Bind(host, "ProTraceReport", g_table.TraceReport);
    all &= Bind(host, "ProTraceClose", g_table.TraceClose);
    return all ? TRUE : FALSE;
}

// The table is copied, so the caller's struct may go away afterwards, but the functions it points
// to must stay callable until the next install or bind.
void ProTkInstall(const ProToolkit* table) { g_table = table != NULL ? *table : ProToolkit(); }

// Points at the live table and is never NULL; a later bind or install changes the contents behind
// the same pointer.
const ProToolkit* ProTkTable(void) { return &g_table; }

// Holds the return statement itself, so it is the whole body of a forwarder. Each call tests just
// its own entry, which is why a partly bound table is still usable.
#define PRO_FORWARD(entry, ...) return g_table.entry != NULL ? g_table.entry(__VA_ARGS__) : PRO_TK_NOT_FOUND

ProError ProWcharSizeVerify(size_t pluginSize, int* hostSize) { PRO_FORWARD(WcharSizeVerify, pluginSize, hostSize); }

// The table entry is variadic, so the compiler does not check what follows key; the fixed
// parameter here makes sure that one wide string is passed.
ProError ProMessageDisplay(const wchar_t* messageFile, const char* key, const wchar_t* text)
{
    PRO_FORWARD(MessageDisplay, messageFile, key, text);
}

ProError ProMenubarMenuAdd(const char* menu, const char* labelKey, const char* neighbour, ProBoolean addAfter,
                           const wchar_t* messageFile)
{
    PRO_FORWARD(MenubarMenuAdd, menu, labelKey, neighbour, addAfter, messageFile);
}

// If the entry is missing, *command is not written, so the status has to be checked before the id
// is used.
ProError ProCmdActionAdd(const char* action, ProCmdActionFn callback, int priority, ProCmdAccessFn access,
                         ProBoolean flag1, ProBoolean flag2, ProCmdId* command)
{
    PRO_FORWARD(CmdActionAdd, action, callback, priority, access, flag1, flag2, command);
}

ProError ProCmdDesignate(ProCmdId command, const char* labelKey, const char* helpKey, const char* descriptionKey,
                         const wchar_t* messageFile)
{
    PRO_FORWARD(CmdDesignate, command, labelKey, helpKey, descriptionKey, messageFile);
}

ProError ProCmdIconSet(ProCmdId command, const char* iconFile) { PRO_FORWARD(CmdIconSet, command, iconFile); }

ProError ProMenubarmenuPushbuttonAdd(const char* menu, const char* button, const char* labelKey, const char* helpKey,
                                     const char* neighbour, ProBoolean addAfter, ProCmdId command,
                                     const wchar_t* messageFile)
{
    PRO_FORWARD(MenubarmenuPushbuttonAdd, menu, button, labelKey, helpKey, neighbour, addAfter, command, messageFile);
}

// Here too the output stays as it was on PRO_TK_NOT_FOUND; the same goes for the other calls that
// answer through a pointer.
ProError ProModeCurrentGet(ProMode* mode) { PRO_FORWARD(ModeCurrentGet, mode); }

ProError ProCmdCmdIdFind(const char* name, ProCmdId* command) { PRO_FORWARD(CmdCmdIdFind, name, command); }

ProError ProMacroLoad(const wchar_t* macro) { PRO_FORWARD(MacroLoad, macro); }

ProError ProViewMatrixSet(ProMdl model, ProView view, ProMatrix matrix) { PRO_FORWARD(ViewMatrixSet, model, view, matrix); }

ProError ProViewRefit(ProMdl model, ProView view) { PRO_FORWARD(ViewRefit, model, view); }

ProError ProWindowCurrentGet(int* window) { PRO_FORWARD(WindowCurrentGet, window); }

ProError ProWindowURLShow(int window, const wchar_t* url) { PRO_FORWARD(WindowURLShow, window, url); }

ProError ProToolkitTextDirGet(wchar_t* path) { PRO_FORWARD(ToolkitTextDirGet, path); }

#undef PRO_FORWARD

void ProTraceOpen(const char* logName, const char* version, const char* build)
{
    if (g_table.TraceOpen != NULL)
        g_table.TraceOpen(logName, version, build);
}

// The failed flag is derived here so that callers pass the status alone: PRO_TK_NO_ERROR gives 0,
// PRO_TK_BAD_INPUTS (-2) gives 1.
void ProTraceReport(const char* function, const char* caller, ProError status)
{
    if (g_table.TraceReport != NULL)
        g_table.TraceReport(function, caller, status, status != PRO_TK_NO_ERROR ? 1 : 0);
}

// The table itself stays in place. This has to run before ProTkInstall(NULL), which clears the
// entry and would turn the close into a no-op.
void ProTraceClose(void)
{
    if (g_table.TraceClose != NULL)
        g_table.TraceClose();
}

}  // extern "C"
