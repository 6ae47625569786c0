// The integer "Type" property of a host object, by which the add-in classifies the
// objects the host hands it.
#pragma once
#include <windows.h>
#include <oaidl.h>

// The property found by name and read (locale 1024 for both). E_INVALIDARG for a null
// object; *value is 0 when the property cannot be read, and the failure is answered.
HRESULT GetDispatchType(IDispatch* object, int* value);
