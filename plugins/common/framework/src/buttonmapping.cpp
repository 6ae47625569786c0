/*
 * Keeps the user's list of button mappings and puts one of them into effect. The list is a pair of
 * parallel string lists, a fixed registry key and a display name per mapping; the current position
 * of the name list marks the selected one. Initialize reads or creates the list and must succeed
 * before most other calls work, which m_bReady guards. SelectDefaultMapping loads the chosen
 * mapping into m_assignment, and ApplyMapping then reports its commands through
 * OnAssignmentChanged. Changes to single buttons are passed to m_assignment and reported the same
 * way.
 */
#include "kvoframework/kvobuttonmapping.h"
#include "hvtdata.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvolib/kvoregistry.h"

using _Kvo::CRegistry;
using _Kvo::CString;
using _Kvo::CStringList;
using _Kvo::KCHAR;

namespace {

// The process's mapping set, as its two interfaces.
CKvoButtonMappingInterface* g_mappingInterface = NULL;
CKvoCommandInterface* g_commandInterface = NULL;

// Element i, or the empty string outside the list (ElementAt would grow it).
CString At(const CStringList& list, int i)
{
    return i >= 0 && i < list.GetCount() ? list.m_elements[(size_t)i] : CString();
}

bool Equal(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

CString Numbered(const KCHAR* format, int i)
{
    CString name;
    name.Format(format, i);
    return name;
}

// The number the name ends with (white space at its end ignored); 0 without digits.
int TrailingNumber(CString name)
{
    name.TrimRight();
    const KCHAR* text = name;
    int start = name.GetLength();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        --start;
    long long value = 0;
    for (int i = start; i < name.GetLength(); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFF0000LL)   // leaves room to count on
            value = 0x7FFF0000LL;
    }
    return (int)value;
}

}  // namespace

// Returns NULL before a mapping set is constructed and again after it is destroyed, so callers
// have to check.
CKvoButtonMappingInterface* KvoGetButtonMappingInterface() { return g_mappingInterface; }

CKvoCommandInterface* KvoGetCommandInterface() { return g_commandInterface; }

// Registers the object as the process's mapping and command interface. If a second one is
// constructed, it takes the place of the first.
CKvoButtonMapping::CKvoButtonMapping(const KCHAR* applicationName)
    : m_bReady(FALSE), m_nTables(0), m_bUserMapping(0)
{
    const CString application(applicationName);
    m_strApplicationKey = CombinePath(CombinePath(CString(KVO_T("SOFTWARE\\Marovin")), application),
                                      KVO_T("ButtonMapping"));
    m_strUserMappingName = application + KVO_T(" User");
    g_mappingInterface = this;
    g_commandInterface = this;
}

CKvoButtonMapping::~CKvoButtonMapping()
{
    // Clears the pointer just when it still refers to this object, so that destroying an older set
    // does not unregister a newer one.
    if (g_mappingInterface == this)
        g_mappingInterface = NULL;
    if (g_commandInterface == static_cast<CKvoCommandInterface*>(this))
        g_commandInterface = NULL;
}

// The registry path of the list and, through SetLocation, the parent of the mappings' own keys. A
// sub key, when set, adds one more level.
CString CKvoButtonMapping::GetMappingLocation() const
{
    return m_strSubKey.IsEmpty() ? m_strApplicationKey : CombinePath(m_strApplicationKey, m_strSubKey);
}

// Takes effect for the next read or write of the list. The assignments keep their location until
// the next selection hands over the new one, so the sub key belongs before Initialize.
BOOL CKvoButtonMapping::SetSubKey(const CString& name)
{
    m_strSubKey = name;
    return TRUE;
}

BOOL CKvoButtonMapping::SetUserMappingName(const CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    m_strUserMappingName = name;
    return TRUE;
}

// ---------------------------------------------------------------------------------
// The list

BOOL CKvoButtonMapping::Initialize(const CStringList& keys, const CKvoCommand* const* tables)
{
    return Initialize(keys, keys, tables);
}

// The array must end with a NULL pointer; a NULL array gives an empty list.
BOOL CKvoButtonMapping::Initialize(const KCHAR* const* keys, const CKvoCommand* const* tables)
{
    CStringList list;
    for (const KCHAR* const* key = keys; key != NULL && *key != NULL; ++key)
        list.Add(CString(*key));
    return Initialize(list, tables);
}

