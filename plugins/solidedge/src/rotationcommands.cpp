// The rotation point and rotation axis picks, and the add-in commands that start them.
#include "rotationcommands.h"
#include <stdio.h>
#include "comkit/dispatch.h"
#include "comkit/safearray.h"
#include "dispatchtype.h"
#include "geometry.h"
#include "hostobjects.h"
#include "placements.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"
#include "sehostcommand.h"
#include "vlnobj.h"

// Keeps the first vertex of an axis pick between the two clicks; plane and edge picks use it as
// their first point too. It is shared by all axis commands and survives them, so its content
// counts as a first vertex only while the running command's firstPoint_ is set.
double AxisFirstPoint[3] = {0, 0, 0};

// The element under the click, references crossed: its kind and the combined matrix of
// the references crossed on the way.
struct PickedElement {
    comkit::ComPtr<IDispatch> element;
    int type = 0;
    bool crossed = false;
    // The identity until a reference is crossed; Through then leaves the point as it was read.
    double placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // A point of the element in the frame of the picked (outermost) object.
    void Through(double p[3]) const {
        if (crossed) TransformPoint(placement, p);
    }
};

namespace {

const int kPickBeep = 50;
// The locate kinds a pick adds, in this order, when it is activated. kVertexLocate replaces the
// axis pick's set once the first vertex is taken.
const LONG kAxisLocate[] = {14, 30, 33, 13};
const LONG kPointLocate[] = {32, 31, 33, 14, 30, 13};
const LONG kVertexLocate[] = {33, 13};
const int kMouseMode = 2;

const wchar_t kAssemblyPrompt[] = L"Please select a Reference Plane or an Activated Part";

// As a rotation axis, the zero vector means that no axis is active.
const double kZero[3] = {0, 0, 0};

// Compares exactly, without a tolerance. That suffices for its use here: a cleared axis or a point
// put back to the origin is a plain copy of the value it is compared with.
bool Same(const double a[3], const double b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
void Copy(const double from[3], double to[3]) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}
// Where the point goes back to: the origin of the part edited in place, or (0, 0, 0).
const double* Origin(const CDataSE& record) { return record.InPlace ? &record.Placement[12] : kZero; }

// The host method filling arrays of three doubles passed by reference (one per point).
void ReadPoints(IDispatch* element, DISPID method, double* first, double* second = nullptr) {
    comkit::SafeArray a = comkit::SafeArray::Vector(VT_R8, 3), b = comkit::SafeArray::Vector(VT_R8, 3);
    if (!a || !b) throw comkit::ComError(E_OUTOFMEMORY);
    if (second)
        comkit::DispOrThrow(element).Call(method, {comkit::Variant::ArrayRef(a.Ref(), VT_R8), comkit::Variant::ArrayRef(b.Ref(), VT_R8)});
    else
        comkit::DispOrThrow(element).Call(method, {comkit::Variant::ArrayRef(a.Ref(), VT_R8)});
    // The host has filled the arrays by now; the doubles are copied out one by one, and a failing
    // read throws.
    for (LONG i = 0; i < 3; ++i) {
        comkit::ThrowIfFailed(a.Get(i, &first[i]));
        if (second) comkit::ThrowIfFailed(b.Get(i, &second[i]));
    }
}

// The references crossed down to the element they refer to (none when one refers to
// nothing), each one's matrix applied after those below it.
PickedElement Resolve(IDispatch* graphic) {
    PickedElement pick;
    pick.element = graphic;
    GetDispatchType(graphic, &pick.type);
    // Each round goes one reference down. It ends at the first object that is no reference, or
    // with a null element when a reference leads nowhere, which OnMouseEvent treats as a miss.
    while (pick.element && pick.type == sehost::kTypeReference) {
        comkit::SafeArray array = comkit::SafeArray::Vector(VT_R8, 16);
        if (!array) throw comkit::ComError(E_OUTOFMEMORY);
        comkit::DispOrThrow(pick.element.Get()).Call(sehost::reference::kMatrix, {comkit::Variant::ArrayRef(array.Ref(), VT_R8)});
        double matrix[16] = {};
        ReadPlacementArray(array.Get(), matrix);
        // The placement is both an operand and the result, so Mat4Mul has to cope with the two
        // being the same array.
        Mat4Mul(pick.placement, matrix, pick.placement);
        pick.crossed = true;
        pick.element = ObjectOrNull(pick.element.Get(), sehost::reference::kElement);
        GetDispatchType(pick.element.Get(), &pick.type);
    }
    return pick;
}

// Creates and starts the pick command made with the creator's reference, which then
// belongs to the running host command (its termination releases it) or, when the command
// does not start, is released here.
HRESULT StartPick(CSECommand* made) {
    const comkit::ComPtr<CSECommand> command(made);   // alive for this call
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = command->Create(kMouseMode);
        // A failed start is thrown, so the handler below gives back the creator's reference. The
        // release after the block is reached by a failed Create alone, and the reference is never
        // given back twice.
        if (SUCCEEDED(hr)) comkit::ThrowIfFailed(sehost::StartCommand(command->HostCommand()));
    } catch (...) {
        command->ReleaseCreatorReference();
        throw;
    }
    if (FAILED(hr)) command->ReleaseCreatorReference();
    return hr;
}

}  // namespace

