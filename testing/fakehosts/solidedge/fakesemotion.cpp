// The fake Solid Edge's objects of the motion code: views with cameras and the pixel
// map, collections and selection sets, occurrences, drawing views and the interference
// check.
#include <math.h>
#include "fakesolidedge.h"
#include "sehost.h"

using comhost::FakeDispatch;
using comhost::Invocation;
using comhost::Kind;
using comkit::ComPtr;

namespace {

const DISPID kTypeId = 0x5FFF0001;   // the fake's DISPID of "Type"

// The camera's right and up directions (unit vectors).
void Basis(const FakeCamera& c, double right[3], double up[3]) {
    // Points from the target back to the eye, against the view direction. With eye (0,0,1), target
    // (0,0,0) and up (0,1,0), back is (0,0,1), so right becomes up x back = (1,0,0) and the new up
    // back x right = (0,1,0).
    double back[3] = {c.eye[0] - c.target[0], c.eye[1] - c.target[1], c.eye[2] - c.target[2]};
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto unit = [](double v[3]) {
        double n = sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector stays zero instead of dividing by zero. That happens when the eye is on
        // the target or up is parallel to the view; right and up are then both zero, and ToWindow
        // puts each point at the window's centre.
        if (n > 0) v[0] /= n, v[1] /= n, v[2] /= n;
    };
    cross(c.up, back, right);
    unit(right);
    // Up is worked out again from back and right, so the camera's own up need not be perpendicular
    // to the view. Back has not been normalised, hence the second unit call.
    cross(back, right, up);
    unit(up);
}

// Arguments of a call: by-reference ones written through, by-value ones read.
double* R8Ref(VARIANT* v) { return V_VT(v) == (VT_R8 | VT_BYREF) ? V_R8REF(v) : nullptr; }

// A placement into the array the caller passed by reference.
HRESULT FillMatrix(SAFEARRAY* a, const double values[16]) {
    // SafeArrayPutElement takes the address of the index and a non-const pointer to the value,
    // hence &i and the const_cast. The array must hold indices 0 to 15; a shorter one ends the
    // loop with the API's error after the earlier elements are written.
    for (LONG i = 0; i < 16; ++i) {
        HRESULT hr = SafeArrayPutElement(a, &i, const_cast<double*>(&values[i]));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// Checks the type and that there is an array, so that callers can dereference V_ARRAYREF. The
// length is left to FillMatrix, whose element calls fail on an index out of range.
bool IsMatrixRef(VARIANT* v) { return V_VT(v) == (VT_ARRAY | VT_R8 | VT_BYREF) && *V_ARRAYREF(v); }
// Null for any other type, so a handler can use the same call first as the check and then to
// write.
LONG* I4Ref(VARIANT* v) { return V_VT(v) == (VT_I4 | VT_BYREF) ? V_I4REF(v) : nullptr; }

// Converts in a local Variant, so a caller may pass an integer 3 where 3.0 is meant. On failure
// *out keeps its old value, and handlers answer DISP_E_TYPEMISMATCH.
bool Read(VARIANT* v, double* out) {
    comkit::Variant value(*v);
    if (FAILED(value.ChangeType(VT_R8))) return false;
    *out = V_R8(value.Get());
    return true;
}

bool Read(VARIANT* v, LONG* out) {
    comkit::Variant value(*v);
    if (FAILED(value.ChangeType(VT_I4))) return false;
    *out = V_I4(value.Get());
    return true;
}

}  // namespace

// A parallel projection: the offset from the target is measured along right and up and scaled to
// pixels, so depth drops out and the perspective flag plays no part. Window y grows downwards,
// hence the minus. In an 800 x 600 window at scale 1000, a point 0.1 right of and 0.05 above the
// target lands at x = 400 + 100 = 500, y = 300 - 50 = 250.
void FakeViewState::ToWindow(const double p[3], LONG* x, LONG* y) const {
    double right[3], up[3];
    Basis(camera, right, up);
    double d[3] = {p[0] - camera.target[0], p[1] - camera.target[1], p[2] - camera.target[2]};
    *x = lround(width / 2 + (d[0] * right[0] + d[1] * right[1] + d[2] * right[2]) * camera.scale);
    *y = lround(height / 2 - (d[0] * up[0] + d[1] * up[1] + d[2] * up[2]) * camera.scale);
}

// The inverse of ToWindow for the plane through the target that faces the camera; a pixel has no
// depth, so points off that plane do not come back. With the same 800 x 600 window and scale 1000,
// pixel (500, 250) gives dx = 0.1 and dy = 0.05. The scale must not be zero, and ToWindow's
// rounding limits a round trip to half a pixel.
void FakeViewState::ToModel(LONG x, LONG y, double p[3]) const {
    double right[3], up[3];
    Basis(camera, right, up);
    const double dx = (x - width / 2) / camera.scale, dy = -(y - height / 2) / camera.scale;
    for (int i = 0; i < 3; ++i) p[i] = camera.target[i] + dx * right[i] + dy * up[i];
}

// The state that the handlers from AddView read, so a change made here shows in the next call on
// the window or view. A name that MakeWindow has not registered makes at() throw.
FakeViewState& FakeSolidEdge::View(const std::string& window) { return *views_.at(window); }

// MakeWindow registers the view under this prefix; the window must have been made before.
FakeDispatch& FakeSolidEdge::ViewObject(const std::string& window) { return *Find("view." + window); }

// The handlers keep only the raw pointer, because MakeWindow has already stored the shared state
// in views_. The state must stay there for as long as the window or the view can be called.
void FakeSolidEdge::AddView(FakeDispatch& window, FakeDispatch& view, const std::shared_ptr<FakeViewState>& state) {
    FakeViewState* v = state.get();
    window.Property(sehost::window::kViewLocked, comkit::Variant(0L));
    // Read from the state at each call, so a test can resize the window between calls. The result
    // is null when the caller does not want the value.
    window.Add(sehost::window::kHeight, Kind::Get, [v](Invocation& call) {
        if (call.result) V_VT(call.result) = VT_I4, V_I4(call.result) = v->height;
        return S_OK;
    });
    window.Add(sehost::window::kWidth, Kind::Get, [v](Invocation& call) {
        if (call.result) V_VT(call.result) = VT_I4, V_I4(call.result) = v->width;
        return S_OK;
    });
    // The property exists but holds a null object until a test sets one; the cast picks the
    // IDispatch form of the Variant.
    window.Property(sehost::window::kSelectSet, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    window.Property(sehost::window::kSheet, comkit::Variant(static_cast<IDispatch*>(nullptr)));
    // These handlers get no access to the view state, so a zoom or fit leaves the camera as it
    // was.
    window.Add(sehost::window::kZoomArea, Kind::Call, comhost::Accept());
    window.Add(sehost::window::kFit, Kind::Call, comhost::Accept());
    view.Add(sehost::view::kFit, Kind::Call, comhost::Accept());

    view.Add(sehost::view::kBeginDynamics, Kind::Call, comhost::Accept());
    view.Add(sehost::view::kEndDynamics, Kind::Call, comhost::Accept());
    view.Add(sehost::view::kUpdate, Kind::Call, comhost::Accept());
    // Eleven arguments, all by reference: 0-2 eye, 3-5 target, 6-8 up, 9 the perspective flag, 10
    // the scale.
    view.Add(sehost::view::kGetCamera, Kind::Call, [v](Invocation& call) {
        if (call.args.size() != 11 || V_VT(call.args[9]) != (VT_BOOL | VT_BYREF)) return DISP_E_TYPEMISMATCH;
        double* out[10];
        for (int i = 0; i < 9; ++i) out[i] = R8Ref(call.args[i]);
        out[9] = R8Ref(call.args[10]);
        // All pointers are checked before the first write, so a call with a wrong argument leaves
        // the caller's variables untouched.
        for (double* p : out)
            if (!p) return DISP_E_TYPEMISMATCH;
        if (FAILED(v->queryResult)) return v->queryResult;
        const FakeCamera& c = v->camera;
        for (int i = 0; i < 3; ++i) *out[i] = c.eye[i], *out[3 + i] = c.target[i], *out[6 + i] = c.up[i];
        *V_BOOLREF(call.args[9]) = c.perspective ? VARIANT_TRUE : VARIANT_FALSE;
        *out[9] = c.scale;
        // Not plain S_OK: a success code such as S_FALSE set by the test reaches the caller
        // together with the filled values.
        return v->queryResult;
    });
    // The same argument order as for reading the camera, but by value and without conversion: an
    // integer where a double belongs is a type mismatch.
    view.Add(sehost::view::kSetCamera, Kind::Call, [v](Invocation& call) {
        if (call.args.size() != 11 || V_VT(call.args[9]) != VT_BOOL) return DISP_E_TYPEMISMATCH;
        FakeCamera c;
        double* in[10] = {&c.eye[0], &c.eye[1], &c.eye[2], &c.target[0], &c.target[1], &c.target[2],
                          &c.up[0], &c.up[1], &c.up[2], &c.scale};
        for (int i = 0; i < 10; ++i) {
            // Argument 9 is the perspective flag, so the tenth number, the scale, comes from
            // argument 10.
            VARIANT* a = call.args[i < 9 ? i : 10];
            if (V_VT(a) != VT_R8) return DISP_E_TYPEMISMATCH;
            *in[i] = V_R8(a);
        }
        c.perspective = V_BOOL(call.args[9]) != VARIANT_FALSE;
        // Recorded before the result is looked at, so sets also shows the cameras that a prepared
        // failure refused. The view's camera changes only on success.
        v->sets.push_back(c);
        if (SUCCEEDED(v->setResult)) v->camera = c;
        return v->setResult;
    });
    view.Add(sehost::view::kModelToWindow, Kind::Call, [v](Invocation& call) {
        double p[3];
        if (call.args.size() != 5 || !Read(call.args[0], &p[0]) || !Read(call.args[1], &p[1]) || !Read(call.args[2], &p[2]) ||
            !I4Ref(call.args[3]) || !I4Ref(call.args[4]))
            return DISP_E_TYPEMISMATCH;
        // Comes after the argument check, so a malformed call is reported as such even when a
        // failure is prepared, and the outputs stay untouched.
        if (FAILED(v->toWindowResult)) return v->toWindowResult;
        v->ToWindow(p, I4Ref(call.args[3]), I4Ref(call.args[4]));
        return S_OK;
    });
    view.Add(sehost::view::kWindowToModel, Kind::Call, [v](Invocation& call) {
        LONG x = 0, y = 0;
        // The pixel is read by value with conversion; the three model coordinates need VT_R8
        // references to write through.
        if (call.args.size() != 5 || !Read(call.args[0], &x) || !Read(call.args[1], &y) || !R8Ref(call.args[2]) ||
            !R8Ref(call.args[3]) || !R8Ref(call.args[4]))
            return DISP_E_TYPEMISMATCH;
        if (FAILED(v->toModelResult)) return v->toModelResult;
        double p[3];
        v->ToModel(x, y, p);
        for (int i = 0; i < 3; ++i) *R8Ref(call.args[2 + i]) = p[i];
        return S_OK;
    });
}

// Replaces the null set by the constructor; an object from MakeCollection with selectSet true fits
// here.
void FakeSolidEdge::SetSelectSet(IDispatch* set) { app_->Property(sehost::app::kSelectSet, comkit::Variant(set)); }

// Each handler shares ownership of one item list, so the list lives as long as the collection or
// the pointer handed out in held. Through held a test can change or inspect the items behind the
// collection's back. Without selectSet the collection offers just the count and the items.
ComPtr<FakeDispatch> FakeSolidEdge::MakeCollection(const std::string& name, const FakeItems& initial, bool selectSet,
                                                  std::shared_ptr<FakeItems>* held) {
    ComPtr<FakeDispatch> c = Make("coll." + name);
    // A copy: later changes to the caller's list do not show in the collection.
    auto items = std::make_shared<FakeItems>(initial);
    if (held) *held = items;
    c->Add(sehost::collection::kCount, Kind::Get, [items](Invocation& call) {
        if (call.result) V_VT(call.result) = VT_I4, V_I4(call.result) = static_cast<LONG>(items->size());
        return S_OK;
    });
    c->Add(sehost::collection::kItem, Kind::Call, [items](Invocation& call) {
        LONG index = 0;
        if (call.args.size() != 1 || !Read(call.args[0], &index)) return DISP_E_TYPEMISMATCH;
        // Indices start at 1: with three items 1 to 3 are valid, and 0 and 4 give DISP_E_BADINDEX.
        if (index < 1 || static_cast<size_t>(index) > items->size()) return DISP_E_BADINDEX;
        if (call.result) {
            IDispatch* item = (*items)[index - 1].Get();
            V_VT(call.result) = VT_DISPATCH;
            V_DISPATCH(call.result) = item;
            // The caller owns the reference in the result and releases it when it clears the
            // variant; a raw store adds none by itself.
            if (item) item->AddRef();
        }
        return S_OK;
    });
    if (!selectSet) return c;
    c->Add(sehost::selectset::kAdd, Kind::Call, [items](Invocation& call) {
        if (call.args.size() != 1 || V_VT(call.args[0]) != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        // Nothing filters duplicates: adding the same object twice gives two entries.
        items->push_back(V_DISPATCH(call.args[0]));
        return S_OK;
    });
    c->Add(sehost::selectset::kRemove, Kind::Call, [items](Invocation& call) {
        LONG index = 0;
        if (call.args.size() != 1 || !Read(call.args[0], &index)) return DISP_E_TYPEMISMATCH;
        if (index < 1 || static_cast<size_t>(index) > items->size()) return DISP_E_BADINDEX;
        // The items behind move down by one: after removing 1 of 3, the former item 2 is item 1. A
        // caller that removes several by index has to go from the last to the first.
        items->erase(items->begin() + (index - 1));
        return S_OK;
    });
    c->Add(sehost::selectset::kRemoveAll, Kind::Call, [items](Invocation&) {
        items->clear();
        return S_OK;
    });
    return c;
}

// Binds the name "Type" to the fake's own DISPID and stores the value under it, so code that looks
// the property up by name gets the type. The references, occurrences, drawing views and pick
// elements are built on this.
ComPtr<FakeDispatch> FakeSolidEdge::MakeTyped(const std::string& name, LONG type) {
    ComPtr<FakeDispatch> object = Make(name);
    object->Named(L"Type", kTypeId);
    object->Property(kTypeId, comkit::Variant(static_cast<long>(type)));
    return object;
}

// A null element makes reading the element fail with E_FAIL instead of giving a null object. The
// result for the matrix is fixed here, when the reference is made.
ComPtr<FakeDispatch> FakeSolidEdge::MakeReference(const std::string& name, IDispatch* element, const double matrix[16],
                                                 HRESULT matrixResult) {
    ComPtr<FakeDispatch> r = MakeTyped("ref." + name, sehost::kTypeReference);
    if (element) r->Property(sehost::reference::kElement, comkit::Variant(element));
    else r->Add(sehost::reference::kElement, Kind::Get, [](Invocation&) { return E_FAIL; });
    // The handler runs long after this call, when the caller's array may be gone, so it keeps its
    // own copy.
    std::vector<double> own(matrix, matrix + 16);
    r->Add(sehost::reference::kMatrix, Kind::Call, [own, matrixResult](Invocation& call) {
        if (call.args.size() != 1 || !IsMatrixRef(call.args[0])) return DISP_E_TYPEMISMATCH;
        if (FAILED(matrixResult)) return matrixResult;
        return FillMatrix(*V_ARRAYREF(call.args[0]), own.data());
    });
    return r;
}

// The handlers share one state with the test, which gets it through held to move the occurrence,
// prepare a read failure or look at the written placements.
ComPtr<FakeDispatch> FakeSolidEdge::MakeOccurrence(const std::string& name, LONG id, LONG type,
                                                  std::shared_ptr<FakeOccurrenceState>* held) {
    ComPtr<FakeDispatch> o = MakeTyped("occ." + name, type);
    auto state = std::make_shared<FakeOccurrenceState>();
    if (held) *held = state;
    o->Property(sehost::occurrence::kId, comkit::Variant(static_cast<long>(id)));
    // Widens char by char, which gives the right text only for ASCII names.
    o->Property(sehost::occurrence::kName, comkit::Variant(std::wstring(name.begin(), name.end())));
    o->Property(sehost::occurrence::kKind, comkit::Variant(0L));
    // An empty collection, registered as "coll.members." plus the name, where Find can reach it.
    ComPtr<FakeDispatch> members = MakeCollection("members." + name, {});
    o->Property(sehost::occurrence::kMembers, comkit::Variant(static_cast<IDispatch*>(members.Get())));
    std::shared_ptr<FakeOccurrenceState> s = state;
    o->Add(sehost::occurrence::kOrigin, Kind::Call, [s](Invocation& call) {
        if (call.args.size() != 3) return DISP_E_BADPARAMCOUNT;
        for (int i = 0; i < 3; ++i) {
            double* p = R8Ref(call.args[i]);
            if (!p) return DISP_E_TYPEMISMATCH;
            *p = s->origin[i];
        }
        return S_OK;
    });
    o->Add(sehost::occurrence::kGetPlacement, Kind::Call, [s](Invocation& call) {
        if (call.args.size() != 1 || !IsMatrixRef(call.args[0])) return DISP_E_TYPEMISMATCH;
        if (FAILED(s->readResult)) return s->readResult;
        return FillMatrix(*V_ARRAYREF(call.args[0]), s->placement);
    });
    o->Add(sehost::occurrence::kSetPlacement, Kind::Call, [s](Invocation& call) {
        if (call.args.size() != 2 || V_VT(call.args[0]) != (VT_ARRAY | VT_R8 | VT_BYREF) || V_VT(call.args[1]) != VT_BOOL)
            return DISP_E_TYPEMISMATCH;
        SAFEARRAY* a = *V_ARRAYREF(call.args[0]);
        // Read into a buffer first, so an array that fails part-way leaves both the placement and
        // the record of writes as they were.
        std::vector<double> values(16);
        for (LONG i = 0; i < 16; ++i) {
            HRESULT hr = SafeArrayGetElement(a, &i, &values[i]);
            if (FAILED(hr)) return hr;
        }
        for (int i = 0; i < 16; ++i) s->placement[i] = values[i];
        // One entry for each successful write, in order. The second argument is checked for its
        // type but its value is not used.
        s->written.push_back(values);
        return S_OK;
    });
    return o;
}

// Origin reads and writes go to one shared state, so a position set by the caller is what the next
// read returns and what the test sees through held.
ComPtr<FakeDispatch> FakeSolidEdge::MakeDrawingView(const std::string& name, LONG id,
                                                   std::shared_ptr<FakeDrawingViewState>* held) {
    ComPtr<FakeDispatch> d = MakeTyped("dv." + name, sehost::kTypeDrawingView);
    auto state = std::make_shared<FakeDrawingViewState>();
    if (held) *held = state;
    std::shared_ptr<FakeDrawingViewState> s = state;
    d->Property(sehost::drawingview::kId, comkit::Variant(static_cast<long>(id)));
    d->Property(sehost::drawingview::kScale, comkit::Variant(1.0));
    d->Add(sehost::drawingview::kGetOrigin, Kind::Call, [s](Invocation& call) {
        if (call.args.size() != 2 || !R8Ref(call.args[0]) || !R8Ref(call.args[1])) return DISP_E_TYPEMISMATCH;
        // Any code but S_OK ends the call here, even a success code like S_FALSE, and the outputs
        // stay unwritten.
        if (s->readResult != S_OK) return s->readResult;
        *R8Ref(call.args[0]) = s->x;
        *R8Ref(call.args[1]) = s->y;
        return S_OK;
    });
    d->Add(sehost::drawingview::kSetOrigin, Kind::Call, [s](Invocation& call) {
        if (call.args.size() != 2 || !Read(call.args[0], &s->x) || !Read(call.args[1], &s->y)) return DISP_E_TYPEMISMATCH;
        return S_OK;
    });
    return d;
}

// Each call takes the next prepared answer from the front of the interference queue. The handler
// keeps this pointer, so the fake must outlive the calls on the document.
void FakeSolidEdge::AddInterferenceCheck(FakeDispatch& document) {
    document.Add(sehost::document::kCheckInterference, Kind::Call, [this](Invocation& call) {
        if (call.args.size() != 15 || V_VT(call.args[2]) != (VT_I4 | VT_BYREF)) return DISP_E_BADPARAMCOUNT;
        // With an empty queue the default-made answer is used, so a test need not prepare one for
        // each call.
        FakeInterference answer;
        if (!interference.empty()) {
            answer = interference.front();
            interference.pop_front();
        }
        // An answer with another code writes nothing to the caller's variables but has still been
        // used up.
        if (answer.hr != S_OK) return answer.hr;
        *V_I4REF(call.args[2]) = answer.status;
        // The count and the colliders, where the full check passes them by reference.
        VARIANT* count = call.args[9];
        VARIANT* result = call.args[11];
        if (V_VT(count) == (VT_VARIANT | VT_BYREF)) {
            comkit::Variant n(static_cast<long>(answer.colliders.size()));
            // Lets a test hand the count over in another variant type than VT_I4, to see whether
            // the caller converts it.
            if (answer.countType != VT_I4) n.ChangeType(answer.countType);
            VariantClear(V_VARIANTREF(count));
            VariantCopy(V_VARIANTREF(count), n.Get());
        }
        if (V_VT(result) == (VT_VARIANT | VT_BYREF)) {
            SAFEARRAY* a = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(answer.colliders.size()));
            // For VT_DISPATCH the API takes the interface pointer itself, not its address, and
            // adds its own reference. Without colliders the caller gets an array of no elements,
            // not a null one.
            for (LONG i = 0; i < static_cast<LONG>(answer.colliders.size()); ++i) SafeArrayPutElement(a, &i, answer.colliders[i]);
            VARIANT* target = V_VARIANTREF(result);
            // Frees what the caller's variant held; from here on it owns the new array and frees
            // it when cleared.
            VariantClear(target);
            V_VT(target) = VT_ARRAY | VT_DISPATCH;
            V_ARRAY(target) = a;
        }
        return answer.hr;
    });
}