// Builds the list from the registry when it holds one, and otherwise from the given keys, which
// are then written. The first mapping is selected and reported. The given keys are kept as
// m_defaultKeys in both cases, since they tell built-in mappings from the user's own.
BOOL CKvoButtonMapping::Initialize(const CStringList& keys, const CStringList& names, const CKvoCommand* const* tables)
{
    m_nTables = 0;
    m_defaultKeys.RemoveAll();
    m_keys.RemoveAll();
    m_names.RemoveAll();
    m_bReady = FALSE;
    m_defaultKeys = keys;
    // The table array ends with a NULL pointer, and tables beyond MAX_TABLES are ignored.
    for (const CKvoCommand* const* table = tables; table != NULL && *table != NULL && m_nTables < MAX_TABLES; ++table)
        m_tables[m_nTables++].LoadTable(*table);

    BOOL result = ReadMappingList();
    if (result) {
        m_bReady = TRUE;
    } else if (!keys.IsEmpty()) {
        m_keys = keys;
        // A key without a name of its own is shown under the key: three keys with one name give
        // that name followed by the second and third key. This keeps both lists the same length.
        for (int i = 0; i < keys.GetCount(); ++i)
            m_names.Add(i < names.GetCount() ? At(names, i) : At(keys, i));
        // Must be set before the call below, because WriteMappingList refuses to work until the
        // set is ready.
        m_bReady = TRUE;
        result = WriteMappingList();
    }
    if (!m_bReady)
        return result;
    result = SelectDefaultMapping(At(m_names, 0));
    if (result)
        ApplyMapping();
    return result;
}

// Reads Mapping0, Mapping0Name, Mapping1 and so on up to the first gap. It appends, so the caller
// empties both lists first.
BOOL CKvoButtonMapping::ReadMappingList()
{
    CRegistry location(HKEY_CURRENT_USER, 0);
    if (location.OpenKey(GetMappingLocation(), KEY_READ)) {
        for (int i = 0;; ++i) {
            // An empty key would name the location itself: it ends the list too.
            CString key, name;
            if (!location.QueryString(Numbered(KVO_T("Mapping%d"), i), key) || key.IsEmpty())
                break;
            m_keys.Add(key);
            if (!location.QueryString(Numbered(KVO_T("Mapping%dName"), i), name)) {
                // An entry without a name takes its key as the name, which keeps the lists
                // parallel, and is the last one read.
                m_names.Add(key);
                break;
            }
            m_names.Add(name);
        }
        location.Close();
    }
    return !m_keys.IsEmpty();
}

BOOL CKvoButtonMapping::WriteMappingList()
{
    if (!m_bReady)
        return FALSE;
    CRegistry location(HKEY_CURRENT_USER, 0);
    if (!location.CreateKey(GetMappingLocation()))
        return FALSE;
    BOOL result = FALSE;
    for (int i = 0; i < m_keys.GetCount(); ++i) {
        result = location.SetString(Numbered(KVO_T("Mapping%d"), i), At(m_keys, i));
        if (result)
            result = location.SetString(Numbered(KVO_T("Mapping%dName"), i), At(m_names, i));
    }
    // Removes entries left from a longer list, as ReadMappingList would pick them up again. After
    // a list of four shrinks to three, Mapping3 and its name are deleted; Mapping4 does not exist,
    // so its failed deletion ends the loop.
    for (int i = m_keys.GetCount(); location.DeleteValue(Numbered(KVO_T("Mapping%d"), i)); ++i)
        location.DeleteValue(Numbered(KVO_T("Mapping%dName"), i));
    location.Close();
    return result;
}

// Finds the mapping by name, chooses its table of defaults and loads it. It does not report the
// buttons; callers follow with ApplyMapping.
BOOL CKvoButtonMapping::SelectDefaultMapping(const CString& name)
{
    if (!m_bReady || !m_names.Find(name))
        return FALSE;
    // Find has moved the current position of the name list, and the same index in the key list
    // gives the key.
    const CString key = At(m_keys, (int)m_names.GetCurrentIndex());
    const int type = CKvoDeviceInterface::GetDeviceType();
    int table = 0;
    CString defaultName(KVO_T("_Kvo0Default0"));
    // For this device type the first two default keys have tables of their own, 1 and 2, if enough
    // tables were given. With two tables the first key gets table 1 and the second falls back to
    // table 0. Other keys and other device types use table 0.
    if (type == OV_DEVICE_HELMORA) {
        if (Equal(key, At(m_defaultKeys, 0))) {
            defaultName = KVO_T("_Kvo29Default1");
            table = m_nTables >= 2 ? 1 : 0;
        } else if (Equal(key, At(m_defaultKeys, 1))) {
            defaultName = KVO_T("_Kvo29Default2");
            table = m_nTables >= 3 ? 2 : 0;
        } else {
            defaultName = KVO_T("_Kvo29Default0");
        }
    }
    // These three must come before Setup, which loads at once from the location and defaults it
    // finds.
    m_assignment.SetLocation(GetMappingLocation());
    m_assignment.SetDefaultName(defaultName);
    // Without a table the defaults are an empty list, which loading fills up with empty commands.
    m_assignment.SetDefaults(table < m_nTables ? m_tables[table] : CKvoCommandList());
    const BOOL result = m_assignment.Setup(key, type, CKvoDeviceInterface::GetButtonCount());
    UpdateUserMappingFlag();
    return result;
}