// ---------------------------------------------------------------------------------
// The add-in commands

HRESULT PickRotationPoint(CSEApp& app) {
    CDataSE& record = app.records.Current();
    // With no axis active, the command puts the point back to the origin before the new pick
    // starts, and reports it only when the point really moves. With an active axis both stay as
    // they are until something is picked.
    if (Same(record.RotationAxis, kZero)) {
        if (!Same(record.RotationPoint, Origin(record))) {
            Copy(Origin(record), record.RotationPoint);
            ShowStatus(HostApplication(), record.InPlace ? L"Rotation Point is the origin (in-place)." : L"Rotation Point is the origin.");
        }
    }
    return StartPick(new CRotationPointCommand(&app));
}

HRESULT PickRotationAxis(CSEApp& app) {
    CDataSE& record = app.records.Current();
    // An active axis is switched off at once and the centre goes back to the origin. The new pick
    // starts in either case, so ending it without a selection leaves no axis.
    if (!Same(record.RotationAxis, kZero)) {
        Copy(kZero, record.RotationAxis);
        Copy(Origin(record), record.RotationPoint);
        ShowStatus(HostApplication(), record.InPlace ? L"Rotation Axis deactivated. Rotation Center is the origin (in-place)."
                                                     : L"Rotation Axis deactivated. Rotation Center is the origin.");
    }
    return StartPick(new CRotationAxisCommand(&app));
}

// ---------------------------------------------------------------------------------
// What both picks share

std::wstring CPickCommand::Prompt(LONG documentType, const wchar_t* end) const {
    // In an assembly both picks show the same prompt in place of their own. The ending tells the
    // occasions apart: "..." on activation, "." after a miss.
    return std::wstring(documentType == sehost::kAssembly ? kAssemblyPrompt : prompt_) + end;
}

HRESULT CPickCommand::OnActivate() {
    IUnknown* mouse = Mouse();
    // Without a mouse object there is nothing to set up, and the activation still counts as
    // successful.
    if (!mouse) return S_OK;
    const struct {
        unsigned slot;
        LONG value;
    } setup[] = {{sehost::kSlotMouseSetup1, 0}, {sehost::kSlotMouseSetup2, 1}, {sehost::kSlotMouseSetup3, -1}, {sehost::kSlotMouseSetup4, 2}};
    for (const auto& s : setup) sehost::MouseValue(mouse, s.slot, s.value);
    // A locate kind that cannot be added stops the activation with an exception, unlike the mouse
    // values above, whose results are not looked at.
    for (size_t i = 0; i < locateCount_; ++i) comkit::ThrowIfFailed(sehost::AddLocate(mouse, locate_[i]));
    Status(Prompt(comkit::DispOrThrow(HostApplication()).GetLong(sehost::app::kActiveDocumentType), L"..."));
    return S_OK;
}

