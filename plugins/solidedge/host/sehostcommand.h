// The host's interactive commands as the add-in runs them: the application makes a host
// command (DISPID 78), the add-in connects its sinks to the command's events (vlnse.idl:
// ISeHostCommandEvents, ISeHostMouseEvents, ISeHostCommandWindowEvents), starts it, and
// while it runs asks its mouse for what the user picked; the host ends the command with
// the termination event. What the pick commands read of the picked elements is here too.
//
// The command and the mouse are called by vtable position (QueryInterface is 0). Every
// call runs on the host's user-interface thread. The Slot* types are the add-in's
// declaration of the host's methods; a fake host binds its positions with the same types.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "comkit/vtcall.h"

namespace sehost {

// {F3484607-2AF7-11D1-BA2F-080036230602}: a host command.
const IID kCommandIid = {0xF3484607, 0x2AF7, 0x11D1, {0xBA, 0x2F, 0x08, 0x00, 0x36, 0x23, 0x06, 0x02}};
// {F3484608-2AF7-11D1-BA2F-080036230602}: a command's mouse.
const IID kMouseIid = {0xF3484608, 0x2AF7, 0x11D1, {0xBA, 0x2F, 0x08, 0x00, 0x36, 0x23, 0x06, 0x02}};
// {C3E5510F-72AA-11D3-A3E3-0004AC969A5D}: the same mouse with the located point (position 44).
const IID kMouseLocateIid = {0xC3E5510F, 0x72AA, 0x11D3, {0xA3, 0xE3, 0x00, 0x04, 0xAC, 0x96, 0x9A, 0x5D}};

namespace app {
const DISPID kCreateCommand = 0x4E;   // method (VT_I4 mode; 2: mouse and window events too), IDispatch
}  // namespace app

// Positions of the host command.
const unsigned kSlotCommandMouse = 3;    // the command's mouse
const unsigned kSlotCommandWindow = 4;   // the command window (the source of its events)
const unsigned kSlotCommandDone = 6;     // VARIANT_TRUE ends the command
const unsigned kSlotCommandStart = 11;

typedef HRESULT SlotCommandMouse(IUnknown** mouse);
typedef HRESULT SlotCommandWindow(IUnknown** window);
typedef HRESULT SlotCommandDone(VARIANT_BOOL done);
typedef HRESULT SlotCommandStart();

inline HRESULT CommandMouse(IUnknown* command, IUnknown** mouse) {
    return comkit::CallSlot(command, kCommandIid, kSlotCommandMouse, mouse);
}
inline HRESULT CommandWindow(IUnknown* command, IUnknown** window) {
    return comkit::CallSlot(command, kCommandIid, kSlotCommandWindow, window);
}
inline HRESULT EndCommand(IUnknown* command) {
    return comkit::CallSlot(command, kCommandIid, kSlotCommandDone, static_cast<VARIANT_BOOL>(VARIANT_TRUE));
}
inline HRESULT StartCommand(IUnknown* command) { return comkit::CallSlot(command, kCommandIid, kSlotCommandStart); }

// Positions of the mouse (kMouseIid; the located point through kMouseLocateIid). The
// set-up calls are made in the order 3, 32, 6, 37 with 0, 1, -1, 2.
const unsigned kSlotMouseSetup1 = 3;
const unsigned kSlotMouseSetup2 = 32;
const unsigned kSlotMouseSetup3 = 6;
const unsigned kSlotMouseSetup4 = 37;
const unsigned kSlotMouseClearLocate = 42;   // empties the locate list
const unsigned kSlotMouseAddLocate = 43;     // adds a kind to the locate list
const unsigned kSlotMouseLocated = 44;       // flag (0: nothing located), x, y, z

typedef HRESULT SlotMouseValue(LONG value);
typedef HRESULT SlotMouseClearLocate();
typedef HRESULT SlotMouseLocated(LONG* flag, double* x, double* y, double* z);

inline HRESULT MouseValue(IUnknown* mouse, unsigned slot, LONG value) {
    return comkit::CallSlot(mouse, kMouseIid, slot, value);
}
inline HRESULT ClearLocate(IUnknown* mouse) { return comkit::CallSlot(mouse, kMouseIid, kSlotMouseClearLocate); }
inline HRESULT AddLocate(IUnknown* mouse, LONG kind) { return MouseValue(mouse, kSlotMouseAddLocate, kind); }
inline HRESULT LocatedPoint(IUnknown* mouse, LONG* flag, double* x, double* y, double* z) {
    return comkit::CallSlot(mouse, kMouseLocateIid, kSlotMouseLocated, flag, x, y, z);
}

// The "Type" values of the elements a pick can hand over (besides references and part
// occurrences, sehost.h).
const LONG kTypeAssemblyReferencePlane = -1442041198;
const LONG kTypeReferencePlane = 732824896;
const LONG kTypeFace = 167551075;
const LONG kTypeEdge = 167551093;     // an edge or a linear segment
const LONG kTypeVertex = 167551101;   // a vertex or a point

// Methods filling arrays of three VT_R8 passed by reference.
namespace assemblyplane {
const DISPID kRootPoint = 5;
const DISPID kNormal = 4;
}  // namespace assemblyplane
namespace referenceplane {
const DISPID kRootPoint = 6;
const DISPID kNormal = 5;
}  // namespace referenceplane
namespace edge {
const DISPID kEndPoints = 267;   // two arrays: start point, end point
}  // namespace edge

// A document's units object and its formatting of a length.
namespace document {
const DISPID kUnits = 0x44;      // get, IDispatch
}  // namespace document
namespace units {
const DISPID kFormat = 2;        // method (VT_I4 1: a length, VT_R8 value, optional), the display text
const LONG kLength = 1;
}  // namespace units

}  // namespace sehost
