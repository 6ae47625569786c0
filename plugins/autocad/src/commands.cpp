/*
 * Holds the command table and puts it on AutoCAD's command stack, or takes it off again, as one
 * group. RegisterCommands walks the rows in order, takes each name from the row itself or from the
 * string resources, and hands it over with the row's flags, function and code. The functions are
 * wrapped in Guarded, so an exception thrown inside a command ends there and does not reach the
 * host. A new command needs a new row and nothing else here.
 */
#include "commands.h"
#include "appstate.h"
#include "buttonactions.h"
#include "cmdstate.h"
#include "configdialog.h"
#include "guard.h"
#include "menus.h"
#include "motion.h"
#include "options.h"
#include "partmove.h"
#include "records.h"
#include "resource.h"
#include "smallcommands.h"

namespace acadkvo {

namespace {

const Adesk::Int32 kModal = ACRX_CMD_MODAL;
// A transparent command can run in the middle of another one when its name is sent with a leading
// apostrophe, as the event window does with KVO_MOTION.
const Adesk::Int32 kTransparent = ACRX_CMD_TRANSPARENT;
const Adesk::Int32 kTransparentRedraw = ACRX_CMD_TRANSPARENT | ACRX_CMD_REDRAW;

// One command: its name, or the string that holds it; its flags, function and code.
struct CommandRow {
    const wchar_t* name;
    // Read only when name is null; 0 in the rows that carry their own name.
    unsigned stringId;
    Adesk::Int32 flags;
    AcRxFunctionPtr function;
    // The five view rows share ViewCommand and differ here, with 0 to 4; the other rows pass -1.
    int functionCode;
};

// In the order of registration.
const CommandRow kCommands[] = {
    {L"KVO_MOTION", 0, kTransparentRedraw, Guarded<MotionCommand>, -1},
    {L"velarion_cmd", 0, kTransparentRedraw, Guarded<ToggleConfigDialog>, -1},
    {L"velarion_version", 0, kTransparentRedraw, Guarded<VersionCommand>, -1},
    {L"velarion_readme", 0, kTransparentRedraw, Guarded<ReadmeCommand>, -1},
    {L"velarion_amd", 0, kTransparentRedraw, Guarded<VelarionAmdCommand>, -1},
    {L"velarion_orbitup", 0, kTransparentRedraw, Guarded<OrbitUpCommand>, -1},
    {L"velarion_asmpart", 0, kTransparent, Guarded<PartMoveCommand>, -1},
    {L"velarion_toolbar", 0, kModal, Guarded<ToolbarCommand>, -1},
    {L"velarion_2dviewing", 0, kModal, Guarded<TwoDViewingCommand>, -1},
    {L"velarion_axis", 0, kModal, Guarded<AxisCommand>, -1},
    {L"velarion_resetcenter", 0, kModal, Guarded<ResetCenterCommand>, -1},
    {L"velarion_center", 0, kModal, Guarded<CenterCommand>, -1},
    {L"velarion_reset", 0, kModal, Guarded<ResetCommand>, -1},
    {L"velarion_sensinc", 0, kModal, Guarded<SensIncCommand>, -1},
    {L"velarion_sensdec", 0, kModal, Guarded<SensDecCommand>, -1},
    {L"velarion_sensdef", 0, kModal, Guarded<SensDefCommand>, -1},
    {L"velarion_2dmotion", 0, kModal, Guarded<TwoDMotionCommand>, -1},
    {L"velarion_3dmotion", 0, kModal, Guarded<ThreeDMotionCommand>, -1},
    {nullptr, IDS_KVO_AUTOFIRE, kTransparentRedraw, Guarded<AutoFireCommand>, -1},
    {nullptr, IDS_KVO_AUTOREGEN, kTransparentRedraw, Guarded<AutoRegenCommand>, -1},
    {nullptr, IDS_KVO_ROTPOINT, kTransparentRedraw, Guarded<PickRotationCenter>, -1},
    {nullptr, IDS_KVO_MOTIONMODE, kTransparentRedraw, Guarded<MotionModeCommand>, -1},
    {nullptr, IDS_KVO_CONFIG, kTransparentRedraw, Guarded<ToggleConfigDialog>, -1},
    {nullptr, IDS_KVO_FITVIEW, kTransparentRedraw, Guarded<ViewCommand>, 0},
    {nullptr, IDS_KVO_TOPVIEW, kTransparentRedraw, Guarded<ViewCommand>, 1},
    {nullptr, IDS_KVO_FRONTVIEW, kTransparentRedraw, Guarded<ViewCommand>, 2},
    {nullptr, IDS_KVO_LEFTVIEW, kTransparentRedraw, Guarded<ViewCommand>, 3},
    {nullptr, IDS_KVO_RIGHTVIEW, kTransparentRedraw, Guarded<ViewCommand>, 4},
};

}  // namespace

void RegisterCommands(const wchar_t* group) {
    AcEdCommandStack* stack = acedRegCmds();
    if (!stack) return;
    for (const CommandRow& row : kCommands) {
        // Zeroed for each row, so a string that fails to load leaves an empty name and not the
        // previous one. Both branches cut a name at 63 characters and keep the terminator.
        wchar_t name[64] = {};
        if (row.name) lstrcpynW(name, row.name, 64);
        else LoadStringW(ModuleInstance(), row.stringId, name, 64);
        // The same text serves as global and local name, so there is no second form to keep in
        // step.
        stack->addCommand(group, name, name, row.flags, row.function, nullptr, row.functionCode, nullptr);
    }
}

void UnregisterCommands(const wchar_t* group) {
    // Removes the group in one call, so the name must be the one given to RegisterCommands.
    if (AcEdCommandStack* stack = acedRegCmds()) stack->removeGroup(group);
}

}  // namespace acadkvo
