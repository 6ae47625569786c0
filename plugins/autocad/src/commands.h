// The application's commands: the table of the command group ACADKVOCMD, registered on
// AutoCAD's command stack at start-up and removed at shutdown. Main thread only.
#pragma once

namespace acadkvo {

#define ACADKVO_COMMAND_GROUP L"ACADKVOCMD"

void RegisterCommands(const wchar_t* group);
void UnregisterCommands(const wchar_t* group);

}  // namespace acadkvo
