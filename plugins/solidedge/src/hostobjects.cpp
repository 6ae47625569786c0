/*
 * Late-bound reads of host objects, each result turned into an IDispatch that the caller owns.
 * ObjectOrNull and ItemOrNull answer a failed call with null, while ItemOrThrow and ShowStatus let
 * it raise.
 */
#include "hostobjects.h"
#include "comkit/dispatch.h"
#include "dispatchtype.h"
#include "sehost.h"

namespace {

// A variant that holds no object gives null, as does an object that refuses IDispatch.
// QueryInterface takes a reference of its own, so the result outlives the variant.
comkit::ComPtr<IDispatch> AsDispatch(const comkit::Variant& value) {
    comkit::ComPtr<IDispatch> object;
    const VARIANT& v = value.Raw();
    IUnknown* unknown = nullptr;
    if (V_VT(&v) == VT_DISPATCH) unknown = V_DISPATCH(&v);
    else if (V_VT(&v) == VT_UNKNOWN) unknown = V_UNKNOWN(&v);
    if (unknown) unknown->QueryInterface(IID_IDispatch, object.OutVoid());
    return object;
}

}  // namespace

comkit::ComPtr<IDispatch> ObjectOrNull(IDispatch* from, DISPID id) {
    comkit::Variant value;
    if (FAILED(comkit::Disp(from).Get(id, &value))) return nullptr;
    return AsDispatch(value);
}

comkit::ComPtr<IDispatch> ItemOrNull(IDispatch* collection, LONG index) {
    comkit::Variant value;
    if (FAILED(comkit::Disp(collection).Call(sehost::collection::kItem, {comkit::Variant(static_cast<long>(index))}, &value)))
        return nullptr;
    return AsDispatch(value);
}

comkit::ComPtr<IDispatch> ItemOrThrow(IDispatch* collection, LONG index) {
    // Only the call raises: an item that is no object still comes back as null.
    return AsDispatch(comkit::DispOrThrow(collection).Call(sehost::collection::kItem, {comkit::Variant(static_cast<long>(index))}));
}

bool HasType(IDispatch* object, LONG type) {
    int value = 0;
    return object && SUCCEEDED(GetDispatchType(object, &value)) && value == type;
}

void ShowStatus(IDispatch* application, const wchar_t* text) {
    comkit::DispOrThrow(application).Put(sehost::app::kStatusBar, comkit::Variant(text));
}
