// Part moving: the selected occurrence of an assembly follows the device in the view's
// axes, with the host's interference check.
#include <windows.h>
#include <strsafe.h>
#include <string>
#include "comkit/dispatch.h"
#include "comkit/safearray.h"
#include "geometry.h"
#include "hostobjects.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"
#include "vlnobj.h"

namespace {

const wchar_t kOnlyOne[] = L"Please select only one item.";
const wchar_t kGrounded[] = L"Part is grounded. Sub-part movement not allowed.";
const wchar_t kNoCollision[] = L"No collision.";
const wchar_t kCollidingOne[] = L"Colliding with 1 part: ";
const wchar_t kCollidingMany[] = L"Colliding with %d parts: ";
const int kBeep = 70;
const LONG kCheckAll = 3;        // against every other part
const LONG kCheckGiven = 1;      // against the parts given
const LONG kFree = 1;            // the status of no interference
const int kTries = 5;

struct Placement {
    double rotation[9];
    double translation[3];
};

// Success codes such as S_FALSE pass; a failure leaves the running operation at once as an
// exception.
void Check(HRESULT hr) {
    if (FAILED(hr)) throw comkit::ComError(hr);
}

Placement SafeArrayToPlacement(const comkit::SafeArray& a) {
    Placement p;
    // The array is a 4x4 matrix by rows, so row 1, column 2 is element 6 and goes to rotation[5].
    // Elements 3, 7, 11 and 15 are not read; PlacementToSafeArray writes them as 0, 0, 0 and 1.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) Check(a.Get(4 * row + col, &p.rotation[3 * row + col]));
    for (int i = 0; i < 3; ++i) Check(a.Get(12 + i, &p.translation[i]));
    return p;
}

void PlacementToSafeArray(const Placement& p, comkit::SafeArray& a) {
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) Check(a.Put(4 * row + col, p.rotation[3 * row + col]));
        Check(a.Put(4 * row + 3, 0.0));
    }
    for (int i = 0; i < 3; ++i) Check(a.Put(12 + i, p.translation[i]));
    Check(a.Put(15, 1.0));
}

comkit::SafeArray NewPlacementArray() {
    comkit::SafeArray a = comkit::SafeArray::Vector(VT_R8, 16);
    if (!a) throw comkit::ComError(E_OUTOFMEMORY);
    return a;
}

void WritePlacement(IDispatch* occurrence, comkit::SafeArray& a) {
    comkit::DispOrThrow(occurrence).Call(sehost::occurrence::kSetPlacement,
                                         {comkit::Variant::ArrayRef(a.Ref(), VT_R8), comkit::Variant(true)});
}

// The start placement turned by f times the rotation vector (about the part's own
// origin, in world axes) and moved by f times the translation.
Placement Scaled(const Placement& start, const double w[3], const double t[3], double f) {
    Placement p;
    double turn[9];
    Mat3FromEuler(turn, f * w[0], f * w[1], f * w[2]);
    // Points are row vectors here, so the turn on the right acts after the part's own rotation, in
    // world axes. The translation is not turned, which keeps the part's origin as the pivot. With
    // f = 0.5, a vector of 0.2 radians turns by 0.1 and a move of 10 becomes 5.
    Mat3Mul(p.rotation, start.rotation, turn);
    for (int i = 0; i < 3; ++i) p.translation[i] = start.translation[i] + f * t[i];
    return p;
}

// Whether the held occurrence is held to the ground by one of its members.
bool Grounded(IDispatch* occurrence) {
    comkit::DispOrThrow held(occurrence);
    if (held.GetLong(sehost::occurrence::kKind) != 2) return false;
    comkit::ComPtr<IDispatch> members = held.GetDispatch(sehost::occurrence::kMembers);
    const LONG n = comkit::DispOrThrow(members.Get()).GetLong(sehost::collection::kCount);
    for (LONG i = 1; i <= n; ++i) {
        comkit::ComPtr<IDispatch> member = ItemOrThrow(members.Get(), i);
        if (!HasType(member.Get(), sehost::kTypeGroundMember)) continue;
        bool free = true;
        // A member whose state cannot be read counts as free, so a failed read does not block the
        // motion.
        if (FAILED(comkit::Disp(member.Get()).GetBool(sehost::occurrence::kMemberFree, &free))) free = true;
        if (!free) return true;
    }
    return false;
}

