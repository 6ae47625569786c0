/*
 * Holds the commands of one mapping's buttons in three parallel lists, the defaults, the saved
 * ones and the working ones, and stores the last two in the user's registry. Setup takes the
 * mapping key, device type and button count and calls Load, which lays the stored values over the
 * defaults, so location and defaults must be set before it. Assign changes a working command and
 * stores an unsaved change as a Temp value, which the next Load picks up. Save turns the working
 * list into the saved one; the Reset methods go the other way. Two bit masks record where the
 * working list differs from the other two.
 */
#include "kvoframework/kvobuttonassignment.h"
#include "kvoframework/kvocommandinterface.h"
#include "kvolib/kvoregistry.h"

using _Kvo::CRegistry;
using _Kvo::CString;
using _Kvo::CStringList;
using _Kvo::KCHAR;

namespace {

const KCHAR kVersion[] = KVO_T("Version");

// The name, display text and data are not looked at. Assign takes a command that is empty in this
// sense as a request for the button's saved command.
bool IsEmptyCommand(const CKvoCommand& c) { return c.m_nId == 0 && c.m_nItem == 0 && c.m_strCommand.IsEmpty(); }

// Id and name decide, the name without regard to case. Two commands that differ just in display
// text, data, item or command string count as the same, so such a difference sets no mask bit.
bool SameCommand(const CKvoCommand& a, const CKvoCommand& b)
{
    return a.m_nId == b.m_nId && a.m_strName.CompareNoCase(b.m_strName) == 0;
}

// The index wraps at 32 to keep the shift in range: index 3 gives 8, and index 33 shares bit 1
// with index 1.
UINT Bit(int index) { return 1u << ((unsigned)index % 32u); }

// Index 3 gives "Assignment3" for the saved command and "Assignment3Temp" for an unsaved change.
// Load, Assign, Save and DeleteTemps must agree on these names.
CString AssignmentValue(int index, bool temp)
{
    CString name;
    name.Format(temp ? KVO_T("Assignment%dTemp") : KVO_T("Assignment%d"), index);
    return name;
}

// Name, display text and data of a command from the plug-in's command interface; each
// starts empty (for defaults the text starts as the label) and takes what it answers.
void Complete(CKvoCommand& command, bool textFromLabel)
{
    CKvoCommandInterface* commands = KvoGetCommandInterface();
    // Without a command interface the command keeps the name, text and data it came with.
    if (commands == NULL)
        return;
    CString name;
    commands->GetCommandText(name, command);
    command.m_strName = name;
    CString text;
    if (textFromLabel)
        text = name;
    commands->GetDisplayText(text, command);
    command.m_strText = text;
    int data = 0;
    commands->GetCommandData(data, command);
    command.m_nData = data;
}

// Raises the open key's "Version" to the current one when it is missing or lower.
void RaiseVersion(CRegistry& key)
{
    DWORD version = 0;
    if (!key.QueryDWORD(kVersion, version) || version < CKvoButtonAssignment::VERSION)
        key.SetDWORD(kVersion, CKvoButtonAssignment::VERSION);
}

bool WriteCommand(CRegistry& key, const CString& name, const CKvoCommand& command)
{
    CStringList strings;
    return command.Write(strings) && key.SetStringList(name, strings);
}

// A stored command; false when the value is missing or holds no string.
bool ReadCommand(CRegistry& key, const CString& name, CKvoCommand& command)
{
    CStringList strings;
    if (!key.QueryStringList(name, strings) || strings.IsEmpty())
        return false;
    command.Read(strings);
    return true;
}

}  // namespace

CKvoButtonAssignment::CKvoButtonAssignment() : m_nButtons(0), m_nDeviceType(0), m_nChanged(0), m_nNotDefault(0) {}

// Builds the registry path of a mapping, and refuses a key that is empty or made of separators
// alone. Such a key would lead to the location itself, which holds the other mappings too; callers
// that delete or write rely on this check.
bool CKvoButtonAssignment::KeyPath(const CString& mappingKey, CString& path) const
{
    bool named = false;
    for (const KCHAR* p = mappingKey; *p && !named; ++p)
        named = *p != '\\' && *p != '/';
    if (!named)
        return false;
    path = CombinePath(m_strLocation, mappingKey);
    return true;
}

// The value name carries the device type, so type 5 gives "5DefaultAssignment" and each type has
// its own entry under the same mapping key.
CString CKvoButtonAssignment::DefaultAssignmentName() const
{
    CString name;
    name.Format(KVO_T("%dDefaultAssignment"), m_nDeviceType);
    return name;
}

