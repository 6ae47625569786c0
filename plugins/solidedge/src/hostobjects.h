// Host objects as the motion code reaches them: a guarded read of an object (absent on
// any failure, including an object that refuses IDispatch), a collection's items, and
// the status-bar text. Host user-interface thread only.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "comkit/comptr.h"

// The object a property get hands out, as IDispatch; null on any failure.
comkit::ComPtr<IDispatch> ObjectOrNull(IDispatch* from, DISPID id);
// A collection's item by its 1-based index; null on any failure.
comkit::ComPtr<IDispatch> ItemOrNull(IDispatch* collection, LONG index);
// The same, with a failure raised as a comkit::ComError.
comkit::ComPtr<IDispatch> ItemOrThrow(IDispatch* collection, LONG index);
// Whether the object's "Type" reads as the value (a failed read matches nothing).
bool HasType(IDispatch* object, LONG type);
// The text in the host's status bar; a failure is raised.
void ShowStatus(IDispatch* application, const wchar_t* text);
