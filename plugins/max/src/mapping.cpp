// The plug-in's button mappings, default tables and the catalogue of the host's actions.
#include <vector>
#include "mapping.h"
#include "hvtdata.h"
#include "kvoframework/kvodeviceinterface.h"

#ifdef KVO_ANSI
#define KT(s) s
#else
#define KT(s) L##s
#endif

const _Kvo::KCHAR* const KVO_DRIVER_CATEGORY = KT("Tarnvik");
const _Kvo::KCHAR* const KVO_ALL_COMMANDS = KT("All Commands");

namespace {

const int kOwn = (int)KVO_KIND_MACRO;

// The kind separates equal item numbers: Own(40015) and Host(40015) are different actions in
// different action tables. The names stay empty here and are looked up in OnAssignmentChanged.
CKvoCommand Own(int item) { return CKvoCommand(item, kOwn, KT("")); }
CKvoCommand Host(int item) { return CKvoCommand(item, 0, KT("")); }
CKvoCommand Driver(int id) { return CKvoCommand(CKvoFunction(id, KT(""))); }
// Empty keeps a place free so that the entries after it keep theirs; End, with item -1, closes a
// table, as the arrays carry no length.
CKvoCommand Empty() { return CKvoCommand(0, 0, KT("")); }
CKvoCommand End() { return CKvoCommand(-1, -1, KT("")); }

// The three tables run in parallel: fifteen entries before End, of which the last nine are the
// same. A change to that shared part has to be made in all three.
const CKvoCommand kType29Table1[] = {
    Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Own(40012), Own(40010), Own(40011), Own(40013),
    Driver(78), Driver(62), Driver(60), Driver(61), Host(311), End()};
const CKvoCommand kType29Table2[] = {
    Host(0xC352), Host(0xC351), Host(0xC353), Host(40015), Host(40016), Driver(94), Own(40012), Own(40010),
    Own(40011), Own(40013), Driver(78), Driver(62), Driver(60), Driver(61), Host(311), End()};
const CKvoCommand kType29Table3[] = {
    Host(0xC365), Host(0xC363), Host(0xC366), Host(0xC364), Host(329), Host(0xC367), Own(40012), Own(40010),
    Own(40011), Own(40013), Driver(78), Driver(62), Driver(60), Driver(61), Host(311), End()};
// Nine commands in twelve places: the Empty entries keep Own(40018) ninth and Host(311) twelfth.
const CKvoCommand kSmallTable[] = {
    Own(40015), Own(40027), Host(40015), Host(40016), Own(40020), Own(40021), Own(40026), Empty(), Own(40018),
    Empty(), Empty(), Host(311), End()};
const CKvoCommand kCompactTable[] = {
    Own(40015), Own(40027), Host(40015), Host(40016), Own(40020), Own(40021), Own(40026), Host(311), Own(40018), End()};
// The same nine commands as kCompactTable, with Host(311) and Own(40027) in each other's place.
const CKvoCommand kOtherTable[] = {
    Own(40015), Host(311), Host(40015), Host(40016), Own(40020), Own(40021), Own(40026), Own(40027), Own(40018), End()};

bool SameText(const TSTR& a, const TSTR& b) { return _Kvo::CString(a.data()).CompareNoCase(b.data()) == 0; }

// The category of an action, or "All Commands" when it is the action's own name.
_Kvo::CString CategoryOf(ActionItem* item)
{
    TSTR category, name;
    item->GetCategoryText(category);
    item->GetButtonText(name);
    return SameText(category, name) ? _Kvo::CString(KVO_ALL_COMMANDS) : _Kvo::CString(category.data());
}

bool Listed(_Kvo::CStringList& list, const _Kvo::CString& text)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.ElementAt(i).CompareNoCase(text) == 0)
            return true;
    return false;
}

}  // namespace

CKvoStudioButtonMapping::CKvoStudioButtonMapping(const _Kvo::KCHAR* applicationName)
    : CKvoButtonMapping(applicationName)
{
}

void CKvoStudioButtonMapping::DefaultTables(int deviceType, const CKvoCommand* tables[4])
{
    // All four entries are cleared first, so the list ends in a null whichever case runs: Helmora
    // fills three and leaves tables[3] null, the others fill one.
    for (int i = 0; i < 4; ++i)
        tables[i] = NULL;
    switch (deviceType) {
    case OV_DEVICE_HELMORA:
        tables[0] = kType29Table1;
        tables[1] = kType29Table2;
        tables[2] = kType29Table3;
        break;
    case OV_DEVICE_ORB4000: case OV_DEVICE_ORB5: case OV_DEVICE_ORB5A:
        tables[0] = kSmallTable;
        break;
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT:
    case OV_DEVICE_TACTIMO_CLASSIC_PROMO: case OV_DEVICE_ROAMETT: case OV_DEVICE_ROAMETT1:
        tables[0] = kCompactTable;
        break;
    default:
        tables[0] = kOtherTable;
        break;
    }
}

