/*
 * Opens an adapter's configuration file, starts its section of the host store and registers loaded
 * setups; AddIfKnown drops a setup that is invalid or whose function the application does not
 * return.
 */
#include "setupfile.h"

FILE* OpenSetupFile(const wchar_t* name, const char* mode)
{
    char ansi[260];
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, ansi, sizeof ansi, NULL, NULL) == 0)
        return NULL;
    return fopen(ansi, mode);
}

void BeginSection(CQfoConfigFile& section, const wchar_t* adapterName)
{
    section.rewind();
    section.setValue(adapterName);
    section.setValue(L"\n");
}

void AddIfKnown(CKof_Application& application, const CKof_FunctionSetup& setup)
{
    if (!setup.IsValid())
        return;
    if (CKof_PluginFunction* function = application.queryFunction(setup.getName()))
        application.getMultiplexer().addConnection(setup, function);
}