// The three values are stored even when the count is refused. With a count of 0 or less nothing is
// loaded, and Save refuses as well until a later call brings a positive count.
BOOL CKvoButtonAssignment::Setup(const CString& mappingKey, int deviceType, int buttonCount)
{
    m_strMappingKey = mappingKey;
    m_nDeviceType = deviceType;
    m_nButtons = buttonCount;
    if (buttonCount <= 0)
        return FALSE;
    return Load();
}

void CKvoButtonAssignment::LoadDefaults()
{
    // (Default sets kept machine-wide are not read: the built-in table the mapping set
    // chose is the defaults list.)
    for (int i = 0; i < m_defaults.GetCount(); ++i) {
        CKvoCommand command = m_defaults.GetAt(i);
        Complete(command, true);
        m_defaults.SetAt(i, command);
    }
}

BOOL CKvoButtonAssignment::Load()
{
    LoadDefaults();
    // Pads the list with empty commands so that the loop over LOADED_BUTTONS below finds an entry
    // at each index. The padding comes after LoadDefaults, so these entries are not completed. A
    // failed Add ends the loop, which would otherwise never finish.
    while (m_defaults.GetCount() < LOADED_BUTTONS) {
        if (!m_defaults.Add(CKvoCommand()))
            break;
    }
    // Both lists start as the defaults, so a button without stored values, or a mapping without a
    // key, ends up with its default command.
    m_working = m_defaults;
    m_saved = m_defaults;
    CString path;
    CRegistry key(HKEY_CURRENT_USER, 0);
    if (KeyPath(m_strMappingKey, path) && key.OpenKey(path, KEY_READ)) {
        DWORD version = 0;
        if (!key.QueryDWORD(kVersion, version) || version < VERSION) {
            // Written by an older layout: the mapping starts from its defaults.
            key.Close();
            key.DeleteKey(m_strLocation, m_strMappingKey);
        } else {
            for (int i = 0; i < LOADED_BUTTONS; ++i) {
                CKvoCommand saved = m_saved.GetAt(i);
                if (ReadCommand(key, AssignmentValue(i, false), saved)) {
                    Complete(saved, false);
                    m_saved.SetAt(i, saved);
                }
                // The Temp value wins over the saved one. If Assignment3 is stored and
                // Assignment3Temp is not, both lists get the stored command; if both are stored,
                // the lists differ and button 3 shows as changed.
                CKvoCommand working = m_working.GetAt(i);
                if (ReadCommand(key, AssignmentValue(i, true), working)) {
                    Complete(working, false);
                    m_working.SetAt(i, working);
                } else {
                    m_working.SetAt(i, saved);
                }
            }
            key.Close();
        }
    }
    UpdateMasks(-1);
    return TRUE;
}

BOOL CKvoButtonAssignment::GetAssignment(int index, CKvoCommand& out)
{
    if (index < 0 || index >= m_working.GetCount())
        return FALSE;
    out = m_working.GetAt(index);
    return TRUE;
}

// A negative index asks for the whole mask, which is nonzero when some button differs from its
// saved command; otherwise the result is the button's own bit, not 1.
UINT CKvoButtonAssignment::IsChanged(int index) const
{
    return index < 0 ? m_nChanged : m_nChanged & Bit(index);
}

BOOL CKvoButtonAssignment::IsDefault(int index) const
{
    return index < 0 ? m_nNotDefault == 0 : (m_nNotDefault & Bit(index)) == 0;
}

// Recomputes the mask bits of one button, or of all buttons when start is negative. Indexes from
// m_nButtons on are skipped, since the lists can be longer than the device has buttons. It must
// run after a change to the working list, because the masks are not derived on demand.
void CKvoButtonAssignment::UpdateMasks(int start)
{
    if (start >= m_nButtons)
        return;
    int first = start, last = start;
    if (start < 0) {
        m_nChanged = m_nNotDefault = 0;
        first = 0;
        last = m_nButtons - 1;
    }
    for (int i = first; i <= last; ++i) {
        const CKvoCommand working = m_working.GetAt(i);
        if (SameCommand(working, m_saved.GetAt(i)))
            m_nChanged &= ~Bit(i);
        else
            m_nChanged |= Bit(i);
        if (SameCommand(working, m_defaults.GetAt(i)))
            m_nNotDefault &= ~Bit(i);
        else
            m_nNotDefault |= Bit(i);
    }
}