int CKvoStudioButtonMapping::OnAssignmentChanged(int index, const CKvoCommand& command)
{
    // An action of the default tables gets its label from the host, for the driver to show.
    if (command.m_nItem > 0 && command.m_strName.IsEmpty()) {
        // The command is const, so a copy takes the label. If the lookup fails the label stays
        // empty and the button is assigned all the same. Driver functions and empty places have no
        // positive item and pass below unchanged.
        CKvoCommand named(command);
        GetCommandText(named.m_strName, command);
        // Indices count from 0, the driver's buttons from 1: index 0 is button 1.
        return CKvoDeviceInterface::AssignButton(index + 1, named);
    }
    return CKvoDeviceInterface::AssignButton(index + 1, command);
}

int CKvoStudioButtonMapping::OnMappingRenamed(const _Kvo::CString& name) { return CKvoDeviceInterface::SetInfoLine(name); }

BOOL CKvoStudioButtonMapping::ApplyMapping()
{
    // Buttons 17 to 20 (indices 16 to 19) lie beyond the fifteen default entries. They are cleared
    // before the base class applies the mapping; clearing afterwards would wipe out whatever the
    // mapping assigns to them.
    if (CKvoDeviceInterface::GetDeviceType() == OV_DEVICE_HELMORA)
        for (int index = 16; index <= 19; ++index)
            OnAssignmentChanged(index, CKvoCommand());
    return CKvoButtonMapping::ApplyMapping();
}

BOOL CKvoStudioButtonMapping::GetAssignment(int index, CKvoCommand& command)
{
    if (!CKvoButtonMapping::GetAssignment(index, command))
        return FALSE;
    // The plug-in's own actions get their name as command text where none is set; commands of
    // other kinds are returned as the base class gave them.
    if (command.m_nKind == kOwn && command.m_strCommand.IsEmpty())
        command.m_strCommand = command.m_strName;
    return TRUE;
}

IActionManager* CKvoStudioButtonMapping::Manager()
{
    Interface* core = GetCOREInterface();
    return core != NULL ? core->GetActionManager() : NULL;
}

ActionItem* CKvoStudioButtonMapping::FindAction(IActionManager* manager, const CKvoCommand& command)
{
    // A missing manager, table or action comes out as null alike. Callers rule out item 0 first:
    // an empty command has kind 0 and would be looked up in the host's main table.
    ActionTable* table = manager != NULL ? manager->FindTable((ActionTableId)command.m_nKind) : NULL;
    return table != NULL ? table->GetAction(command.m_nItem) : NULL;
}

BOOL CKvoStudioButtonMapping::GetCategoryName(_Kvo::CString& category, const CKvoCommand& command)
{
    if (command.m_nItem == 0)
        return FALSE;
    ActionItem* item = FindAction(Manager(), command);
    if (item == NULL)
        return FALSE;
    category = CategoryOf(item);
    return TRUE;
}

// All action tables are searched, because a key may be bound in several. An enabled action in the
// main table's context wins at once; otherwise the last enabled match counts, and a disabled one
// only if no enabled one turns up. With matches disabled, enabled, enabled in three tables outside
// the main context, the third is returned.
BOOL CKvoStudioButtonMapping::FindCommandByAccelerator(CKvoCommand& command, const ACCEL& accelerator)
{
    IActionManager* manager = Manager();
    if (manager == NULL)
        return FALSE;
    ActionTable* main = manager->FindTable(0);
    const ActionContextId mainContext = main != NULL ? main->GetContextId() : 0;
    BOOL found = FALSE;
    // Only Shift, Ctrl and Alt have to agree; other flag bits, such as FVIRTKEY, do not enter the
    // comparison.
    const BYTE modifiers = FSHIFT | FCONTROL | FALT;
    for (int t = 0; t < manager->NumActionTables(); ++t) {
        ActionTable* table = manager->GetTable(t);
        HACCEL accelerators = table != NULL ? table->GetHAccel() : NULL;
        // With a null buffer the call only returns the number of entries, which sizes the vector
        // for the second call.
        const int count = accelerators != NULL ? ::CopyAcceleratorTableW(accelerators, NULL, 0) : 0;
        if (count <= 0)
            continue;
        std::vector<ACCEL> entries((size_t)count);
        ::CopyAcceleratorTableW(accelerators, entries.data(), count);
        for (const ACCEL& entry : entries) {
            if (entry.key != accelerator.key || (entry.fVirt & modifiers) != (accelerator.fVirt & modifiers))
                continue;
            ActionItem* item = table->GetAction(entry.cmd);
            if (item == NULL)
                continue;
            const BOOL enabled = item->IsEnabled();
            if (!found || enabled) {
                TSTR name;
                item->GetButtonText(name);
                command = CKvoCommand(item->GetId(), (int)table->GetId(), name.data());
                found = TRUE;
            }
            if (enabled && table->GetContextId() == mainContext)
                return TRUE;
            // A table contributes just its first matching entry that has an action.
            break;
        }
    }
    return found;
}

