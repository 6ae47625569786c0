// The host application around the module: its main window, the filter of its message
// loop, the module's own file name, the display colours, and the start of the host's
// user-interface library.
//
// The host's main loop hands every message it takes (for any window of the main thread,
// and thread messages) to each registered filter before dispatching it; a filter that
// answers nonzero has consumed the message.
//
// The application object (acedGetAcadWinApp) hands out AutoCAD's automation object, the
// application's IDispatch, made on the first request; its members are reached by name
// (GetIDsOfNames) and Invoke on the main thread.
#pragma once
#include <oaidl.h>
#include "acbase.h"

// AutoCAD's application object.
class CWinApp {
public:
    // The automation object (with a reference for the caller when addRef), or null.
    virtual IDispatch* GetIDispatch(BOOL addRef) = 0;

protected:
    virtual ~CWinApp() {}
};

typedef BOOL (*AcedFilterWinMsgFn)(MSG* message);

// The host's colour settings, in its order (this layer names none of them).
struct AcColorSettings {
    DWORD entries[24];
};

extern "C" {
HWND adsw_acadMainWnd();
// FALSE when the filter cannot be added or removed (a removal of a filter not registered fails).
BOOL acedRegisterFilterWinMsg(AcedFilterWinMsgFn filter);
BOOL acedRemoveFilterWinMsg(AcedFilterWinMsgFn filter);
// The full path of the application module the host is working with.
const ACHAR* acedGetAppName();
BOOL acedGetCurrentColors(AcColorSettings* colors);
BOOL acedSetCurrentColors(AcColorSettings* colors);
// Called once by a module that uses the host's dialogs, when it is loaded.
void InitAcUiDLL();
CWinApp* acedGetAcadWinApp();
}
