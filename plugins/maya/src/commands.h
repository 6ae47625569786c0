// The plug-in's nine script commands: _KvoAssignButton, _KvoUnassignButton,
// _KvoButtonLabels, _KvoDeviceType, _KvoNumberOfButtons, _KvoRunTimeCommand,
// _KvoMappingLabel, _KvoHelp and _KvoViewSet. Each but _KvoHelp does nothing (and
// succeeds) while the plug-in has no object. They run on the host's thread.
#pragma once
#include "mfnplugin.h"

// Registers all nine; false when one could not be.
bool RegisterMayaCommands(MFnPlugin& plugin);
// Deregisters all nine (those that are not registered are passed over).
void DeregisterMayaCommands(MFnPlugin& plugin);
