// Process-wide state and internal services of the driver server. Everything here runs
// on the server's one thread unless a comment says otherwise.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "ovlayer.h"

#define OV_PATH_CHARS 260
#define OV_MAX_PROTOCOL_OPTIONS 10
#define OV_MAX_WAIT_HANDLES 12

// The parsed command line; five of its fields cross to the layers as OvCtlFlags.
struct OvSrvOptions {
    uint32_t quiet;
    uint32_t shutdown;
    int32_t protocolCount;
    int32_t protocolList[OV_MAX_PROTOCOL_OPTIONS];
    int32_t com;      // -1: not given
    int32_t dev;      // -1: not given
    int32_t eps;      // -1: not given (no pacing)
    uint32_t logFlag;
    uint32_t logMask;
    wchar_t logFile[OV_PATH_CHARS];
    uint32_t beepsOff;
    uint32_t ledsOff;
    uint32_t searchWarnDlg;
    uint32_t showGUI;
    uint32_t hideGUI;
    uint32_t watchFocus;
};

// The bound device layer.
struct OvDevRecord {
    OvDevLayerInfo info;
    OV_DEV_ENTRY_POINT_LIST(OV_ENTRY_POINT_SLOT)
    HMODULE module;
};

// ---- process-wide state (state.cpp), set up by the entry (main.cpp); window (window.cpp)
extern OvSrvOptions g_opt;
extern HINSTANCE g_instance;
extern wchar_t g_title[OV_PATH_CHARS];
extern UINT g_msgShutdown, g_msgGuiState, g_msgFocusHook;
extern volatile uint32_t g_quitFlag;
extern OvCtlFunctionTable g_ctlFnTable;
extern const wchar_t* g_cmdLine;

bool OvCreateDriverWindow();
bool OvRegisterMessages();
void OvDestroyDriverWindow();
bool OvIsDriverRunning();
// A second start's requests to the running server: 0, or the exit code (-4, -5).
int OvSendShutdown();
int OvSendGuiState(bool show);
LRESULT CALLBACK OvDriverWndProc(HWND, UINT, WPARAM, LPARAM);
extern const wchar_t kDriverClass[];
extern const wchar_t kDriverTitle[];

// ---- exit and message boxes (exit.cpp). Start-up steps return a verdict: 0 to go on, or
// the exit code the server ends with; only the entry ends the process.
[[noreturn]] void OvExit(int code);
int OvMessageBox(const wchar_t* text);              // no owner, title caption; nothing when quiet
void OvLocaleBox(UINT id, ...);                       // locale text id formatted; nothing when quiet or missing

// ---- command line (options.cpp)
// The part of a command line after the program path. A line whose first word is an
// option ("-...") has no program path in front: all of it is arguments.
const wchar_t* OvArgumentsOf(const wchar_t* commandLine);
void OvParseCommandLine(const wchar_t* commandLine, OvSrvOptions* options, bool readStoredSettings);
void OvLogOptions();

// ---- texts (texts.cpp)
// A text of the server's own string table, or false when it cannot be loaded.
bool OvServerText(UINT id, wchar_t* buffer, int chars);
// A text of the locale resource library, or false when it cannot be loaded.
bool OvLocaleText(UINT id, wchar_t* buffer, int chars);
// Formats into buffer (cut, always terminated); "%s" takes a wide text.
void OvFormatV(wchar_t* buffer, size_t chars, const wchar_t* format, va_list args);
void OvFormat(wchar_t* buffer, size_t chars, const wchar_t* format, ...);

// ---- log (log.cpp)
#define OV_LOG_TEXT_CHARS 512
void OvLogWrite(const wchar_t* text);
void OvLogId(UINT id, ...);                           // the server text id formatted, then OvLogWrite
void OVAPI OvCtlLog(const wchar_t* text);
void OVAPI OvCtlLogFormat(uint32_t level, const wchar_t* format, ...);
void OvLogHvtEvent(const ZiHvtEvent* event);
void OvExePath(wchar_t* path, size_t chars);          // full path of the server program
void OvExeFolderFile(const wchar_t* name, wchar_t* path, size_t chars);  // folder + "\" + name

// ---- crash filter and focus hook (crash.cpp, focushook.cpp)
LONG WINAPI OvExceptionHandler(EXCEPTION_POINTERS* pointers);
uint32_t OvInitFocusHook();
uint32_t OvTermFocusHook();

// ---- locale resource library (resources.cpp)
extern HMODULE g_resourceLib;
int OvLoadResourceLibrary();   // verdict: -14 when no library loads and a box was shown
void OvLogResourceLibrary();
void OvFreeResourceLibrary();

// ---- callback table (ctltable.cpp)
void OvCtlFillFunctionTable(OvCtlFunctionTable* table);
extern volatile uint32_t g_rearbitrate;

// ---- the binder (binder.cpp)
// A layer kind: the names of its entry points in list order, and the log text (entry
// point name, file name) of a missing one.
struct OvLayerKind {
    const char* const* entryPoints;
    int count;
    UINT missingText;
};
extern const OvLayerKind kOvDevLayer, kOvTransLayer, kOvUiLayer;
enum OvBindResult { OV_BIND_BOUND, OV_BIND_NOT_LOADED, OV_BIND_ENTRY_MISSING };
// Loads the library at path into *module and resolves the kind's entry points into
// slots, in order. Not loaded: the system's error in *loadError. An entry point missing:
// logged, the library unloaded and *module null (the slots before it stay filled).
OvBindResult OvBindLayer(const wchar_t* path, const OvLayerKind& kind, HMODULE* module, FARPROC* slots,
                         DWORD* loadError);
