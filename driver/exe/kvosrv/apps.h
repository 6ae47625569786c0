// The application list, the arbitration and the delivery of events and sync packets:
// the services these three parts share, and the window queries of the arbitration,
// which go through a table so the arbitration can run on scripted windows.
#pragma once
#include "srv.h"

// ---- window queries
struct OvWindowQueries {
    HWND (*foreground)();
    uint32_t (*windowPid)(HWND window);                   // 0 when unknown
    bool (*focus)(HWND* focus, DWORD* error);            // focus window of the foreground thread
    bool (*isWindow)(HWND window);
    bool (*isChild)(HWND parent, HWND window);           // window is a descendant of parent
    HWND (*parent)(HWND window);
    bool (*className)(HWND window, wchar_t* buffer, int chars);
};
extern const OvWindowQueries kOvRealWindows;
extern const OvWindowQueries* g_windows;                // kOvRealWindows unless a test swaps it

// ---- application list (apps.cpp)
extern OvAppHdl* g_appList;
extern OvAppHdl* g_grabApp;
extern uint32_t g_grabMode;

bool OvIsCadHost(const char* exeName);
bool OvInProtocol10Group(int32_t deviceType);
void OvWidenExeName(const char* exeName, wchar_t* out, int chars);   // bounded, terminated
OvAppHdl* OvAppFindByRequest(const OvOpenRequest* request);
uint32_t OvAppLink(OvAppHdl* app);
void OvAppUnlink(OvAppHdl* app);
uint32_t OvAppHasSibling(const OvAppHdl* app);
uint32_t OvAppHasProtocol(const OvAppHdl* app, int32_t protocol);
uint32_t OvPidHasProtocol(uint32_t pid, int32_t protocol);
void OvAppDropTransport(OvAppHdl* app, int32_t protocol);
void OvCloseSiblingsOn(OvAppHdl* app, int32_t kept, int32_t dropped);
void OvMoveSiblingsOff(OvAppHdl* app, int32_t kept, int32_t dropped);
uint32_t OvTransListAdd(OvTransListEntry** list, OvTransRecord* transport, int32_t protocol);
uint32_t OvTransListRemove(OvTransListEntry** list, OvTransRecord** transport, int32_t protocol);
uint32_t OvTransListFind(OvTransListEntry** list, OvTransRecord** transport, int32_t protocol);
void OvTransListLog(UINT headTextId, const OvTransListEntry* list);

// ---- arbitration (arbitrate.cpp)
extern OvAppHdl* g_uiApp;
extern uint32_t g_notifyUi;
extern uint32_t g_motionPending;
extern uint32_t g_macroOpenBusy;

void OvSetCurrentApp(OvAppHdl* app);
OvAppHdl* OvCurrentApp();
OvAppHdl* OvUiApp();
OvAppHdl* OpenMacroOnlyConnection(const wchar_t* exe, HWND window, uint32_t pid);
HWND GetFocusWindow();
uint32_t OvIsDesktopWindow(HWND window, uint32_t pid);
uint32_t OvCountAppsOfPid(uint32_t pid, OvAppHdl** last);
OvAppHdl* OvAppOfWindow(HWND window);
OvAppHdl* OvLastTargetOfPid(uint32_t pid);
OvAppHdl* OvAutoOpen(HWND window, uint32_t pid);
int32_t OvGetExeConfigProtocol(const wchar_t* exe);
uint32_t OvExeMatchesProtocol(const wchar_t* exe, int32_t protocol);
uint32_t OvOfficeKnowsWindow(HWND window);
void OvPokeOfficeTransports(HWND window);
void OvArbitrationReset();   // forgets the logged target (tests start from scratch)

// ---- delivery (delivery.cpp)
int32_t OvCtlTransSendEvent(ZiHvtEvent* event, OvAppHdl* app);
int32_t OvCtlTransSendSync(ZiSyncPacket* packet, OvAppHdl* app);
uint16_t OvAppNameHash(const OvAppHdl* app);
OvAppHdl* OvSyncTargetApp();