BOOL CKvoStudioButtonMapping::GetCategories(_Kvo::CStringList& names, _Kvo::CStringList& texts)
{
    names.RemoveAll();
    IActionManager* manager = Manager();
    if (manager != NULL) {
        for (int t = 0; t < manager->NumActionTables(); ++t) {
            ActionTable* table = manager->GetTable(t);
            for (int i = 0; table != NULL && i < table->Count(); ++i) {
                ActionItem* item = (*table)[i];
                if (item == NULL)
                    continue;
                const _Kvo::CString category = CategoryOf(item);
                // The catch-all category is held back here so that it can be added last, after the
                // driver's.
                if (category.Compare(KVO_ALL_COMMANDS) != 0 && !Listed(names, category))
                    names.Add(category);
            }
        }
    }
    if (CKvoDeviceInterface::GetFunctionCount() > 0 && !Listed(names, KVO_DRIVER_CATEGORY))
        names.Add(KVO_DRIVER_CATEGORY);
    BOOL result = FALSE;
    // Without a single category not even "All Commands" is offered: both lists come back empty,
    // with FALSE.
    if (!names.IsEmpty()) {
        if (!Listed(names, KVO_ALL_COMMANDS))
            names.Add(KVO_ALL_COMMANDS);
        result = TRUE;
    }
    texts = names;
    return result;
}

BOOL CKvoStudioButtonMapping::GetCommandText(_Kvo::CString& text, const CKvoCommand& command)
{
    // Emptied first, so FALSE goes with an empty text. A non-zero item decides alone: if its
    // action is missing, the function id is not tried.
    text.Empty();
    if (command.m_nItem != 0) {
        ActionItem* item = FindAction(Manager(), command);
        if (item == NULL)
            return FALSE;
        TSTR name;
        item->GetButtonText(name);
        text = _Kvo::CString(name.data()).Left(260);
        return TRUE;
    }
    if (command.m_nId == 0)
        return FALSE;
    // Functions are fetched by position, not by id, hence the search; one that cannot be fetched
    // is skipped.
    for (int i = 0; i < CKvoDeviceInterface::GetFunctionCount(); ++i) {
        CKvoFunction function;
        if (CKvoDeviceInterface::GetFunction(i, function) && function.m_nId == command.m_nId) {
            text = function.m_strName;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CKvoStudioButtonMapping::GetCommandData(int& data, const CKvoCommand&)
{
    data = 0;
    return FALSE;
}

BOOL CKvoStudioButtonMapping::GetDisplayText(_Kvo::CString& text, const CKvoCommand& command)
{
    return GetCommandText(text, command);
}

BOOL CKvoStudioButtonMapping::GetCommands(CKvoCommandList& commands, const _Kvo::CString& category)
{
    commands.RemoveAll();
    if (category.CompareNoCase(KVO_DRIVER_CATEGORY) == 0) {
        for (int i = 0; i < CKvoDeviceInterface::GetFunctionCount(); ++i) {
            CKvoFunction function;
            if (CKvoDeviceInterface::GetFunction(i, function))
                commands.Add(CKvoCommand(function));
        }
        return !commands.IsEmpty();
    }
    // "All Commands" covers the action tables only; the driver's functions appear under their own
    // category, which has already returned above.
    const bool all = category.CompareNoCase(KVO_ALL_COMMANDS) == 0;
    IActionManager* manager = Manager();
    for (int t = 0; manager != NULL && t < manager->NumActionTables(); ++t) {
        ActionTable* table = manager->GetTable(t);
        for (int i = 0; table != NULL && i < table->Count(); ++i) {
            ActionItem* item = (*table)[i];
            if (item == NULL)
                continue;
            TSTR categoryText, name;
            item->GetCategoryText(categoryText);
            if (!all && category.CompareNoCase(categoryText.data()) != 0)
                continue;
            item->GetButtonText(name);
            // Of several actions with the same name only the first in table order is listed, with
            // that table's id as its kind.
            if (commands.FindByName(name.data()))
                continue;
            commands.Add(CKvoCommand(item->GetId(), (int)table->GetId(), name.data()));
        }
    }
    return !commands.IsEmpty();
}
