/*
 * Builds the scripted COM objects behind a fake SolidWorks document: transforms, model views,
 * components, the selection manager, the drag operator and sketch, edge, axis and drawing-view
 * geometry. Each factory registers handlers by DISPID on a fake object. The handlers read and
 * write state structs held through shared_ptr, so a value a test changes shows in the next call,
 * and what the add-in sets can be read back. Transforms are the exception: they never change,
 * every operation answers a new one, and a file-wide list keeps them alive. AddTransformFactory
 * must therefore run before any transform is made, because it sets their log and empties that
 * list.
 */
#include "fakeswmodel.h"
#include <string.h>
#include "comkit/safearray.h"
#include "comkit/variant.h"
#include "swhostlayer.h"

namespace fakesw {

using comhost::Invocation;
using comhost::Kind;

namespace {

// Stores a copy in the caller's result slot when there is one; a caller that wants no result still
// gets S_OK. VariantCopy adds a reference for an object and duplicates an array, so the result
// does not depend on the temporary passed in.
HRESULT Return(Invocation& call, const comkit::Variant& value) {
    if (call.result) VariantCopy(call.result, const_cast<VARIANT*>(&value.Raw()));
    return S_OK;
}

HRESULT ReturnDoubles(Invocation& call, const double* values, size_t n) {
    // The result slot stays as it was, so the caller sees success without an array. Tests get this
    // answer by leaving a vector such as a component's box empty.
    if (n == 0) return S_OK;   // empty
    comkit::SafeArray array = comkit::SafeArray::FromDoubles(values, static_cast<ULONG>(n));
    return Return(call, comkit::Variant::ArrayCopy(array.Get()));
}

HRESULT ReturnDoubles(Invocation& call, const std::vector<double>& values) {
    return ReturnDoubles(call, values.data(), values.size());
}

HRESULT ReturnObject(Invocation& call, IDispatch* object) { return Return(call, comkit::Variant(object)); }

// Reads an argument as a long, converting a copy so that the caller's variant stays unchanged. A
// missing or unconvertible argument gives 0, which the selection manager treats as out of range.
long Number(const Invocation& call, size_t i) {
    if (call.args.size() <= i) return 0;
    comkit::Variant v(*call.args[i]);
    if (FAILED(v.ChangeType(VT_I4))) return 0;
    return V_I4(&v.Raw());
}

// The doubles of an array argument (by value or by reference).
std::vector<double> DoublesArg(const Invocation& call, size_t i) {
    std::vector<double> out;
    if (call.args.size() <= i) return out;
    comkit::Variant v;
    // Follows a by-reference argument, so both ways of passing the array end up as one plain array
    // type for the check below.
    VariantCopyInd(v.Get(), call.args[i]);
    // Only an array of doubles is accepted; anything else gives an empty vector, which the
    // callers' size checks turn into E_INVALIDARG.
    if (v.Type() != (VT_ARRAY | VT_R8)) return out;
    comkit::SafeArray array = comkit::SafeArray::Adopt(V_ARRAY(v.Get()));
    array.ToDoubles(&out);
    // The variant still owns the array. The wrapper must let go of it before both leave scope, or
    // it would be freed twice.
    array.Detach();
    return out;
}

// The pointer is borrowed from the argument, with no reference added, so it is good only during
// the call unless the handler keeps a reference of its own. Variants of other types, VT_UNKNOWN
// included, give null.
IDispatch* ObjectArg(const Invocation& call, size_t i) {
    if (call.args.size() <= i) return nullptr;
    VARIANT* a = call.args[i];
    if (V_VT(a) == VT_DISPATCH) return V_DISPATCH(a);
    if (V_VT(a) == (VT_DISPATCH | VT_BYREF) && V_DISPATCHREF(a)) return *V_DISPATCHREF(a);
    return nullptr;
}

// An immutable transform object. Inverse and multiply leave it alone and answer new objects from
// Made, so a transform the add-in still holds never changes under it.
class FakeTransform : public SwObject {
public:
    FakeTransform(std::string name, comhost::CallLog* log, const Xform& x) : SwObject(std::move(name), log), x_(x) {
        Add(SWXFORM_DATA, Kind::Call, [this](Invocation& c) { return ReturnDoubles(c, x_.d, 16); });
        Add(SWXFORM_INVERSE, Kind::Call, [this](Invocation& c) { return ReturnObject(c, Made(x_.Inverse())); });
        Add(SWXFORM_MULTIPLY, Kind::Call, [this](Invocation& c) {
            Xform other;
            if (!TransformOf(ObjectArg(c, 0), &other)) return E_INVALIDARG;
            // The order matters: this transform is applied first and the argument second.
            return ReturnObject(c, Made(x_.Then(other)));
        });
    }
    static IDispatch* Made(const Xform& x);
    const Xform& Value() const { return x_; }

private:
    Xform x_;
};

// Shared by all transforms of the process. A further AddTransformFactory call redirects the log,
// restarts the names at "xform1" and drops the list's references to the earlier transforms.
comhost::CallLog* g_transformLog = nullptr;
std::vector<comkit::ComPtr<FakeTransform>> g_keep;   // answered objects stay alive for the caller
int g_transforms = 0;

// Returns a pointer without a reference for the caller; the one in g_keep keeps the object alive
// until the list is cleared. Numbered names let the call log tell the transforms apart.
IDispatch* FakeTransform::Made(const Xform& x) {
    auto t = comkit::Make<FakeTransform>("xform" + std::to_string(++g_transforms), g_transformLog, x);
    g_keep.push_back(t);
    return t.Get();
}

void Points12(const double sketch[12], std::vector<double>* out) { out->assign(sketch, sketch + 12); }

}  // namespace

// Lets one object pass for several dispatch interfaces: each listed IID is answered with the same
// IDispatch pointer, and others go to the base class. This is how a sketch segment can also be
// queried as a sketch line.
HRESULT SwObject::QueryOther(REFIID iid, void** out) {
    for (const IID& known : iids_) {
        if (IsEqualIID(iid, known)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
    }
    return FakeDispatch::QueryOther(iid, out);
}

// ---------------------------------------------------------------------------------
// Transforms

Xform Xform::Identity() {
    // The layout is a 3x3 rotation by rows in d[0..8], the translation in d[9..11] and the scale
    // in d[12]. The last three elements are carried along unused.
    Xform x = {};
    x.d[0] = x.d[4] = x.d[8] = 1.0;
    // The scale has to be 1 here, since Then multiplies the scales and a zero would wipe out the
    // other one.
    x.d[12] = 1.0;
    return x;
}

// Composes for row vectors: the result applies this transform, then b. Starting from a copy of
// this one keeps its d[13..15].
Xform Xform::Then(const Xform& b) const {
    Xform r = *this;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.d[3 * i + j] = d[3 * i] * b.d[j] + d[3 * i + 1] * b.d[3 + j] + d[3 * i + 2] * b.d[6 + j];
    // The translation is turned by b's rotation before b's own is added. With (1,0,0) here and b a
    // quarter turn with rows (0,1,0), (-1,0,0), (0,0,1) and translation (0,0,5), the result is
    // (0,1,5).
    for (int j = 0; j < 3; ++j) r.d[9 + j] = d[9] * b.d[j] + d[10] * b.d[3 + j] + d[11] * b.d[6 + j] + b.d[9 + j];
    r.d[12] = d[12] * b.d[12];
    return r;
}

// Takes the transpose as the inverse rotation, which holds only while the rows are orthonormal.
Xform Xform::Inverse() const {
    Xform r = *this;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.d[3 * i + j] = d[3 * j + i];
    // Uses the rotation already transposed in r, so it must follow the loop above. For a quarter
    // turn with rows (0,1,0), (-1,0,0), (0,0,1) and translation (1,0,0) it gives (0,1,0).
    for (int j = 0; j < 3; ++j) r.d[9 + j] = -(d[9] * r.d[j] + d[10] * r.d[3 + j] + d[11] * r.d[6 + j]);
    // A zero scale stays zero instead of dividing by it.
    r.d[12] = d[12] != 0 ? 1.0 / d[12] : 0.0;
    return r;
}

// Besides adding the member to the application object, it resets the state all transforms share,
// so each fake host starts with an empty list and fresh numbering.
void AddTransformFactory(comhost::FakeDispatch& app, comhost::CallLog* log) {
    g_transformLog = log;
    g_transforms = 0;
    g_keep.clear();
    app.Add(SWAPP_CREATE_TRANSFORM, Kind::Call, [](Invocation& c) {
        const std::vector<double> data = DoublesArg(c, 0);
        // Insists on the full 16 doubles, which also keeps the copy below within the data. A
        // missing or wrongly typed argument arrives here as an empty vector.
        if (data.size() != 16) return E_INVALIDARG;
        Xform x;
        memcpy(x.d, data.data(), sizeof x.d);
        return ReturnObject(c, FakeTransform::Made(x));
    });
}

// Recovers the matrix behind a dispatch pointer, provided the object is one of these fakes. On
// false, out is left untouched.
bool TransformOf(IDispatch* object, Xform* out) {
    FakeTransform* t = dynamic_cast<FakeTransform*>(comhost::FakeObject::Of(object));
    if (!t) return false;
    *out = t->Value();
    return true;
}

// ---------------------------------------------------------------------------------
// Views

ViewState::ViewState() {
    memset(orientation, 0, sizeof orientation);
    // The orientation is a 4x4 matrix by rows, so its diagonal lies at 0, 5, 10 and 15, unlike the
    // 3x3 rows of Xform.
    orientation[0] = orientation[5] = orientation[10] = orientation[15] = 1.0;
}

// Works out the model-to-window mapping in the Xform layout from the window's size at the time of
// the call, so a resized window shows in the next answer.
void ViewState::ScreenTransform(HWND window, double st[16]) const {
    RECT r = {};
    GetWindowRect(window, &r);
    // Half the window's size, not its place on the screen: the resulting pixels count from the
    // window's top left corner. An 800 x 600 window gives (400, 300).
    const double centre[3] = {(r.right - r.left) * 0.5, (r.bottom - r.top) * 0.5, 0};
    memset(st, 0, 16 * sizeof(double));
    // Repacks the rotation from rows of four to rows of three.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) st[3 * i + j] = orientation[4 * i + j];
    // The matrix's own offset is in model units and is scaled first; the view's translation is
    // not. With no matrix offset, a translation of 0.5 at 100 pixels per unit in an 800 wide
    // window gives 0.5 * 100 + 400 = 450.
    for (int j = 0; j < 3; ++j) st[9 + j] = (orientation[12 + j] * scale + translation[j]) * pixelsPerUnit + centre[j];
    // A test can have the reported scale be zero, while rotation and translation stay as computed.
    st[12] = screenScaleZero ? 0.0 : scale * pixelsPerUnit;
}

// Where a model point appears in the window, for tests to compare with. With identity orientation,
// scale 2, 100 pixels per unit, no translation and an 800 x 600 window, the point (1,0,0) lands at
// 1 * 200 + 400 = 600 across and 300 down.
void ViewState::Pixel(HWND window, const double p[3], double out[3]) const {
    double st[16];
    ScreenTransform(window, st);
    // Puts the true scale back, because ScreenTransform may have answered zero for it; the pixel
    // must not depend on that switch.
    st[12] = scale * pixelsPerUnit;
    for (int j = 0; j < 3; ++j) out[j] = (p[0] * st[j] + p[1] * st[3 + j] + p[2] * st[6 + j]) * st[12] + st[9 + j];
}

comkit::ComPtr<SwObject> MakeView(const std::string& name, comhost::CallLog* log, std::shared_ptr<ViewState> s,
                                  HWND window) {
    auto view = comkit::Make<SwObject>(name, log);
    // Window handles carry only 32 significant bits, so they fit a long in a 64-bit process too.
    view->Add(SWVIEW_WINDOW, Kind::Call,
              [window](Invocation& c) { return Return(c, static_cast<long>(HandleToLong(window))); });
    view->Add(SWVIEW_GET_SCALE, Kind::Call, [s](Invocation& c) { return Return(c, s->scale); });
    view->Add(SWVIEW_SET_SCALE, Kind::Call, [s](Invocation& c) {
        comkit::Variant v(*c.args.at(0));
        // Converts first, so an integer scale is accepted as well; a value that cannot become a
        // double leaves the state unchanged.
        if (FAILED(v.ChangeType(VT_R8))) return E_INVALIDARG;
        s->scale = V_R8(&v.Raw());
        return S_OK;
    });
    view->Add(SWVIEW_GET_ORIENTATION, Kind::Call, [s](Invocation& c) {
        return s->failOrientation ? E_FAIL : ReturnDoubles(c, s->orientation, 16);
    });
    view->Add(SWVIEW_SET_ORIENTATION, Kind::Call, [s](Invocation& c) {
        const std::vector<double> m = DoublesArg(c, 0);
        // A wrong length is refused before anything is copied, so the old orientation stays whole.
        if (m.size() != 16) return E_INVALIDARG;
        memcpy(s->orientation, m.data(), sizeof s->orientation);
        return S_OK;
    });
    view->Add(SWVIEW_GET_TRANSLATION, Kind::Call, [s](Invocation& c) { return ReturnDoubles(c, s->translation, 3); });
    view->Add(SWVIEW_SET_TRANSLATION, Kind::Call, [s](Invocation& c) {
        const std::vector<double> t = DoublesArg(c, 0);
        if (t.size() != 3) return E_INVALIDARG;
        memcpy(s->translation, t.data(), sizeof s->translation);
        return S_OK;
    });
    view->Add(SWVIEW_SCREEN_TRANSFORM, Kind::Call, [s, window](Invocation& c) {
        if (s->failScreenTransform) return E_FAIL;
        double st[16];
        s->ScreenTransform(window, st);
        return ReturnDoubles(c, st, 16);
    });
    // Begin and end are only counted. Comparing the two counts shows whether the add-in closed
    // each change it opened.
    view->Add(SWVIEW_START_CHANGE, Kind::Call, [s](Invocation&) {
        ++s->changesBegun;
        return S_OK;
    });
    view->Add(SWVIEW_END_CHANGE, Kind::Call, [s](Invocation&) {
        ++s->changesEnded;
        return S_OK;
    });
    // Only flag number 2 can be set; any other number, or none, answers false.
    view->Add(SWVIEW_GET_FLAG, Kind::Call, [s](Invocation& c) { return Return(c, Number(c, 0) == 2 && s->flag2); });
    view->Add(SWVIEW_ROTATION_LOCKED, Kind::Call, [s](Invocation& c) { return Return(c, s->rotationLocked); });
    view->Add(SWVIEW_PAN_MODE, Kind::Call, [s](Invocation& c) { return Return(c, s->panMode); });
    return view;
}

// ---------------------------------------------------------------------------------
// Documents: selection, components, drag

FakeComponent::FakeComponent(std::string name, comhost::CallLog* log)
    : SwObject(std::move(name), log, {DIID_DSwComponent}), transform(Xform::Identity()) {
    // The handlers read the public fields at call time, so moving the component by a drag or
    // editing its fields in a test changes the next answer.
    Add(SWCOMP_TRANSFORM, Kind::Call, [this](Invocation& c) { return ReturnDoubles(c, transform.d, 16); });
    Add(SWCOMP_BOX, Kind::Call, [this](Invocation& c) { return ReturnDoubles(c, box); });
    Add(SWCOMP_SUB_OBJECT, Kind::Call, [this](Invocation& c) { return ReturnObject(c, subObject.Get()); });
    Add(SWCOMP_STATE, Kind::Call, [this](Invocation& c) { return Return(c, state); });
    Add(SWCOMP_IS_FIXED, Kind::Call, [this](Invocation& c) { return Return(c, fixed); });
    Add(SWCOMP_SET_HIGHLIGHT, Kind::Call, [](Invocation&) { return S_OK; });
}

comkit::ComPtr<FakeComponent> MakeComponent(const std::string& name, comhost::CallLog* log, const Xform& transform,
                                            std::vector<double> box) {
    auto c = comkit::Make<FakeComponent>(name, log);
    c->transform = transform;
    c->box = std::move(box);
    return c;
}

comkit::ComPtr<SwObject> MakeSelectionManager(const std::string& name, comhost::CallLog* log,
                                              std::shared_ptr<ModelState> m) {
    auto sel = comkit::Make<SwObject>(name, log, std::vector<IID>{DIID_DSwSelectionManager});
    // The item of a call's first argument, or null.
    auto item = [m](Invocation& c) -> Selected* {
        const long i = Number(c, 0);
        // Items count from 1. With two selected, 1 and 2 give selection[0] and selection[1], while
        // 0, 3 or a missing argument give null and so E_INVALIDARG. The pointer goes into the
        // vector and must not outlive the call, as a changed selection may move the items.
        return i >= 1 && i <= static_cast<long>(m->selection.size()) ? &m->selection[i - 1] : nullptr;
    };
    sel->Add(SWSEL_COUNT, Kind::Call, [m](Invocation& c) { return Return(c, static_cast<long>(m->selection.size())); });
    sel->Add(SWSEL_ITEM_VALID, Kind::Call, [item](Invocation& c) {
        Selected* s = item(c);
        return s ? Return(c, s->valid) : E_INVALIDARG;
    });
    sel->Add(SWSEL_ITEM_TYPE, Kind::Call, [item](Invocation& c) {
        Selected* s = item(c);
        return s ? Return(c, s->type) : E_INVALIDARG;
    });
    sel->Add(SWSEL_ITEM_OBJECT, Kind::Call, [item](Invocation& c) {
        Selected* s = item(c);
        return s ? ReturnObject(c, s->object.Get()) : E_INVALIDARG;
    });
    sel->Add(SWSEL_ITEM_COMPONENT, Kind::Call, [item](Invocation& c) {
        Selected* s = item(c);
        return s ? ReturnObject(c, s->component.Get()) : E_INVALIDARG;
    });
    sel->Add(SWSEL_ITEM_POINT, Kind::Call, [item](Invocation& c) {
        Selected* s = item(c);
        return s ? ReturnDoubles(c, s->point, 3) : E_INVALIDARG;
    });
    sel->Add(SWSEL_ITEM_POINT2, Kind::Call, [item](Invocation& c) {
        Selected* s = item(c);
        return s ? ReturnDoubles(c, s->point2, 3) : E_INVALIDARG;
    });
    sel->Add(SWSEL_HOLD_ITEM, Kind::Call, [](Invocation&) { return S_OK; });
    sel->Add(SWSEL_MARK_POINT, Kind::Call, [](Invocation&) { return S_OK; });
    return sel;
}

namespace {

// The operator itself holds nothing: the dragged components and the scripted answers live in the
// ModelState, so operators made for the same document share them.
comkit::ComPtr<SwObject> MakeDragOperator(const std::string& name, comhost::CallLog* log, std::shared_ptr<ModelState> m) {
    auto drag = comkit::Make<SwObject>(name, log, std::vector<IID>{DIID_DSwDragOperator});
    for (DISPID id : {SWDRAG_COLLISION_DETECTION, SWDRAG_COLLISION_SOUND, SWDRAG_SMART_MATES, SWDRAG_COLLISION_SET,
                      SWDRAG_CHECK_COLLISION_SET})
        drag->Add(id, Kind::Call, [](Invocation&) { return S_OK; });
    drag->Add(SWDRAG_ADD_COMPONENT, Kind::Call, [m](Invocation& c) {
        FakeComponent* comp = dynamic_cast<FakeComponent*>(comhost::FakeObject::Of(ObjectArg(c, 0)));
        // A component counts as dragged only when the scripted answer is true, and the list then
        // holds a reference to it until the drag ends.
        if (comp && m->addAnswer) m->dragged.push_back(comkit::ComPtr<FakeComponent>(comp));
        return Return(c, m->addAnswer);
    });
    drag->Add(SWDRAG_BEGIN, Kind::Call, [m](Invocation& c) { return Return(c, m->beginAnswer); });
    drag->Add(SWDRAG_DRAG, Kind::Call, [m](Invocation& c) {
        Xform delta;
        // Checked before an answer is taken from the queue, so a call with a bad argument uses
        // none up.
        if (!TransformOf(ObjectArg(c, 0), &delta)) return E_INVALIDARG;
        // Answers are used up one per drag, then it is true again. With false queued once, the
        // first drag answers false and the second true.
        bool answer = true;
        if (!m->dragAnswers.empty()) {
            answer = m->dragAnswers.front();
            m->dragAnswers.pop_front();
        }
        // The components move even when the answer is false. Each delta comes on top of the
        // earlier ones: two steps of +1 along x move a component by 2.
        for (auto& comp : m->dragged) comp->transform = comp->transform.Then(delta);
        return Return(c, answer);
    });
    drag->Add(SWDRAG_END, Kind::Call, [m](Invocation& c) {
        m->dragged.clear();
        return Return(c, true);
    });
    return drag;
}

}  // namespace

void AddModelMembers(comhost::FakeDispatch& doc, const std::string& name, comhost::CallLog* log,
                     std::shared_ptr<ModelState> m, comkit::ComPtr<SwObject> selection) {
    // The handler's copy of the pointer keeps the selection manager alive as long as the document
    // has this member.
    doc.Add(SWDOC_SELECTION_MANAGER, Kind::Call, [selection](Invocation& c) { return ReturnObject(c, selection.Get()); });
    doc.Add(SWDOC_GET_FLAG, Kind::Call, [m](Invocation& c) { return Return(c, Number(c, 0) == 2 && m->flag2); });
    doc.Add(SWDOC_GRAPHICS_REDRAW, Kind::Call, [](Invocation&) { return S_OK; });
    doc.Add(SWDOC_ROTATION_CENTRE, Kind::Call, [m](Invocation& c) {
        return m->failRotationCentre ? E_FAIL : ReturnDoubles(c, m->rotationCentre);
    });
    doc.Add(SWDOC_PART_BOX, Kind::Call, [m](Invocation& c) {
        if (m->failPartBox) return E_FAIL;
        // The status goes out through the second argument, only if that is a long by reference,
        // and is written even when the box is empty.
        if (c.args.size() >= 2 && V_VT(c.args[1]) == (VT_I4 | VT_BYREF)) *V_I4REF(c.args[1]) = m->partBoxStatus;
        return ReturnDoubles(c, m->partBox);
    });
    doc.Add(SWDOC_COMPONENTS, Kind::Call, [m](Invocation& c) {
        if (m->failComponents) return E_FAIL;
        // Without components the call succeeds but sets no result, so callers have to cope with an
        // answer that is no array.
        if (m->components.empty()) return S_OK;
        comkit::SafeArray array = comkit::SafeArray::Vector(VT_DISPATCH, static_cast<ULONG>(m->components.size()));
        for (size_t i = 0; i < m->components.size(); ++i)
            array.Put(static_cast<LONG>(i), static_cast<IDispatch*>(m->components[i].Get()));
        return Return(c, comkit::Variant::ArrayCopy(array.Get()));
    });
    doc.Add(SWDOC_DRAG_OPERATOR, Kind::Call, [m, name, log](Invocation& c) {
        // Answers a null object with S_OK rather than an error, and leaves the count alone.
        if (m->noDragOperator) return ReturnObject(c, nullptr);
        ++m->dragOperators;
        auto drag = MakeDragOperator("drag " + name, log, m);
        // The operator is new on every call and the local pointer goes at the end of it, so only
        // the reference in the caller's result keeps it alive.
        return ReturnObject(c, drag.Get());
    });
    doc.Add(SWDOC_UPDATE, Kind::Call, [](Invocation& c) { return Return(c, true); });
}

// ---------------------------------------------------------------------------------
// Geometry

comkit::ComPtr<SwObject> MakeSketchPoint(const std::string& name, comhost::CallLog* log, const double coords[3],
                                         const double sketch[12]) {
    // Copied into vectors because the handlers outlive the caller's arrays.
    std::vector<double> at(coords, coords + 3), transform;
    Points12(sketch, &transform);
    // The sketch is an object of its own, reached through the point. Its transform is the 12
    // numbers as given, and the coordinates are answered without that transform applied.
    auto sketchObject = comkit::Make<SwObject>(name + " sketch", log, std::vector<IID>{DIID_DSwSketch});
    sketchObject->Add(SWSKETCH_TRANSFORM, Kind::Call, [transform](Invocation& c) { return ReturnDoubles(c, transform); });
    auto point = comkit::Make<SwObject>(name, log, std::vector<IID>{DIID_DSwSketchPoint});
    point->Add(SWSKETCH_POINT_COORDS, Kind::Call, [at](Invocation& c) { return ReturnDoubles(c, at); });
    point->Add(SWSKETCH_GET_SKETCH, Kind::Call, [sketchObject](Invocation& c) { return ReturnObject(c, sketchObject.Get()); });
    return point;
}

comkit::ComPtr<SwObject> MakeSketchSegment(const std::string& name, comhost::CallLog* log, long kind,
                                           const double start[3], const double end[3], const double sketch[12]) {
    std::vector<double> from(start, start + 3), to(end, end + 3), transform;
    Points12(sketch, &transform);
    auto sketchObject = comkit::Make<SwObject>(name + " sketch", log, std::vector<IID>{DIID_DSwSketch});
    sketchObject->Add(SWSKETCH_TRANSFORM, Kind::Call, [transform](Invocation& c) { return ReturnDoubles(c, transform); });
    std::vector<IID> iids = {DIID_DSwSketchSegment};
    // Only kind 0 can also be queried as a sketch line; for the other kinds that query falls
    // through to the base class.
    if (kind == 0) iids.push_back(DIID_DSwSketchLine);
    auto segment = comkit::Make<SwObject>(name, log, iids);
    segment->Add(SWSKETCH_GET_SKETCH, Kind::Call, [sketchObject](Invocation& c) { return ReturnObject(c, sketchObject.Get()); });
    segment->Add(SWSKETCH_SEGMENT_TYPE, Kind::Call, [kind](Invocation& c) { return Return(c, kind); });
    segment->Add(SWSKETCH_START_POINT, Kind::Call, [from](Invocation& c) { return ReturnDoubles(c, from); });
    segment->Add(SWSKETCH_END_POINT, Kind::Call, [to](Invocation& c) { return ReturnDoubles(c, to); });
    return segment;
}

// The curve and the vertices are made once and held by the edge's handlers, so repeated calls
// answer the same objects. A null start makes an edge whose start vertex is a null object.
comkit::ComPtr<SwObject> MakeEdge(const std::string& name, comhost::CallLog* log, long curveKind, const double* start,
                                  const double end[3]) {
    auto curve = comkit::Make<SwObject>(name + " curve", log, std::vector<IID>{DIID_DSwCurve});
    curve->Add(SWCURVE_IDENTITY, Kind::Call, [curveKind](Invocation& c) { return Return(c, curveKind); });
    // Captures by reference, which is fine because it runs only within this function; the handler
    // it registers takes its own copy of the point.
    auto vertex = [&](const char* which, const double* p) {
        comkit::ComPtr<SwObject> v;
        if (!p) return v;
        std::vector<double> at(p, p + 3);
        v = comkit::Make<SwObject>(name + " " + which, log, std::vector<IID>{DIID_DSwVertex});
        v->Add(SWVERTEX_POINT, Kind::Call, [at](Invocation& c) { return ReturnDoubles(c, at); });
        return v;
    };
    comkit::ComPtr<SwObject> first = vertex("start", start), last = vertex("end", end);
    auto edge = comkit::Make<SwObject>(name, log, std::vector<IID>{DIID_DSwEdge});
    edge->Add(SWEDGE_CURVE, Kind::Call, [curve](Invocation& c) { return ReturnObject(c, curve.Get()); });
    edge->Add(SWEDGE_START_VERTEX, Kind::Call, [first](Invocation& c) { return ReturnObject(c, first.Get()); });
    edge->Add(SWEDGE_END_VERTEX, Kind::Call, [last](Invocation& c) { return ReturnObject(c, last.Get()); });
    return edge;
}

comkit::ComPtr<SwObject> MakeReferenceAxis(const std::string& name, comhost::CallLog* log, const double p1[3],
                                           const double p2[3]) {
    // Both end points go into one array of six, p1 first: (0,0,0) and (0,0,1) answer 0, 0, 0, 0,
    // 0, 1.
    std::vector<double> ends(p1, p1 + 3);
    ends.insert(ends.end(), p2, p2 + 3);
    auto axis = comkit::Make<SwObject>(name + " axis", log, std::vector<IID>{DIID_DSwRefAxis});
    axis->Add(SWREFAXIS_PARAMS, Kind::Call, [ends](Invocation& c) { return ReturnDoubles(c, ends); });
    // What the caller gets is the feature; the axis is reached through its specific object and
    // lives as long as the feature's handler.
    auto feature = comkit::Make<SwObject>(name, log, std::vector<IID>{DIID_DSwFeature});
    feature->Add(SWFEATURE_SPECIFIC, Kind::Call, [axis](Invocation& c) { return ReturnObject(c, axis.Get()); });
    return feature;
}

comkit::ComPtr<SwObject> MakeDrawingView(const std::string& name, comhost::CallLog* log,
                                         std::shared_ptr<DrawingViewState> s) {
    auto view = comkit::Make<SwObject>(name, log, std::vector<IID>{DIID_DSwDrawingView});
    view->Add(SWDVIEW_GET_XYZ, Kind::Call, [s](Invocation& c) { return ReturnDoubles(c, s->position, 3); });
    view->Add(SWDVIEW_GET_XY, Kind::Call, [s](Invocation& c) { return ReturnDoubles(c, s->position, 2); });
    view->Add(SWDVIEW_SET_XYZ, Kind::Call, [s](Invocation& c) {
        const std::vector<double> p = DoublesArg(c, 0);
        if (p.size() != 3) return E_INVALIDARG;
        // Every accepted position is recorded in order, and the entry's length tells which setter
        // was used. Refused ones are not recorded.
        s->sets.push_back(p);
        memcpy(s->position, p.data(), 3 * sizeof(double));
        return Return(c, true);
    });
    view->Add(SWDVIEW_SET_XY, Kind::Call, [s](Invocation& c) {
        const std::vector<double> p = DoublesArg(c, 0);
        if (p.size() != 2) return E_INVALIDARG;
        s->sets.push_back(p);
        // Leaves the third coordinate alone: setting (5,6) on a view at (1,2,3) gives (5,6,3).
        memcpy(s->position, p.data(), 2 * sizeof(double));
        return Return(c, true);
    });
    return view;
}

}  // namespace fakesw
