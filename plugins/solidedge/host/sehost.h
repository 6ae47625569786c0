// The Solid Edge calls the add-in makes: the host's add-in object called by vtable
// position, and the DISPIDs of the host objects it reads and calls late-bound. The
// interfaces the host calls back are declared in vlnse.idl.
//
// The add-in object (interface kAddInObjectIid) is the object the host passes to
// OnHostConnect; positions count QueryInterface as 0. Every call runs on the host's
// user-interface thread. The argument types below are the add-in's declaration of the
// host's methods; a fake host binds its slots with the same types (the Slot* types).
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "comkit/vtcall.h"

namespace sehost {

// {A50D497B-288A-11D2-B586-080036E8B802}: the host's object that represents the add-in.
const IID kAddInObjectIid = {0xA50D497B, 0x288A, 0x11D2, {0xB5, 0x86, 0x08, 0x00, 0x36, 0xE8, 0xB8, 0x02}};
// {26B1D2D1-2B03-11D2-B589-080036E8B802}: the category the add-in class implements.
const GUID kAddInCategory = {0x26B1D2D1, 0x2B03, 0x11D2, {0xB5, 0x89, 0x08, 0x00, 0x36, 0xE8, 0xB8, 0x02}};

// Add-in object positions and their signatures (after the interface pointer).
const unsigned kSlotAddInEvents = 4;    // the object on which the add-in events are advised
const unsigned kSlotConnect = 6;        // 0: the add-in disconnects itself
const unsigned kSlotSetValue = 11;      // called with 61 after a successful connect
const unsigned kSlotAddCommands = 17;   // the command-bar commands of one environment
const unsigned kSlotAddMenuCommand = 18;
const unsigned kSlotAddBarButton = 19;

typedef HRESULT SlotAddInEvents(IUnknown** source);
typedef HRESULT SlotConnect(VARIANT_BOOL connect);
typedef HRESULT SlotSetValue(LONG value);
// module, environment category, category name, four bitmap ids, command count, the
// command strings (VT_BSTR) and their ids (VT_I4).
typedef HRESULT SlotAddCommands(HINSTANCE module, BSTR category, BSTR categoryName, LONG bitmap1, LONG bitmap2,
                                LONG bitmap3, LONG bitmap4, LONG count, SAFEARRAY** commands, SAFEARRAY** ids);
typedef HRESULT SlotAddMenuCommand(BSTR category, BSTR command, LONG id, IDispatch** created);
typedef HRESULT SlotAddBarButton(BSTR category, BSTR categoryName, LONG id, IDispatch** created);

inline HRESULT AddInEvents(IUnknown* addIn, IUnknown** source) {
    return comkit::CallSlot(addIn, kAddInObjectIid, kSlotAddInEvents, source);
}
inline HRESULT Connect(IUnknown* addIn, VARIANT_BOOL connect) {
    return comkit::CallSlot(addIn, kAddInObjectIid, kSlotConnect, connect);
}
inline HRESULT SetValue(IUnknown* addIn, LONG value) {
    return comkit::CallSlot(addIn, kAddInObjectIid, kSlotSetValue, value);
}
inline HRESULT AddCommands(IUnknown* addIn, HINSTANCE module, BSTR category, BSTR categoryName, const LONG bitmaps[4],
                           LONG count, SAFEARRAY** commands, SAFEARRAY** ids) {
    return comkit::CallSlot(addIn, kAddInObjectIid, kSlotAddCommands, module, category, categoryName, bitmaps[0],
                            bitmaps[1], bitmaps[2], bitmaps[3], count, commands, ids);
}
inline HRESULT AddMenuCommand(IUnknown* addIn, BSTR category, BSTR command, LONG id, IDispatch** created) {
    return comkit::CallSlot(addIn, kAddInObjectIid, kSlotAddMenuCommand, category, command, id, created);
}
inline HRESULT AddBarButton(IUnknown* addIn, BSTR category, BSTR categoryName, LONG id, IDispatch** created) {
    return comkit::CallSlot(addIn, kAddInObjectIid, kSlotAddBarButton, category, categoryName, id, created);
}

// DISPIDs of the application object.
namespace app {
const DISPID kActiveDocument = 2;        // get, IDispatch
const DISPID kActiveEnvironment = 3;     // get, the environment's name
const DISPID kActiveWindow = 8;          // get, IDispatch
const DISPID kMainWindow = 0x1C;         // get, VT_I4 window handle
const DISPID kVersion = 58;              // get, text "major.minor.…"
const DISPID kVisible = 59;              // get, bool
const DISPID kActiveDocumentType = 0x4C; // get, VT_I4
}  // namespace app

// DISPIDs of an environment, its command bars and a command bar.
namespace env {
const DISPID kName = 5;           // get, text
const DISPID kCommandBars = 8;    // get, IDispatch
const DISPID kBarsItem = 0;       // method (name), IDispatch
const DISPID kBarVisible = 11;    // put, VT_I4
}  // namespace env

// DISPIDs of a window.
namespace window {
const DISPID kView = 4;           // get, IDispatch
const DISPID kDocument = 0x4004;  // get, IDispatch
const DISPID kHandle = 0x4008;    // get, VT_I4 window handle
}  // namespace window

// DISPIDs of a document and a view.
namespace document {
const DISPID kEventsSource = 71;  // get, IDispatch: the source of the document events
const DISPID kType = 76;          // get, VT_I4
const DISPID kInPlace = 78;       // get, bool: a part edited in place
}  // namespace document
namespace view {
const DISPID kEndDynamics = 0xC;  // method
}  // namespace view

// SE document types (the host's numbers) and the value for "no document window".
enum DocumentType { kPart = 1, kDraft = 2, kAssembly = 3, kSheetMetal = 4, kNoDocument = 5, kWeldment = 6 };

// A window handle the host reports as a 32-bit value: sign-extended to a handle.
inline HWND WindowFromLong(LONG value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)); }

}  // namespace sehost