HRESULT CPickCommand::OnMouseEvent(short button, short, double, double, double, IDispatch*, LONG, IDispatch* graphic) {
    if (!HostApplication()) return S_FALSE;
    // Tested before the graphic, so that a reset also works over empty space.
    if (button == 2) return Reset();
    if (!graphic) return Missed();
    PickedElement pick = Resolve(graphic);
    if (!pick.element) return Missed();
    return Picked(pick);
}

// The host command is not ended here, so the user can click again; a selection of the wrong kind,
// in contrast, ends the pick.
HRESULT CPickCommand::Missed() {
    Status(Prompt(Owner()->seDocumentType, L"."));
    BeepRequest();
    return S_FALSE;
}

void CPickCommand::BeepRequest() {
    // Without a link to the driver there is no beep, and the pick goes on.
    if (CVlnObj* link = Owner()->DriverLink()) link->Beep(kPickBeep);
}

bool CPickCommand::Located(double p[3]) {
    LONG flag = 0;
    double x = 0, y = 0, z = 0;
    comkit::ThrowIfFailed(sehost::LocatedPoint(Mouse(), &flag, &x, &y, &z));
    // When the host reports no located point, p keeps its content and the callers treat the click
    // as a miss.
    if (!flag) return false;
    p[0] = x, p[1] = y, p[2] = z;
    return true;
}

void CPickCommand::Status(const std::wstring& text) { ShowStatus(HostApplication(), text.c_str()); }

// The flag is a pointer to a member, so each pick clears its own "set" mark while the rest is
// shared. The axis is zeroed for both picks, because a point at the origin and an active axis
// would contradict the message shown.
void CPickCommand::ResetToOrigin(int CDataSE::*flag, const wchar_t* text, const wchar_t* inPlaceText) {
    CDataSE& record = Owner()->records.Current();
    EndHostCommand();
    Copy(kZero, record.RotationAxis);
    Copy(Origin(record), record.RotationPoint);
    record.*flag = 0;
    Status(record.InPlace ? inPlaceText : text);
}

// ---------------------------------------------------------------------------------
// The rotation point

CRotationPointCommand::CRotationPointCommand(CSEApp* owner)
    : CPickCommand(owner, L"Please select a Reference Plane, Face, Edge, Vertex or Point", kPointLocate,
                   sizeof kPointLocate / sizeof kPointLocate[0]) {}

HRESULT CRotationPointCommand::Reset() {
    ResetToOrigin(&CDataSE::RotationPointSet, L"Rotation Point is the origin.", L"Rotation Point is the origin (in-place).");
    return S_OK;
}

