/*
 * Describes the functions a plugin offers and the setups that bind a function's name to a motion
 * or a button. A plugin function carries its callback, its type and string ids, and loads its
 * descriptions from the module's resources on request. A setup starts out cleared, is filled by a
 * constructor, the setters or assignment from a plugin function, and is judged as a whole by
 * IsValid(). The setters store axis, polarity and button values without checking them, so call
 * IsValid() before relying on a setup.
 */
#include <stdlib.h>
#include <wchar.h>
#include "kofcore/kofevent.h"

HINSTANCE GetModuleInstance();

namespace {
void CopyName(wchar_t* to, const wchar_t* from)
{
    // wcsncpy writes no terminator when the source fills the count, so the last character is set
    // by hand. Longer names are cut and null becomes an empty name.
    wcsncpy(to, from != NULL ? from : L"", KOF_NAME_LENGTH - 1);
    to[KOF_NAME_LENGTH - 1] = L'\0';
}

wchar_t* LoadDescription(int id, wchar_t* buffer, int size)
{
    // The size is in bytes: 100 bytes hold 50 characters. A size below one character must not
    // reach LoadStringW, which treats a length of 0 as a request for a pointer to the resource
    // itself.
    int characters = size / (int)sizeof(wchar_t);
    if (buffer == NULL || characters <= 0)
        return buffer;
    // Leaves an empty text when the string cannot be loaded.
    buffer[0] = L'\0';
    LoadStringW(GetModuleInstance(), (UINT)id, buffer, characters);
    return buffer;
}

bool IsAxis(int axis) { return axis >= 0 && axis < KOF_AXES; }
bool IsPolarity(int polarity) { return polarity == 1 || polarity == -1; }
}  // namespace

CKof_PluginFunction::CKof_PluginFunction(const wchar_t* name, KOF_FunctionType type, KOF_FunctionCallback callback,
                                         int descriptionId, int d0p, int d0n, int d1p, int d1n, int d2p, int d2n,
                                         int d3p, int d3n, int d4p, int d4n, int d5p, int d5n)
    : m_descriptionId(descriptionId),
      m_directionIds{d0p, d0n, d1p, d1n, d2p, d2n, d3p, d3n, d4p, d4n, d5p, d5n},
      m_type(type),
      m_callback(callback)
{
    CopyName(m_name, name);
}

// Types outside 1 to KOF_AXES, such as -1 for a button function, have no axes.
int CKof_PluginFunction::getNumberOfAxes() const { return m_type >= 1 && m_type <= KOF_AXES ? m_type : 0; }

wchar_t* CKof_PluginFunction::getFunctionCbDescription(wchar_t* buffer, int size) const
{
    return LoadDescription(m_descriptionId, buffer, size);
}

wchar_t* CKof_PluginFunction::getAxisCbDescription(wchar_t* buffer, int size, int axis, int value) const
{
    // The ids lie in pairs, positive direction first: axis 1 with value -5 picks index 3, which is
    // d1n. Zero counts as positive, and an axis out of range uses id 0.
    int id = IsAxis(axis) ? m_directionIds[2 * axis + (value >= 0 ? 0 : 1)] : 0;
    return LoadDescription(id, buffer, size);
}

CKof_FunctionSetup::CKof_FunctionSetup(const wchar_t* name, int eventType)
{
    // Clearing comes first because it also resets the name and the event type. The other two
    // constructors delegate here and set only what differs.
    clear();
    CopyName(m_name, name);
    m_eventType = eventType;
}

CKof_FunctionSetup::CKof_FunctionSetup(const wchar_t* name, int eventType, int numberOfAxes,
                                       const int axis[KOF_AXES], const int polarity[KOF_AXES], int threshold)
    : CKof_FunctionSetup(name, eventType)
{
    m_numberOfAxes = numberOfAxes;
    for (int k = 0; k < KOF_AXES; ++k) {
        m_axis[k] = axis != NULL ? axis[k] : 0;
        // Without a polarity list the entries become 0, which IsValid() rejects for a motion until
        // setPolarity() supplies 1 or -1.
        m_polarity[k] = polarity != NULL ? polarity[k] : 0;
    }
    setThreshold(threshold);
}

CKof_FunctionSetup::CKof_FunctionSetup(const wchar_t* name, int eventType, int button, int buttonEvent)
    : CKof_FunctionSetup(name, eventType)
{
    m_button = button;
    m_buttonEvent = buttonEvent;
}

void CKof_FunctionSetup::clear()
{
    m_name[0] = L'\0';
    m_eventType = KOF_EVENT_NONE;
    for (int k = 0; k < KOF_AXES; ++k) {
        m_axis[k] = 0;
        m_polarity[k] = 0;
    }
    m_threshold = 0;
    m_button = -1;
    m_buttonEvent = KOF_BUTTON_NONE;
    for (int& spare : m_spare)
        spare = 0;
    m_numberOfAxes = 0;
}

CKof_FunctionSetup& CKof_FunctionSetup::operator=(const CKof_PluginFunction& function)
{
    CopyName(m_name, function.getName());
    int type = function.getFunctionType();
    // Type -1 makes a button setup and 1 to KOF_AXES a motion setup with that many axes. Type 0
    // keeps the event type, and other types change nothing but the name. Axis list, polarities,
    // threshold and button keep their former values in every case.
    if (type == -1) {
        m_eventType = KOF_EVENT_BUTTON;
        m_numberOfAxes = 0;
    } else if (type == 0) {
        m_numberOfAxes = 0;
    } else if (type >= 1 && type <= KOF_AXES) {
        m_eventType = KOF_EVENT_MOTION;
        m_numberOfAxes = type;
    }
    return *this;
}

void CKof_FunctionSetup::setName(const wchar_t* name) { CopyName(m_name, name); }

int CKof_FunctionSetup::getAxis(int k) const { return IsAxis(k) ? m_axis[k] : 0; }

// An index out of range reads as polarity 1, a neutral factor, whereas a cleared entry within
// range reads as 0.
int CKof_FunctionSetup::getPolarity(int k) const { return IsAxis(k) ? m_polarity[k] : 1; }

void CKof_FunctionSetup::setAxis(int k, int axis)
{
    if (IsAxis(k))
        m_axis[k] = axis;
}

void CKof_FunctionSetup::setPolarity(int k, int polarity)
{
    if (IsAxis(k))
        m_polarity[k] = polarity;
}

// Only the magnitude counts: -30 is stored as 30.
void CKof_FunctionSetup::setThreshold(int threshold) { m_threshold = threshold < 0 ? -threshold : threshold; }

bool CKof_FunctionSetup::IsValid() const
{
    // A cleared setup fails here already, as its name is empty.
    if (m_name[0] == L'\0')
        return false;
    if (m_eventType == KOF_EVENT_BUTTON)
        return m_button >= -2 && m_button <= 31 && m_buttonEvent >= KOF_BUTTON_RELEASE && m_buttonEvent <= KOF_BUTTON_ANY;
    if (m_eventType != KOF_EVENT_MOTION)
        return false;
    // This range check also keeps the loop below inside the arrays. Two entries naming the same
    // axis are accepted.
    if (m_numberOfAxes < 0 || m_numberOfAxes > KOF_AXES)
        return false;
    // Axis 0 is checked also when the number of axes is 0.
    for (int k = 0; k < (m_numberOfAxes > 0 ? m_numberOfAxes : 1); ++k)
        if (!IsAxis(m_axis[k]) || !IsPolarity(m_polarity[k]))
            return false;
    return m_threshold >= 0 && m_threshold <= 200;
}