// A mapping counts as the user's own unless its key matches a default key, ignoring case. The key
// is compared and not the name, so renaming a built-in mapping does not make it deletable.
void CKvoButtonMapping::UpdateUserMappingFlag()
{
    const CString key = At(m_keys, (int)m_names.GetCurrentIndex());
    m_bUserMapping = 1;
    for (int i = 0; i < m_defaultKeys.GetCount(); ++i) {
        if (Equal(key, At(m_defaultKeys, i)))
            m_bUserMapping = 0;
    }
}

// Creates a mapping, selects it and returns its name in the parameter. The same text serves as key
// and first name.
BOOL CKvoButtonMapping::NewMapping(CString& name)
{
    int n = 1;
    // Counts on from the number at the end of the last name: after "App User 3" the first try is
    // "App User 4".
    if (!m_names.IsEmpty())
        n = TrailingNumber(At(m_names, m_names.GetCount() - 1)) + 1;
    for (;;) {
        name = m_strUserMappingName + KVO_T(" ") + Numbered(KVO_T("%d"), n);
        bool taken = false;
        // Candidates are checked against the keys, because a renamed mapping keeps its old key and
        // reusing that would open its stored assignments.
        for (int i = 0; i < m_keys.GetCount() && !taken; ++i)
            taken = Equal(At(m_keys, i), name);
        if (!taken)
            break;
        ++n;
    }
    BOOL result = FALSE;
    if (m_keys.Add(name)) {
        m_names.Add(name);
        result = SelectDefaultMapping(name);
        if (result)
            WriteMappingList();
        else
            DeleteMappingAt(FindMapping(name));
    }
    if (!m_keys.IsEmpty())
        m_bReady = TRUE;
    if (result)
        ApplyMapping();
    return result;
}

BOOL CKvoButtonMapping::DeleteMappingAt(int index)
{
    // The flag describes the selected mapping, not the one at the index; DeleteMapping passes the
    // index of the selected one.
    if (!m_bReady || index < 0 || index >= m_names.GetCount() || m_bUserMapping != 1)
        return FALSE;
    // The key is copied before the lists shrink, as it is still needed to delete the stored
    // assignments.
    const CString key = At(m_keys, index);
    if (!m_names.RemoveAt(index))
        return FALSE;
    m_keys.RemoveAt(index);
    m_assignment.DeleteMappingKey(key);
    WriteMappingList();
    // Selects the neighbour before the deleted entry: deleting index 3 selects index 2, and
    // deleting index 0 selects the entry that moved up to 0.
    SelectDefaultMapping(At(m_names, index > 0 ? index - 1 : 0));
    return TRUE;
}

BOOL CKvoButtonMapping::DeleteMapping()
{
    const BOOL result = DeleteMappingAt(GetCurrentMappingIndex());
    if (result)
        ApplyMapping();
    return result;
}

// Changes the display name alone. The key stays, so the stored assignments remain reachable
// without being moved.
BOOL CKvoButtonMapping::RenameMapping(const CString& name)
{
    const int current = GetCurrentMappingIndex();
    if (!m_bReady || current < 0)
        return FALSE;
    m_names.ElementAt(current) = name;
    WriteMappingList();
    OnMappingRenamed(name);
    return TRUE;
}

BOOL CKvoButtonMapping::IsUserMapping() { return m_bReady && m_bUserMapping == 1; }

BOOL CKvoButtonMapping::GetCurrentMappingName(CString& name) { return m_names.GetCurrent(name); }

int CKvoButtonMapping::GetCurrentMappingIndex() { return (int)m_names.GetCurrentIndex(); }

BOOL CKvoButtonMapping::GetMappingName(int index, CString& name)
{
    if (index < 0 || index >= GetMappingCount())
        return FALSE;
    name = At(m_names, index);
    return TRUE;
}

