// The host application around the module: its main window, the filter of its message
// loop, the module's own file name, the display colours, and the start of the host's
// user-interface library.
//
// The host's main loop hands every message it takes (for any window of the main thread,
// and thread messages) to each registered filter before dispatching it; a filter that
// answers nonzero has consumed the message.
#pragma once
#include "acbase.h"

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
}
