// What NX calls by name: the start-up entry, the unload query, the action interface of
// NX's 3D-device support with its callbacks, and the menubar actions the plug-in
// registers. All run on NX's user-interface thread and never let an exception out.
//
// Teardown at process end: the device is closed first, then the plug-in object goes
// (g_teardown), then the mapping tables with the other statics.
#include <windows.h>
#include <stdio.h>
#include <string>
#include "kvoframework/kvodeviceinterface.h"
#include "kvonx.h"
#include "nxhostcalls.h"

namespace {

CKvoNX* g_pKvoNX = NULL;
int g_nRegistration = -1;

// Deletes the plug-in object at process end, after the device is closed.
struct Teardown {
    ~Teardown()
    {
        CKvoDeviceInterface::ClearController();
        CKvoDeviceInterface::Close();
        delete g_pKvoNX;
        g_pKvoNX = NULL;
    }
} g_teardown;

template <int (CKvoNX::*Action)()>
int Run(void*, void*, void*)
{
    try {
        if (g_pKvoNX != NULL)
            (g_pKvoNX->*Action)();
    } catch (...) {
    }
    return 0;
}

const NXActionRecord kWithEditor[] = {
    {"OnKvoAbout", &Run<&CKvoNX::ToggleAbout>, NULL},
    {"OnKvoButtonMappingEditor", &Run<&CKvoNX::ShowEditor>, NULL},
    {"OnKvoDeviceSettings", &Run<&CKvoNX::ShowDeviceSettings>, NULL},
    {"OnKvoHelp", &Run<&CKvoNX::ShowHelp>, NULL},
    {"OnKvoHomepage", &Run<&CKvoNX::ShowHomePage>, NULL},
    {NULL, NULL, NULL},
};

const NXActionRecord kWithoutEditor[] = {
    {"OnKvoAbout", &Run<&CKvoNX::ToggleAbout>, NULL},
    {"OnKvoDeviceSettings", &Run<&CKvoNX::ShowDeviceSettings>, NULL},
    {"OnKvoHelp", &Run<&CKvoNX::ShowHelp>, NULL},
    {"OnKvoHomepage", &Run<&CKvoNX::ShowHomePage>, NULL},
    {NULL, NULL, NULL},
};

// A host error during start-up: into NX's information window and to standard error.
void ReportHostException(const NXHostError& error)
{
    const std::string text = std::string("\nError:\n") + error.text + "\n\n";
    NXHostError ignored;
    nxhost::InfoWindowWrite(text.c_str(), &ignored);
    fputs(text.c_str(), stderr);
    fflush(stderr);
}

void SetMenuButtonSensitivity(const char* name, int sensitive)
{
    int id = 0;
    nxhost::AskButtonId(name, &id);
    if (id != 0)
        nxhost::SetButtonSensitivity(id, sensitive ? 1 : 0);
}

// Makes, connects and registers the plug-in object once.
void Start()
{
    if (g_pKvoNX != NULL)
        return;
    g_pKvoNX = new CKvoNX(GetModuleInstance());
    const int connected = g_pKvoNX->Connect();
    g_nRegistration = nxhost::AddActions(connected ? kWithEditor : kWithoutEditor);
}

void ApplicationCallback(NXApplicationRecord* record)
{
    try {
        SetMenuButtonSensitivity("UG_PREFERENCES_3D_INPUT_DEVICES", 1);
        if (g_nRegistration == 0) {
            SetMenuButtonSensitivity("_KVO_BUTTONEDITOR", 0);
            SetMenuButtonSensitivity("_KVO_DEVICESETTINGS", 0);
        }
        if (record != NULL && g_pKvoNX != NULL)
            g_pKvoNX->OnApplicationChanged(record);
    } catch (...) {
    }
}

int ButtonCallback(int button, int pressed, char* buffer)
{
    try {
        if (g_pKvoNX != NULL)
            return g_pKvoNX->GetButtonCommand(button, pressed, buffer, NX_BUTTON_BUFFER_SIZE);
    } catch (...) {
    }
    return 0;
}

void EmptyCallback() {}

}  // namespace

extern "C" void ufsta()
{
    try {
        nxhost::BindNXHostCalls();
        NXHostError error;
        int initialized = 0;
        bool initializedHere = false;
        bool failed = nxhost::SessionIsInitialized(&initialized, &error) != 0;
        if (!failed && !initialized) {
            failed = nxhost::SessionInitialize(&error) != 0;
            initializedHere = !failed;
        }
        if (!failed)
            Start();
        else
            ReportHostException(error);
        if (initializedHere && nxhost::SessionIsInitialized(&initialized, &error) == 0 && initialized)
            nxhost::SessionTerminate(&error);
    } catch (...) {
    }
}

extern "C" int ufusr_ask_unload() { return 3; }

extern "C" int VelarionInitActionInterface(NXActionInterface* actions)
{
    try {
        if (g_pKvoNX == NULL || actions == NULL)
            return 0;
        if (g_pKvoNX->ActivateActionInterface() == 0)
            return 0;
        actions->version = 1;
        actions->reserved = 0;
        actions->application = &ApplicationCallback;
        actions->button = &ButtonCallback;
        actions->unused = &EmptyCallback;
        return 1;
    } catch (...) {
        return 0;
    }
}
