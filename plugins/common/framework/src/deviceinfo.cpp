/*
 * Maps a device type to its button counts and button labels through a fixed table. SetType looks
 * up the row and stores the counts, and GetButtonNames looks it up again for the labels. An
 * unknown type has no row, which gives counts of 0 and an empty label list.
 */
#include "kvoframework/kvodeviceinfo.h"
#include "hvtdata.h"

namespace {

// The label array must hold at least as many entries as mappable says, because GetButtonNames
// reads exactly that many. The button count can be higher than the mappable one.
struct TypeRow {
    int buttons;
    int mappable;
    const _Kvo::KCHAR* const* labels;   // one per mappable button
};

const _Kvo::KCHAR* const kTwelve[] = {KVO_T("1"), KVO_T("2"), KVO_T("3"), KVO_T("4"), KVO_T("5"),
    KVO_T("6"), KVO_T("7"), KVO_T("8"), KVO_T("9"), KVO_T("A"), KVO_T("B"), KVO_T("C")};
const _Kvo::KCHAR* const kNineStar[] = {KVO_T("1"), KVO_T("2"), KVO_T("3"), KVO_T("4"), KVO_T("5"),
    KVO_T("6"), KVO_T("7"), KVO_T("8"), KVO_T("*")};
const _Kvo::KCHAR* const kElevenLR[] = {KVO_T("1"), KVO_T("2"), KVO_T("3"), KVO_T("4"), KVO_T("5"),
    KVO_T("6"), KVO_T("7"), KVO_T("8"), KVO_T("*"), KVO_T("L"), KVO_T("R")};
// Shared by the rows with four and eight buttons; the four-button row uses the first four labels.
const _Kvo::KCHAR* const kNumbers[] = {KVO_T("1"), KVO_T("2"), KVO_T("3"), KVO_T("4"), KVO_T("5"),
    KVO_T("6"), KVO_T("7"), KVO_T("8")};
const _Kvo::KCHAR* const kDisplay[] = {KVO_T("1"), KVO_T("2"), KVO_T("3"), KVO_T("4"), KVO_T("5"),
    KVO_T("6"), KVO_T("T"), KVO_T("L"), KVO_T("R"), KVO_T("F"), KVO_T("Esc"), KVO_T("Alt"), KVO_T("Shift"),
    KVO_T("Ctrl"), KVO_T("Fit")};

// The rows are static, so the returned pointer stays valid. A new device type needs a case here,
// or it is treated as having no buttons.
const TypeRow* RowOf(int type)
{
    static const TypeRow twelve = {12, 12, kTwelve};
    static const TypeRow nine = {9, 9, kNineStar};
    static const TypeRow eleven = {11, 11, kElevenLR};
    static const TypeRow four = {4, 4, kNumbers};
    static const TypeRow eight = {8, 8, kNumbers};
    // This type has 21 buttons, of which the first 15 can be mapped and carry labels.
    static const TypeRow display = {21, 15, kDisplay};
    switch (type) {
    case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5: case OV_DEVICE_ORB5A: return &twelve;
    case OV_DEVICE_TACTIMO_CLASSIC: return &nine;
    case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT: return &eleven;
    case OV_DEVICE_DRAFTEL: case OV_DEVICE_SERIAL_DRAFTEL: case OV_DEVICE_KESTROW: return &four;
    case OV_DEVICE_ROAMETT: return &eight;
    case OV_DEVICE_HELMORA: return &display;
    default: return nullptr;
    }
}

}  // namespace

void CKvoDeviceInfo::SetType(int type)
{
    m_nType = type;
    const TypeRow* row = RowOf(type);
    m_nButtons = row ? row->buttons : 0;
    m_nMappable = row ? row->mappable : 0;
}

// Replaces what the list held. The result is TRUE even for an unknown type, so callers have to
// look at the list's length.
BOOL CKvoDeviceInfo::GetButtonNames(_Kvo::CStringList& out) const
{
    out.RemoveAll();
    const TypeRow* row = RowOf(m_nType);
    for (int i = 0; row && i < row->mappable; ++i) {
        out.Add(_Kvo::CString(row->labels[i]));
    }
    return TRUE;
}
