// The menu's host command callbacks.
#include "proecommands.h"
#include "kvoproe.h"

namespace {

// The plug-in object is looked up at every call, so a menu command that outlives it becomes a
// no-op. The result is 0 on all paths, so the host cannot tell a skipped or failed action from a
// completed one.
template <class Action>
int Run(Action action)
{
    try {
        if (CKvoProE* plugin = CKvoProE::Current())
            action(*plugin);
    } catch (...) {
    }
    return 0;
}

}  // namespace

int CmdButtonMappingEditor(ProCmdId, void*)
{
    return Run([](CKvoProE& plugin) { plugin.ShowButtonMappingEditor(); });
}

int CmdDeviceSettings(ProCmdId, void*)
{
    return Run([](CKvoProE& plugin) { plugin.ShowDeviceSettings(); });
}

int CmdHelp(ProCmdId, void*)
{
    return Run([](CKvoProE& plugin) { plugin.ShowHelp(); });
}

int CmdAbout(ProCmdId, void*)
{
    return Run([](CKvoProE& plugin) { plugin.ToggleAbout(); });
}

int CmdAccessAvailable(int) { return CKvoProE::Current() != nullptr ? 3 : 1; }