// The host's interference check of the one-element array of the held occurrence.
class InterferenceCheck {
public:
    InterferenceCheck(IDispatch* document, IDispatch* occurrence) : document_(document) {
        held_ = comkit::SafeArray::Vector(VT_DISPATCH, 1);
        comkit::SafeArray found = comkit::SafeArray::Vector(VT_DISPATCH, 1);
        if (!held_ || !found) throw comkit::ComError(E_OUTOFMEMORY);
        Check(held_.Put(0, occurrence));
        V_VT(colliders_.Get()) = VT_ARRAY | VT_DISPATCH;
        // Detach hands the array over to the variant, which owns it from here on. The host gets
        // the variant by reference and may fill or replace the array.
        V_ARRAY(colliders_.Get()) = found.Detach();
        count_ = comkit::Variant(0L);
    }

    // Against every other part; the colliders and their count come back.
    HRESULT All() {
        using comkit::Variant;
        // The host tells its parameters apart by position, so unused ones are passed as omitted
        // instead of being left out. Both checks pass fifteen arguments.
        const Variant o = Variant::Omitted();
        return comkit::Disp(document_).Call(
            sehost::document::kCheckInterference,
            {Variant(1), Variant::ArrayRef(held_.Ref(), VT_DISPATCH), Variant::Ref(&status_), Variant(kCheckAll), o, o,
             Variant(short(0)), o, o, Variant::Ref(count_.Get()), o, Variant::Ref(colliders_.Get()), o, o, o});
    }
    // Against the colliders of All only.
    HRESULT Given() {
        using comkit::Variant;
        // Relies on the results of an earlier All and on Text, which sets colliders; before Text
        // has run, the count passed here would be 0.
        const Variant o = Variant::Omitted();
        return comkit::Disp(document_).Call(
            sehost::document::kCheckInterference,
            {Variant(1), Variant::ArrayRef(held_.Ref(), VT_DISPATCH), Variant::Ref(&status_), Variant(kCheckGiven),
             Variant(static_cast<long>(colliders)), colliders_, Variant(short(0)), o, o, o, o, o, o, o, o});
    }
    // Speaks for the latest check. The status starts at 0, so it is not free before the first one.
    bool Free() const { return status_ == kFree; }

    // The text naming the colliders; sets colliders.
    std::wstring Text() {
        // The host may return the count in another numeric type, so a copy is converted to a
        // 32-bit integer before it is read.
        comkit::Variant n = count_;
        Check(n.ChangeType(VT_I4));
        colliders = V_I4(n.Get());
        wchar_t head[64] = {};
        if (colliders == 1) StringCchCopyW(head, 64, kCollidingOne);
        else StringCchPrintfW(head, 64, kCollidingMany, static_cast<int>(colliders));
        std::wstring text = head;
        for (LONG i = 0; i < colliders; ++i) {
            comkit::ComPtr<IDispatch> part = Element(i);
            if (HasType(part.Get(), sehost::kTypePartOccurrence))
                text += comkit::DispOrThrow(part.Get()).GetString(sehost::occurrence::kName);
            if (i != colliders - 1) text += L", ";
        }
        return text;
    }

    LONG colliders = 0;

private:
    comkit::ComPtr<IDispatch> Element(LONG i) {
        const VARIANT& v = colliders_.Raw();
        // The host may have written to this variant, so its type is checked before the array is
        // used. The lower bound is read as well, since an array from the host need not start at 0.
        if (V_VT(&v) != (VT_ARRAY | VT_DISPATCH) || !V_ARRAY(&v)) throw comkit::ComError(DISP_E_TYPEMISMATCH);
        LONG lower = 0;
        Check(SafeArrayGetLBound(V_ARRAY(&v), 1, &lower));
        LONG index = lower + i;
        IDispatch* element = nullptr;
        Check(SafeArrayGetElement(V_ARRAY(&v), &index, &element));
        // SafeArrayGetElement has already added a reference for the caller; Adopt takes that one
        // over without adding another.
        return comkit::ComPtr<IDispatch>::Adopt(element);
    }

    // Not counted: the caller must keep the document alive as long as the check, as MovePart does
    // with its own pointer.
    IDispatch* document_;
    comkit::SafeArray held_;
    comkit::Variant colliders_;
    comkit::Variant count_;
    LONG status_ = 0;
};

}  // namespace