const wchar_t* OvFileNameOf(const wchar_t* path);   // the part after the last backslash

// ---- layer binding (devlayer.cpp, translayer.cpp, uilayer.cpp)
extern OvDevRecord g_dev;
extern OvDeviceInfo g_devInfo;
extern OvTransRecord* g_trans;
extern int g_transCount;
extern OvUiTable g_ui;
extern HANDLE g_waitHdls[OV_MAX_WAIT_HANDLES];
extern int g_numWaitHdls, g_numDevHdls, g_numTransHdls;
extern int g_transWaitIndex[OV_MAX_TRANSPORTS];
void OvBuildVersion(OvDriverVersion* version);
std::wstring OvLayerFolder(const wchar_t* name);   // the server's folder + "\" + name
bool OvDevLayerBind(const wchar_t* path, OvDevRecord* record);
uint32_t OvDevLayerProbeUsb();
int OvDevLayerScan(bool readRegistry);   // verdict: -11 no device opened, -16 model no longer supported
void OvDevLayerTerm();
int OvTransLayerScan();   // verdict: -6 no transport
void OvTransLayerTerm();
int OvUiLayerScan();   // verdict: -13 no UI layer
void OvUiLayerTerm();
// Ends the UI layer (OvUiTerm) and takes its entry points out of the table, keeping the
// library for OvUiLayerTerm to unload: the shutdown message can arrive inside a loop of
// the layer's own (a modal dialog, a prompt, a send to an application) whose code is
// below the window procedure on the stack.
void OvUiLayerEnd();
void OvUiSetModeIfBound(int32_t mode);

// ---- device discovery (discovery.cpp)
#define OV_MAX_PROBE_LIBS 8
// 1: the registered device record is to be read; 0: the searched device; < 0 failed. A
// verdict (-15 search aborted, -16 model no longer supported) ends the server at once.
int OvDiscoverDevice(int* verdict);
void OvGetSearchedDevice(wchar_t* port, wchar_t* name, int32_t* type);
bool OvStoreRegisteredDevice(int32_t type, const wchar_t* name, const wchar_t* port);  // false: not stored (log 104)
void OvStoreConfigRetVal(int result);
int OvProbeLibsLoad();
int OvProbeLibBind(const wchar_t* path, OvDevRecord* entry);   // 0 bound, -1 not
void OvProbeLibsFree(int n);
// The index of the answering library, or -1 (with the verdict -16 when the model is no longer supported).
int OvProbePort(const wchar_t* port, int n, OvDeviceInfo* device, int* verdict);
INT_PTR CALLBACK OvSearchWarnDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- main loop (loop.cpp, pacing.cpp)
void OvMainLoop();
void OvProcessCommEvent();
void OvPumpMessages();
void OvClearHeldEvent();
void OvPrimeSerialWait();

// ---- application list, arbitration, delivery (apps.cpp, arbitrate.cpp, delivery.cpp)
OvAppHdl* OVAPI OvCtlOpen(const wchar_t* name, uint32_t mode, OvOpenRequest* request, uint32_t protocol, uint32_t* error);
HvtErrorCode OVAPI OvCtlClose(OvAppHdl* app, uint32_t protocol);
HvtErrorCode OVAPI OvCtlGrabDevice(OvAppHdl* app, uint32_t mode);
HvtErrorCode OVAPI OvCtlReleaseDevice(OvAppHdl* app);
int32_t OVAPI OvCtlSendEvent(ZiHvtEvent* event);
int32_t OVAPI OvCtlSendSync(ZiSyncPacket* packet);
uint32_t OVAPI OvCtlCheckSyncHash(uint16_t hash);
extern OvAppHdl* g_currentApp;
void OvCloseAllApps();
OvAppHdl* OvArbitrate();   // the target, or null
// Set by the main loop for the rest of a pass once its arbitration has closed the
// applications whose window has gone: the arbitrations of the events sent in the same
// pass then choose the target without looking at every window again.
extern bool g_prunedThisPass;
// While held, the arbitrations choose by the foreground window (and its process) that the
// last arbitration found, without asking again: the main loop holds it for the events it
// delivers in the pass whose own arbitration has just asked.
void OvHoldForegroundForPass(bool hold);

// ---- small services (names.cpp, filelist.cpp, exename.cpp)
const wchar_t* OvEventTypeName(uint32_t type);
const wchar_t* OvDeviceTypeName(int32_t type);
void OvUpperCaseW(wchar_t* text);
uint32_t OvFindExeNameOfPid(uint32_t pid, wchar_t* buffer);
uint32_t OvFillRequestExeName(OvOpenRequest* request, const wchar_t* name);
void OvFreeExeNameFinder();
uint32_t OvIsUserAdmin();
int OvListPorts();
extern const wchar_t* g_portList[25];

struct OvFileListNode {
    OvFileListNode* pFirst;
    OvFileListNode* pNext;
    HANDLE hFind;
    WIN32_FIND_DATAW findData;
};
OvFileListNode* OvFileListOpen(const wchar_t* pattern);
int OvFileListNext(OvFileListNode** cursor);
int OvFileListFree(OvFileListNode* list);