// Changes one working command and brings its Temp value in line. A change is stored as Temp; a
// command equal to the saved one removes the Temp value, so assigning A, then B, then A again
// leaves no trace.
BOOL CKvoButtonAssignment::Assign(int index, const CKvoCommand& command)
{
    if (index < 0 || index >= m_working.GetCount())
        return FALSE;
    CKvoCommand working = IsEmptyCommand(command) ? m_saved.GetAt(index) : command;
    if (working.m_strName.IsEmpty()) {
        CKvoCommandInterface* commands = KvoGetCommandInterface();
        CString name;
        if (commands != NULL)
            commands->GetCommandText(name, working);
        working.m_strName = name;
    }
    // List and masks are updated before the registry is touched, because IsChanged decides below
    // whether the Temp value is written or deleted.
    m_working.SetAt(index, working);
    UpdateMasks(index);

    CString path;
    if (!KeyPath(m_strMappingKey, path))
        return FALSE;
    CRegistry key(HKEY_CURRENT_USER, 0);
    if (!key.OpenKey(path, KEY_READ | KEY_WRITE)) {
        // Without a key there is no Temp value to delete: only a change makes one.
        if (!IsChanged(index))
            return TRUE;
        if (!key.CreateKey(path))
            return FALSE;
        // A new key needs its version at once: Load treats a key without one as an older layout
        // and deletes it together with the Temp value.
        key.SetDWORD(kVersion, VERSION);
    }
    const CString temp = AssignmentValue(index, true);
    if (IsChanged(index))
        WriteCommand(key, temp, working);
    else
        key.DeleteValue(temp);
    key.Close();
    return TRUE;
}

BOOL CKvoButtonAssignment::ResetButton(int index)
{
    if (index < 0 || index >= m_working.GetCount())
        return FALSE;
    m_working.SetAt(index, m_saved.GetAt(index));
    UpdateMasks(index);
    DeleteTemps(index, index);
    return TRUE;
}

// Drops the unsaved changes. The Temp values must go too, or the next Load would bring the changes
// back.
BOOL CKvoButtonAssignment::Reset()
{
    m_working = m_saved;
    UpdateMasks(-1);
    DeleteTemps(0, m_working.GetCount() - 1);
    return TRUE;
}

// Goes through Assign, so a default that differs from the saved command becomes an unsaved change
// with a Temp value; the saved command stays until Save.
BOOL CKvoButtonAssignment::RestoreDefault(int index)
{
    if (index < 0 || index >= m_saved.GetCount())
        return FALSE;
    return Assign(index, m_defaults.GetAt(index));
}

BOOL CKvoButtonAssignment::RestoreDefaults()
{
    for (int i = 0; i < m_defaults.GetCount(); ++i)
        RestoreDefault(i);
    return TRUE;
}

// Writes the working commands as the saved ones and removes the Temp values, then makes the lists
// in memory match.
BOOL CKvoButtonAssignment::Save()
{
    if (m_nButtons <= 0)
        return FALSE;
    // The key, at the current version, with the default name the mapping was saved with.
    CString path;
    CRegistry key(HKEY_CURRENT_USER, 0);
    if (!KeyPath(m_strMappingKey, path) || !key.CreateKey(path))
        return FALSE;   // nothing could be written: what is saved stays as it was
    RaiseVersion(key);
    key.SetString(DefaultAssignmentName(), m_strDefaultName);
    // The working commands, which become the saved ones.
    for (int i = 0; i < m_working.GetCount(); ++i) {
        WriteCommand(key, AssignmentValue(i, false), m_working.GetAt(i));
        key.DeleteValue(AssignmentValue(i, true));
    }
    key.Close();
    m_saved = m_working;
    // Working and saved are now equal, so no button is changed. The not-default mask stays valid,
    // as the working list itself did not move.
    m_nChanged = 0;
    return TRUE;
}

void CKvoButtonAssignment::DeleteTemps(int first, int last)
{
    CString path;
    CRegistry key(HKEY_CURRENT_USER, 0);
    if (!KeyPath(m_strMappingKey, path) || !key.OpenKey(path, KEY_READ | KEY_WRITE))
        return;
    for (int i = first; i <= last; ++i)
        key.DeleteValue(AssignmentValue(i, true));
    key.Close();
}

// Deletes a stored mapping by name and leaves the lists in memory alone. The result is FALSE when
// the name is refused, the location cannot be opened or the deletion fails.
BOOL CKvoButtonAssignment::DeleteMappingKey(const CString& mappingKey)
{
    CString path;
    CRegistry location(HKEY_CURRENT_USER, 0);
    if (!KeyPath(mappingKey, path) || !location.OpenKey(m_strLocation, DELETE))
        return FALSE;
    const BOOL deleted = location.DeleteSubKey(mappingKey);
    location.Close();
    return deleted;
}
