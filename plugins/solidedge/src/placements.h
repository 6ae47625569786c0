// Placements of host elements in assembly coordinates: the 4x4 product, the reading of
// a host matrix array and the placement of an occurrence or of a reference (through the
// elements it refers to). Placements are 16 doubles, row-major, translation in elements
// 12 to 14. Host user-interface thread only.
#pragma once
#include <windows.h>
#include <oaidl.h>

// out = a x b; out may be a or b.
void Mat4Mul(double out[16], const double a[16], const double b[16]);
// Elements 0 to 15 of the array into out: 1 when all were read, else 0 with the
// elements before the failed one copied and the rest of out unchanged.
int ReadPlacementArray(SAFEARRAY* array, double out[16]);
// The element's placement: 0, or 1 when the host's matrix call failed (out then holds
// what the array held: zeros); E_INVALIDARG for a null object or out, E_NOTIMPL for an
// element that is neither an occurrence nor a reference (out unchanged). A reference
// gives the placement of what it refers to times its own matrix; a failure below it is
// answered with out unchanged.
HRESULT GetObjectPlacement(IDispatch* object, double out[16]);
// The document event's collection: with exactly one item, its placement into
// InPlacePlacement (the result of GetObjectPlacement); otherwise 0 and nothing changes.
HRESULT CapturePlacement(IUnknown* collection);
