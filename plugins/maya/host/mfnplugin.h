// The plug-in's registration with the host: a plug-in's entry points (initializePlugin,
// uninitializePlugin; C names, exported) make one with the MObject they are given and
// register or deregister their commands through it, on the host's thread.
#pragma once
#include "mpxcommand.h"
#include "mtypes.h"

class MFnPlugin {
public:
    MFnPlugin(MObject& plugin, const char* vendor = "Unknown", const char* version = "Unknown",
              const char* requiredApiVersion = "Any", MStatus* status = NULL);
    ~MFnPlugin();
    MFnPlugin(const MFnPlugin&) = delete;
    MFnPlugin& operator=(const MFnPlugin&) = delete;

    // Fails when the name is taken or a function is missing.
    MStatus registerCommand(const MString& name, MCreatorFunction creator, MCreateSyntaxFunction syntax = NULL);
    // Fails when no command of that name is registered.
    MStatus deregisterCommand(const MString& name);

private:
    void* m_plugin;
};

// A plug-in's entry points.
extern "C" {
typedef MStatus (*MInitializePluginFunction)(MObject plugin);
}