// Returns 0 when there is no document, selection or part to move, which lets ChangeView turn the
// view instead; otherwise 1, also when the part is refused. Between samples the part is remembered
// only by HeldOccurrenceId: the first sample takes it out of the selection, later ones find it by
// the id, and a zero motion selects it again. The caller's motion[2] is cleared on the way.
int CSEApp::MovePart(IDispatch* application, double motion[6], const double frame[9]) {
    comkit::ComPtr<IDispatch> document = ObjectOrNull(application, sehost::app::kActiveDocument);
    comkit::ComPtr<IDispatch> selection = ObjectOrNull(application, sehost::app::kSelectSet);
    if (!document || !selection) return 0;
    comkit::DispOrThrow selected(selection.Get());
    const LONG count = selected.GetLong(sehost::collection::kCount);

    comkit::ComPtr<IDispatch> held;
    if (HeldOccurrenceId) {
        comkit::ComPtr<IDispatch> occurrences = ObjectOrNull(document.Get(), sehost::document::kOccurrences);
        if (occurrences) held = ItemOrNull(occurrences.Get(), HeldOccurrenceId);
    }
    bool zero = true;
    for (int i = 0; i < 6; ++i) zero = zero && motion[i] == 0.0;
    if (zero) {
        if (held) selected.Call(sehost::selectset::kAdd, {comkit::Variant(held.Get())});
        HeldOccurrenceId = 0;
        return 1;
    }

    if (!held) {
        HeldOccurrenceId = 0;
        if (count == 0) return 0;
        for (LONG i = 1; i <= count; ++i) {
            comkit::ComPtr<IDispatch> item = ItemOrThrow(selection.Get(), i);
            if (!HasType(item.Get(), sehost::kTypePartOccurrence) && !HasType(item.Get(), sehost::kTypeSubOccurrence))
                continue;
            // A second part ends the search before anything is changed: the selection stays and no
            // id is stored. The result 1 keeps the view still too.
            if (held) {
                ShowStatus(application, kOnlyOne);
                if (link_) link_->Beep(kBeep);
                return 1;
            }
            held = item;
        }
        if (!held) return 0;
        // Comes after the loop, which still needs the selection's items by index. The part itself
        // stays alive through held.
        selected.Call(sehost::selectset::kRemoveAll);
        LONG id = 0;
        if (FAILED(comkit::Disp(held.Get()).GetLong(sehost::occurrence::kId, &id))) id = 0;
        HeldOccurrenceId = id;
    }

    if (Grounded(held.Get())) {
        ShowStatus(application, kGrounded);
        return 1;
    }

    // Parts move parallel to the screen only.
    motion[2] = 0;
    double t[3], w[3];
    // The rows of frame are the view's right, up and backward directions, so its transpose turns
    // view components into world axes: a motion of (1, 0, 0) becomes the first row. The depth
    // component has to be cleared before this.
    Mat3TMulVec(t, frame, motion);
    Mat3TMulVec(w, frame, motion + 3);

    comkit::SafeArray before = NewPlacementArray();
    comkit::DispOrThrow(held.Get()).Call(sehost::occurrence::kGetPlacement, {comkit::Variant::ArrayRef(before.Ref(), VT_R8)});
    const Placement start = SafeArrayToPlacement(before);
    comkit::SafeArray after = NewPlacementArray();
    // The part is moved first and checked afterwards, because the check is made on the occurrence
    // where it stands. The array before stays unchanged for putting it back.
    PlacementToSafeArray(Scaled(start, w, t, 1.0), after);
    WritePlacement(held.Get(), after);
    if (!options.CheckCollision) return 1;

    InterferenceCheck check(document.Get(), held.Get());
    const HRESULT hr = check.All();
    if (FAILED(hr)) throw comkit::ComError(hr);
    // A success code other than S_OK is no usable answer: the move stands, without a message.
    if (hr != S_OK) return 1;
    if (check.Free()) {
        ShowStatus(application, kNoCollision);
        return 1;
    }
    // Must come before Given, which passes on the number of colliders set here. The names are also
    // collected before the part is put back, so the status shows what the full motion ran into.
    const std::wstring text = check.Text();
    if (options.StopOnCollision) {
        WritePlacement(held.Get(), before);
        // The part is back at its start, so this check asks about the start placement. Parts of
        // the motion are tried only if the start is free of the same colliders.
        if (options.MoreAccurate && check.Given() == S_OK && check.Free()) {
            double f = 0.5;
            for (int i = 0; i < kTries; ++i) {
                PlacementToSafeArray(Scaled(start, w, t, f), after);
                WritePlacement(held.Get(), after);
                if (check.Given() != S_OK) break;
                f *= check.Free() ? 1.5 : 0.5;
            }
        }
    }
    ShowStatus(application, text.c_str());
    return 1;
}