HRESULT CRotationPointCommand::Picked(const PickedElement& pick) {
    CDataSE& record = Owner()->records.Current();
    IDispatch* element = pick.element.Get();
    double point[3] = {0, 0, 0};
    const wchar_t* text = nullptr;
    bool valid = true;
    // Planes and occurrences have a point of their own, which is read from the object. Faces,
    // edges and vertices use the spot the host located under the cursor.
    switch (pick.type) {
    case sehost::kTypeAssemblyReferencePlane:
        ReadPoints(element, sehost::assemblyplane::kRootPoint, point);
        text = L"Assembly Reference Plane selected. New Rotation Point is: ";
        break;
    case sehost::kTypeReferencePlane:
        ReadPoints(element, sehost::referenceplane::kRootPoint, point);
        text = L"Reference Plane selected. New Rotation Point is: ";
        break;
    case sehost::kTypePartOccurrence:
        // The occurrence returns its origin through three separate doubles, not through an array
        // as the planes do, so ReadPoints does not fit.
        comkit::DispOrThrow(element).Call(sehost::occurrence::kOrigin, {comkit::Variant::Ref(&point[0]),
                                                                       comkit::Variant::Ref(&point[1]),
                                                                       comkit::Variant::Ref(&point[2])});
        text = L"Part selected. New Rotation point is: ";
        break;
    case sehost::kTypeFace:
    case sehost::kTypeEdge:
    case sehost::kTypeVertex:
        // Returning through Missed leaves the record as it was and the command running.
        if (!Located(point)) return Missed();
        text = pick.type == sehost::kTypeFace   ? L"Face selected. New Rotation Point is: "
               : pick.type == sehost::kTypeEdge ? L"Edge selected. New Rotation Point is: "
                                                : L"Vertex or Point selected. New Rotation Point is: ";
        break;
    default:
        text = L"Selection is invalid. Rotation Point is unchanged: ";
        valid = false;
        BeepRequest();
        break;
    }
    if (valid) {
        // The order matters: the point is first brought out of the crossed references into the
        // frame of the picked object, and that is the point ApplyPickTransform works on.
        pick.Through(point);
        Owner()->ApplyPickTransform(point);
        Copy(point, record.RotationPoint);
        // A picked point replaces an active axis; the zero vector switches it off.
        Copy(kZero, record.RotationAxis);
    }
    // Formatted from the record and not from the local point, so that after an invalid selection
    // the message shows the point still in force.
    const std::wstring shown = text + PointText(record.RotationPoint);
    record.RotationPointSet = 1;
    record.RotationAxisSet = 0;
    EndHostCommand();
    Status(shown);
    return S_OK;
}

// In the listed document types the host formats each coordinate in the document's units. In other
// types, or when no units object is found, the text falls back to metres: (0.1, 0, 0.025) gives
// "(0.100000 m, 0.000000 m, 0.025000 m)".
std::wstring CRotationPointCommand::PointText(const double p[3]) {
    const int type = Owner()->seDocumentType;
    if (type == sehost::kPart || type == sehost::kDraft || type == sehost::kAssembly || type == sehost::kSheetMetal ||
        type == sehost::kWeldment) {
        comkit::ComPtr<IDispatch> document = ObjectOrNull(HostApplication(), sehost::app::kActiveDocument);
        if (comkit::ComPtr<IDispatch> units = ObjectOrNull(document.Get(), sehost::document::kUnits)) {
            std::wstring text = L"(";
            for (int i = 0; i < 3; ++i) {
                comkit::Variant length = comkit::DispOrThrow(units.Get()).Call(
                    sehost::units::kFormat, {comkit::Variant(sehost::units::kLength), comkit::Variant(p[i]), comkit::Variant::Omitted()});
                std::wstring coordinate;
                // The host's answer is turned into a string first, whatever type it came in.
                comkit::ThrowIfFailed(length.ChangeType(VT_BSTR));
                comkit::ThrowIfFailed(length.ToString(&coordinate));
                text += (i ? L", " : L"") + coordinate;
            }
            return text + L")";
        }
    }
    wchar_t text[128];
    // _snwprintf writes no terminating null when the text fills the space, hence the count of 127
    // and the null set by hand. The closing bracket is added afterwards, so a cut text has it too.
    _snwprintf(text, sizeof text / sizeof text[0] - 1, L"(%0.6f m, %0.6f m, %0.6f m", p[0], p[1], p[2]);
    text[sizeof text / sizeof text[0] - 1] = 0;
    return std::wstring(text) + L")";
}

// ---------------------------------------------------------------------------------
// The rotation axis

CRotationAxisCommand::CRotationAxisCommand(CSEApp* owner)
    : CPickCommand(owner, L"Please select a Reference Plane, Linear segment or a first Vertix/Point", kAxisLocate,
                   sizeof kAxisLocate / sizeof kAxisLocate[0]) {}

