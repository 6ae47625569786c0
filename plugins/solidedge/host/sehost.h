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
const DISPID kSelectSet = 6;             // get, IDispatch: the selection set
const DISPID kActiveWindow = 8;          // get, IDispatch
const DISPID kMainWindow = 0x1C;         // get, VT_I4 window handle
const DISPID kStatusBar = 0x2E;          // put, text
const DISPID kVersion = 58;              // get, text "major.minor.…"
const DISPID kVisible = 59;              // get, bool
const DISPID kEnvironments = 0x17;     // get, IDispatch: the environments collection
const DISPID kActiveDocumentType = 0x4C; // get, VT_I4
const DISPID kStartCommand = 0x4F;       // method (VT_I4 command number)
}  // namespace app

// DISPIDs of every collection (the selection set, occurrences, drawing views, members).
namespace collection {
const DISPID kItem = 0;           // method (1-based index), IDispatch
const DISPID kCount = 3;          // get, VT_I4
const DISPID kItemCount = 2;      // get, VT_I4: the count of the environments and of a bar's controls
}  // namespace collection

// DISPIDs of a selection set (beside the collection's).
namespace selectset {
const DISPID kAdd = 4;            // method (VT_DISPATCH)
const DISPID kRemove = 5;         // method (VT_I4 index)
const DISPID kRemoveAll = 6;      // method
}  // namespace selectset

// The "Type" values (read by name) the motion code tells apart.
const LONG kTypeDrawingView = 1298446368;
const LONG kTypePartOccurrence = -1879909117;
const LONG kTypeSubOccurrence = -1879909116;
const LONG kTypeReference = -768828720;   // a reference to another element
const LONG kTypeGroundMember = 1959028688;

// DISPIDs of an environment, its command bars and a command bar.
namespace env {
const DISPID kName = 5;           // get, text
const DISPID kCommandBars = 8;    // get, IDispatch
const DISPID kBarsItem = 0;       // method (name), IDispatch
const DISPID kBarVisible = 11;    // put, VT_I4
}  // namespace env

// DISPIDs of a command bar (item of an environment's command bars, whose count is
// collection::kCount) and of its controls.
namespace bar {
const DISPID kName = 9;           // get, text
const DISPID kControls = 3;       // get, IDispatch: collection (count collection::kItemCount)
}  // namespace bar
namespace control {
const DISPID kId = 268501004;     // get, VT_I4: the host command identifier
const DISPID kType = 268501014;   // get, VT_I4: kButton, kPopup ...
const DISPID kCaption = 268501011;   // get, text (read before the text)
const DISPID kText = 268501012;   // get, text: the name on hosts from version 14 on
const DISPID kPopupBar = 268566529;  // get, IDispatch: a popup's own command bar
const LONG kPopup = 1;
const LONG kButton = 2;
}  // namespace control

// DISPIDs of a window.
namespace window {
const DISPID kView = 4;           // get, IDispatch
const DISPID kSheet = 0x64;       // get, IDispatch (a Draft window's sheet)
const DISPID kHeight = 0x71;      // get, VT_I4 pixels
const DISPID kWidth = 0x72;       // get, VT_I4 pixels
const DISPID kDocument = 0x4004;  // get, IDispatch
const DISPID kHandle = 0x4008;    // get, VT_I4 window handle
const DISPID kSelectSet = 0x4010; // get, IDispatch
const DISPID kViewLocked = 0x4018;   // get, VT_I4: 1 leaves the view alone
const DISPID kZoomArea = 0x60010024; // method (four VT_I4: left, top, right, bottom pixels)
const DISPID kFit = 0x60010025;      // method: a Draft window fits its sheet
}  // namespace window

// DISPIDs of a sheet and a drawing view.
namespace sheet {
const DISPID kDrawingViews = 0x5001;  // get, collection
}  // namespace sheet
namespace drawingview {
const DISPID kScale = 1;                  // get and put, VT_R8
const DISPID kId = 0x6066;                // get, VT_I4: the index in the sheet's drawing views
const DISPID kGetOrigin = 0x60010002;     // method (two VT_R8 by reference)
const DISPID kSetOrigin = 0x60010003;     // method (two VT_R8)
}  // namespace drawingview

// DISPIDs of an occurrence of an assembly, and of a member of its grounding collection.
namespace occurrence {
const DISPID kId = 4;             // get, VT_I4: the index in the document's occurrences
const DISPID kName = 5;           // get, text
const DISPID kOrigin = 0xF;       // method (three VT_R8 by reference)
const DISPID kMembers = 0x11;     // get, collection of the members tested for grounding
const DISPID kGetPlacement = 0x18;   // method (VT_ARRAY of 16 VT_R8 by reference)
const DISPID kSetPlacement = 0x17;   // method (that array by reference, VT_BOOL)
const DISPID kKind = 0x19;        // get, VT_I4: 2 when the ground check applies
const DISPID kMemberFree = 0xA;   // a member's get, VT_BOOL: false holds it to the ground
}  // namespace occurrence

// DISPIDs of a reference to another element.
namespace reference {
const DISPID kElement = 4;        // get, IDispatch: the element referred to
const DISPID kMatrix = 8;         // method (VT_ARRAY of 16 VT_R8 by reference): its own matrix
}  // namespace reference

// DISPIDs of a document and a view.
namespace document {
const DISPID kEventsSource = 71;  // get, IDispatch: the source of the document events
const DISPID kType = 76;          // get, VT_I4
const DISPID kInPlace = 78;       // get, bool: a part edited in place
const DISPID kOccurrences = 0x4006;   // get, collection (an assembly's occurrences)
const DISPID kCheckInterference = 0x6003;   // method, 15 arguments (see the part moving)
}  // namespace document
namespace view {
const DISPID kFit = 1;            // method: fit the model into the view
const DISPID kUpdate = 6;         // method: redraw after parts moved
const DISPID kGetCamera = 9;      // method: eye, target, up (nine VT_R8), perspective (VT_BOOL), scale (VT_R8), by reference
const DISPID kBeginDynamics = 10; // method
const DISPID kSetCamera = 11;     // method: the same eleven values by value
const DISPID kEndDynamics = 0xC;  // method
const DISPID kModelToWindow = 19; // method (x, y, z VT_R8; px, py VT_I4 by reference)
const DISPID kWindowToModel = 20; // method (px, py VT_I4; x, y, z VT_R8 by reference)
}  // namespace view

// SE document types (the host's numbers) and the value for "no document window".
enum DocumentType { kPart = 1, kDraft = 2, kAssembly = 3, kSheetMetal = 4, kNoDocument = 5, kWeldment = 6 };

// A window handle the host reports as a 32-bit value: sign-extended to a handle.
inline HWND WindowFromLong(LONG value) { return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value)); }

}  // namespace sehost