int CKvoButtonMapping::GetMappingCount() { return m_names.GetCount(); }

int CKvoButtonMapping::FindMapping(const CString& name)
{
    for (int i = 0; i < m_names.GetCount(); ++i) {
        if (Equal(At(m_names, i), name))
            return i;
    }
    return -1;
}

BOOL CKvoButtonMapping::SelectNextMapping()
{
    const int count = GetMappingCount();
    if (count < 2)
        return FALSE;
    // Wraps round at the end: with three mappings, index 2 is followed by 0.
    const int next = GetCurrentMappingIndex() + 1;
    return SelectMappingByIndex(next < count ? next : 0);
}

BOOL CKvoButtonMapping::SelectMappingByIndex(int index)
{
    CString name;
    return m_bReady && GetMappingName(index, name) && SelectMapping(name);
}

BOOL CKvoButtonMapping::SelectMapping(const CString& name)
{
    if (!m_bReady || !SelectDefaultMapping(name))
        return FALSE;
    ApplyMapping();
    return TRUE;
}

// Loads the selected mapping again with the type and button count of the device now open. Unsaved
// changes survive this, because Load reads them back from their Temp values.
BOOL CKvoButtonMapping::ReloadForDevice()
{
    if (!m_bReady || !m_assignment.Setup(m_assignment.GetMappingKey(), CKvoDeviceInterface::GetDeviceType(),
                                         CKvoDeviceInterface::GetButtonCount()))
        return FALSE;
    ApplyMapping();
    return TRUE;
}

// Reports the mapping's name and then its commands, so that whoever handles the callbacks sees the
// complete state.
BOOL CKvoButtonMapping::ApplyMapping()
{
    if (!m_bReady)
        return FALSE;
    const int buttons = CKvoDeviceInterface::GetButtonCount();
    CString name;
    GetCurrentMappingName(name);
    OnMappingRenamed(name);
    if (CKvoDeviceInterface::GetDeviceType() == OV_DEVICE_HELMORA) {
        // Both indexes lie outside the 15 mappable buttons of this type, 0 to 14, so the loop
        // below does not reach them and they get fixed commands here.
        OnAssignmentChanged(20, CKvoCommand(CKvoFunction(0, CString())));
        OnAssignmentChanged(15, CKvoCommand(CKvoFunction(58, CString())));
    }
    for (int index = buttons - 1; index >= 0; --index)
        ReportButton(index);
    return TRUE;
}

// ---------------------------------------------------------------------------------
// The buttons of the current mapping

BOOL CKvoButtonMapping::GetAssignment(int index, CKvoCommand& command)
{
    return m_assignment.GetAssignment(index, command);
}

UINT CKvoButtonMapping::IsChanged(int index) { return m_assignment.IsChanged(index); }

BOOL CKvoButtonMapping::IsDefault(int index) { return m_assignment.IsDefault(index); }

// Reports the working command of one button; an index outside the list is passed over without a
// call.
void CKvoButtonMapping::ReportButton(int index)
{
    CKvoCommand command;
    if (m_assignment.GetAssignment(index, command))
        OnAssignmentChanged(index, command);
}

BOOL CKvoButtonMapping::ResetButton(int index)
{
    if (!m_bReady || !m_assignment.ResetButton(index))
        return FALSE;
    ReportButton(index);
    return TRUE;
}

// All buttons may have changed, so the whole mapping is reported again; ResetButton reports just
// its own button.
BOOL CKvoButtonMapping::Reset()
{
    if (!m_bReady || !m_assignment.Reset())
        return FALSE;
    ApplyMapping();
    return TRUE;
}

BOOL CKvoButtonMapping::RestoreDefault(int index)
{
    if (!m_bReady || !m_assignment.RestoreDefault(index))
        return FALSE;
    ReportButton(index);
    return TRUE;
}

BOOL CKvoButtonMapping::RestoreDefaults()
{
    if (!m_bReady || !m_assignment.RestoreDefaults())
        return FALSE;
    ApplyMapping();
    return TRUE;
}

// Nothing is reported here, since saving does not alter the working commands.
BOOL CKvoButtonMapping::Save() { return m_bReady && m_assignment.Save(); }

BOOL CKvoButtonMapping::Assign(int index, const CKvoCommand& command)
{
    if (!m_bReady || !m_assignment.Assign(index, command))
        return FALSE;
    OnAssignmentChanged(index, command);
    return TRUE;
}
