// The add-in's process-wide values: the host application and the host's add-in object
// (one reference each, kept from the host's connect until the module unloads), the
// module's resource instance, and the flags the start-up and motion handling share.
//
// Everything here is read and written on the host's user-interface thread only.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <string>

// The host application (IDispatch) and the host's add-in object (queried for
// sehost::kAddInObjectIid); null before the host connects. Setting one releases the
// previous value.
IDispatch* HostApplication();
void SetHostApplication(IDispatch* application);
IUnknown* HostAddIn();
void SetHostAddIn(IUnknown* addIn);
// The host main window (application DISPID 28); null when it cannot be read.
HWND HostMainWindow();
// The owner of the add-in's modal dialogs and message boxes: the host main window, null
// when that is no window.
HWND HostOwnerWindow();

// The module whose resources the add-in loads (its strings, dialogs and pictures).
HINSTANCE ResourceInstance();
void SetResourceInstance(HINSTANCE instance);
// A string of the resource table; false (text empty) when there is none.
bool LoadResourceString(UINT id, std::wstring* text);
// The folder of the add-in module, with its trailing backslash.
std::wstring ModuleFolder();

// Draft motion is suspended while host command 10108 runs in a Draft document.
extern bool DraftMotionSuspended;
// The drawing view grabbed by the current Draft motion (0: none).
extern int HeldDrawingViewId;
// A Draft motion is running: its next all-zero sample ends it.
extern bool DraftMotionActive;
// A view motion has been begun on the host view and not yet ended.
extern bool ViewDynamicsOpen;
// The device moves the selected part (and grabs drawing views) instead of the view.
extern bool PartMoveToggle;
// The occurrence grabbed by the current part motion (its index in the document's
// occurrences; 0: none).
extern int HeldOccurrenceId;
// The placement of the part edited in place (4x4, row-major; zero at load).
extern double InPlacePlacement[16];