HRESULT CRotationAxisCommand::Reset() {
    ResetToOrigin(&CDataSE::RotationAxisSet, L"Rotation Axis deactivated. Rotation Center is the origin.",
                  L"Rotation Axis deactivated. Rotation Center is the origin (in-place).");
    return S_OK;
}

// Each kind of selection is reduced to two points. The first becomes the rotation point, and the
// normalized difference becomes the axis: if the transforms leave them unchanged, (1, 0, 0) and
// (1, 0, 2) give the point (1, 0, 0), the difference (0, 0, 2) and the axis (0, 0, 1).
HRESULT CRotationAxisCommand::Picked(const PickedElement& pick) {
    IDispatch* element = pick.element.Get();
    double second[3] = {0, 0, 0};
    const wchar_t* text = nullptr;
    switch (pick.type) {
    case sehost::kTypeAssemblyReferencePlane:
    case sehost::kTypeReferencePlane: {
        const bool assembly = pick.type == sehost::kTypeAssemblyReferencePlane;
        ReadPoints(element, assembly ? sehost::assemblyplane::kRootPoint : sehost::referenceplane::kRootPoint, AxisFirstPoint);
        ReadPoints(element, assembly ? sehost::assemblyplane::kNormal : sehost::referenceplane::kNormal, second);
        // Turns the normal into a second point: root (0, 0, 5) and normal (0, 0, 1) give (0, 0,
        // 6). Both can then go through the same transforms as points, and the later subtraction
        // cancels any translation.
        Vec3Add(AxisFirstPoint, second, second);
        text = assembly ? L"Assembly Reference Plane selected." : L"Reference Plane selected.";
        break;
    }
    case sehost::kTypeEdge: {
        double located[3];
        // The located point is only a test that the click hit something; the axis runs through the
        // edge's end points.
        if (!Located(located)) return Missed();
        ReadPoints(element, sehost::edge::kEndPoints, AxisFirstPoint, second);
        text = L"Linear segment selected.";
        break;
    }
    case sehost::kTypeVertex:
        if (!Located(second)) return Missed();
        // The first vertex is stored with its own references already applied, because the second
        // one may be picked under different references and pick is gone by then.
        if (!firstPoint_) {
            Copy(second, AxisFirstPoint);
            pick.Through(AxisFirstPoint);
            firstPoint_ = 1;
            // From here on the host offers vertices and points for the second click. The command
            // stays active, and the record is not touched until that click.
            comkit::ThrowIfFailed(sehost::ClearLocate(Mouse()));
            for (LONG kind : kVertexLocate) comkit::ThrowIfFailed(sehost::AddLocate(Mouse(), kind));
            Status(L"First point selected. Please select second Vertix/Point...");
            return S_OK;
        }
        pick.Through(second);
        text = L"Second point selected.";
        break;
    default:
        // An invalid selection ends the command before the record is reached, so the axis and the
        // point in force both stay.
        BeepRequest();
        EndHostCommand();
        Status(L"Selection is invalid. Rotation Axis is unchanged.");
        return E_NOTIMPL;
    }
    // The vertices went through their own references above; doing it again would apply the matrix
    // twice.
    if (pick.type != sehost::kTypeVertex) {
        pick.Through(AxisFirstPoint);
        pick.Through(second);
    }
    // The first vertex was stored without this transform, so both points get it exactly once,
    // whichever way they were picked.
    Owner()->ApplyPickTransform(AxisFirstPoint);
    Owner()->ApplyPickTransform(second);
    CDataSE& record = Owner()->records.Current();
    Copy(AxisFirstPoint, record.RotationPoint);
    Vec3Sub(second, AxisFirstPoint, record.RotationAxis);
    Vec3Normalize(record.RotationAxis);
    // The two marks exclude each other: a picked axis takes over from a picked point, just as the
    // point pick clears the axis mark.
    record.RotationPointSet = 0;
    record.RotationAxisSet = 1;
    EndHostCommand();
    Status(text);
    return S_OK;
}
