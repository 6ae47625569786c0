/*
 * Reads a property late-bound, from name to id to value to a 32-bit integer, and answers the
 * failure of the first step that fails.
 */
#include "dispatchtype.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"

HRESULT GetDispatchType(IDispatch* object, int* value) {
    // Cleared before any check, so every early return leaves 0.
    if (value) *value = 0;
    if (!object || !value) return E_INVALIDARG;
    return comkit::Guard([&]() -> HRESULT {
        const LCID kLocale = 1024;
        DISPID id = 0;
        HRESULT hr = comkit::IdOfName(object, L"Type", kLocale, &id);
        if (FAILED(hr)) return hr;
        comkit::Variant v;
        hr = comkit::Invoke(object, id, DISPATCH_PROPERTYGET, {}, &v, kLocale);
        if (FAILED(hr)) return hr;
        hr = v.ChangeType(VT_I4);
        if (FAILED(hr)) return hr;
        *value = static_cast<int>(V_I4(v.Get()));
        return S_OK;
    });
}
