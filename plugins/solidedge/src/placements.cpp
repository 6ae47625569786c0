// The placements of occurrences and references, and the capture of the placement of the
// part edited in place.
#include "placements.h"
#include "comkit/dispatch.h"
#include "comkit/safearray.h"
#include "comkit/variant.h"
#include "dispatchtype.h"
#include "hostobjects.h"
#include "processwide.h"
#include "sehost.h"

namespace {

// The object's method that fills a new 16-element array, copied into out whether or not
// the call succeeded: 0, or 1 when the call failed.
HRESULT ReadMatrix(IDispatch* object, DISPID method, double out[16]) {
    comkit::SafeArray array = comkit::SafeArray::Vector(VT_R8, 16);
    if (!array) return E_OUTOFMEMORY;
    comkit::Variant result;
    const HRESULT hr = comkit::Disp(object).Call(method, {comkit::Variant::ArrayRef(array.Ref(), VT_R8)}, &result);
    ReadPlacementArray(array.Get(), out);
    // The 1 equals S_FALSE, which FAILED does not catch; callers have to compare with 0, as
    // GetObjectPlacement does.
    return SUCCEEDED(hr) ? 0 : 1;
}

}  // namespace

void Mat4Mul(double out[16], const double a[16], const double b[16]) {
    // Later sums still need elements that writing straight to out would overwrite when it is a or
    // b.
    double product[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[4 * row + k] * b[4 * k + col];
            product[4 * row + col] = sum;
        }
    for (int i = 0; i < 16; ++i) out[i] = product[i];
}

int ReadPlacementArray(SAFEARRAY* array, double out[16]) {
    if (!array) return 0;
    for (LONG i = 0; i < 16; ++i) {
        double value = 0;
        if (FAILED(SafeArrayGetElement(array, &i, &value))) return 0;
        out[i] = value;
    }
    return 1;
}

HRESULT GetObjectPlacement(IDispatch* object, double out[16]) {
    if (!object || !out) return E_INVALIDARG;
    int type = 0;
    GetDispatchType(object, &type);
    if (type == sehost::kTypePartOccurrence || type == sehost::kTypeSubOccurrence)
        return ReadMatrix(object, sehost::occurrence::kGetPlacement, out);
    if (type != sehost::kTypeReference) return E_NOTIMPL;
    comkit::ComPtr<IDispatch> element = ObjectOrNull(object, sehost::reference::kElement);
    double inner[16];
    // Follows a chain of references down to an occurrence; a missing element ends it with
    // E_INVALIDARG.
    const HRESULT hr = GetObjectPlacement(element.Get(), inner);
    if (hr != 0) return hr;
    double own[16] = {};
    const HRESULT read = ReadMatrix(object, sehost::reference::kMatrix, own);
    // With row vectors the inner placement acts first, then the reference's own matrix. Without
    // rotation, translations of (10, 0, 0) and (0, 5, 0) give (10, 5, 0).
    Mat4Mul(out, inner, own);
    return read;
}

HRESULT CapturePlacement(IUnknown* collection) {
    comkit::ComPtr<IDispatch> items;
    if (!collection || FAILED(collection->QueryInterface(IID_IDispatch, items.OutVoid())) || !items) return 0;
    // Starting from -1, and going back to it after a failed read, keeps an unknown count from
    // passing as one item.
    LONG count = -1;
    if (FAILED(comkit::Disp(items.Get()).GetLong(sehost::collection::kCount, &count))) count = -1;
    if (count != 1) return 0;
    // The temporary pointer owns the item until the statement ends, so the raw pointer is valid
    // during the call. An item that cannot be fetched gives E_INVALIDARG and leaves
    // InPlacePlacement unchanged.
    return GetObjectPlacement(ItemOrNull(items.Get(), 1).Get(), InPlacePlacement);
}
