// The host command callbacks of the plug-in's menu and their access function. Each
// callback does nothing (0) while no plug-in object exists; they catch every exception
// (the host calls them). Threads: the host's user-interface thread.
#pragma once
#include "protoolkit.h"

int CmdButtonMappingEditor(ProCmdId command, void* data);
int CmdDeviceSettings(ProCmdId command, void* data);
int CmdHelp(ProCmdId command, void* data);
int CmdAbout(ProCmdId command, void* data);
// 3 while the plug-in object exists, else 1.
int CmdAccessAvailable(int access);
