/*
 * Builds a command catalogue from the menu tree of the application NX reports, and answers the
 * editor's questions from it. SelectApplication finds or creates the environment, has
 * AddMenuCommands fill its categories, makes it current by index and ends in LoadDefaultMappings,
 * which passes the keys, names and tables picked by ChooseDefaultMappings to the base class. The
 * query methods read the current environment through CurrentCategories and take driver functions
 * from CKvoDeviceInterface, so their answers change with m_nCurrentApplication.
 * OnAssignmentChanged, OnMappingRenamed and ApplyMapping work in the other direction, towards the
 * device.
 */
#include "nxbuttonmapping.h"
#include "hvtdata.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvonxres.h"

using _Kvo::CString;
using _Kvo::CStringList;
using _Kvo::KCHAR;

const KCHAR* const g_szKvoFunctionCategory = KVO_T("Tarnvik");

namespace {

// The menu walk's nesting level, shared by every walk of the process.
int g_nNestingLevel = 0;

// NX's 8-bit text in the build's width; null reads as empty.
CString HostText(const char* text) { return text != nullptr ? CString(text) : CString(); }

// Find gives the first match, so a prefix that occurs again later in the text still yields 0.
bool StartsWith(const CString& text, const KCHAR* prefix) { return text.Find(prefix) == 0; }

// Which tables an application's built-in mappings take, by its name.
struct ApplicationTables {
    // Null in the two fallback records below, which are picked directly; a record in kApplications
    // needs a name, because the search passes it to CompareNoCase.
    const KCHAR* name;
    NXDefaultTable first;
    NXDefaultTable second;   // NX_TABLE_COUNT: none
    bool one;                // one built-in mapping only
};
// Matched without regard to case. A record with one set has NX_TABLE_COUNT as its second table, so
// a single key goes with a single table.
const ApplicationTables kApplications[] = {
    {KVO_T("UG_APP_MODELING"), NX_TABLE_MODELING_1, NX_TABLE_MODELING_2, false},
    {KVO_T("UG_APP_NOPART"), NX_TABLE_NOPART_1, NX_TABLE_NOPART_2, false},
    {KVO_T("UG_APP_DRAFTING"), NX_TABLE_DRAFTING_1, NX_TABLE_DRAFTING_2, false},
    {KVO_T("UG_APP_GATEWAY"), NX_TABLE_GATEWAY_1, NX_TABLE_COUNT, true},
    {KVO_T("UG_APP_MANUFACTURING"), NX_TABLE_MANUFACTURING_1, NX_TABLE_MANUFACTURING_2, false},
    {KVO_T("UG_APP_ROUTE_ELEC"), NX_TABLE_ROUTE_ELEC_1, NX_TABLE_ROUTE_ELEC_2, false},
    {KVO_T("UG_APP_ROUTE_LGCL"), NX_TABLE_ROUTE_LGCL_1, NX_TABLE_ROUTE_LGCL_2, false},
    {KVO_T("UG_APP_ROUTE_MECH"), NX_TABLE_ROUTE_MECH_1, NX_TABLE_COUNT, true},
    {KVO_T("UG_TOOLBOX_SKETCH"), NX_TABLE_SKETCH_1, NX_TABLE_SKETCH_2, false},
};
const ApplicationTables kOtherApplications = {nullptr, NX_TABLE_OTHER_1, NX_TABLE_OTHER_2, false};
const ApplicationTables kNoApplication = {nullptr, NX_TABLE_OTHER_1, NX_TABLE_COUNT, false};

// base + " 1" and, for two mappings, base + " 2".
void Numbered(const CString& base, bool two, CStringList& out)
{
    // Cleared first because ChooseDefaultMappings may number the same list twice, the second time
    // with another base or with one entry instead of two.
    out.RemoveAll();
    out.Add(base + KVO_T(" 1"));
    if (two)
        out.Add(base + KVO_T(" 2"));
}

}  // namespace

// Index 0 with an empty environment list still means that no application is current, which is why
// readers check the index against the list's count.
CKvoNXButtonMapping::CKvoNXButtonMapping() : CKvoButtonMapping(KVO_T("KvoNX")), m_nCurrentApplication(0) {}

CKvoNXButtonMapping::~CKvoNXButtonMapping() {}

// ---------------------------------------------------------------------------------
// What goes to the device

int CKvoNXButtonMapping::OnAssignmentChanged(int index, const CKvoCommand& command)
{
    // Mapping indexes start at 0 and device buttons at 1: index 16 is button 17.
    return CKvoDeviceInterface::AssignButton(index + 1, command) ? 1 : 0;
}

int CKvoNXButtonMapping::OnMappingRenamed(const CString& name)
{
    return CKvoDeviceInterface::SetInfoLine(CString(KVO_T("NX ")) + name) ? 1 : 0;
}

BOOL CKvoNXButtonMapping::ApplyMapping()
{
    // These four go straight to the device, not into the mapping. Results are not looked at here,
    // so TRUE does not mean that the device took them.
    if (CKvoDeviceInterface::GetDeviceType() == OV_DEVICE_HELMORA) {
        // buttons 20, 19, 18, 17: driver functions 14, 15, 16, 17
        for (int i = 0; i < 4; ++i)
            OnAssignmentChanged(19 - i, CKvoCommand(CKvoFunction(14 + i, CString())));
    }
    CKvoButtonMapping::ApplyMapping();
    return TRUE;
}

// ---------------------------------------------------------------------------------
// Applications and their catalogues

int CKvoNXButtonMapping::SelectApplication(const NXApplicationRecord* record)
{
    if (record == nullptr || record->name == nullptr)
        return 0;
    // The name is the identity of an environment and is compared without case; the label is only
    // used for display, and only when the environment is created.
    const CString name = HostText(record->name);
    int index = -1;
    for (int i = 0; i < m_environments.GetCount() && index < 0; ++i)
        if (m_environments.GetAt(i).m_strName.CompareNoCase(name) == 0)
            index = i;
    if (index < 0) {
        CString text = HostText(record->label);
        if (text.IsEmpty())
            text = name;
        // A label such as "&Modeling..." becomes "Modeling", which later serves as the base of the
        // mapping names.
        StripAccelerators(text);
        StripEllipsis(text);
        CKvoEnvironment environment(name);
        environment.SetText(text);
        if (!m_environments.Add(environment))
            return 0;
        index = m_environments.GetCount() - 1;
    }
    if (record->menuRoot != nullptr) {
        // The catalogue is rebuilt from an empty list, which also makes AddMenuCommands reset its
        // nesting level. The work is done on a copy, so SetAt has to store it. Without a menu tree
        // the earlier catalogue stays.
        CKvoEnvironment environment = m_environments.GetAt(index);
        environment.m_categories.RemoveAll();
        AddMenuCommands(environment.m_categories, record->menuRoot);
        m_environments.SetAt(index, environment);
    }
    // Must be set before the defaults are loaded, since ChooseDefaultMappings picks names and
    // tables by this index.
    m_nCurrentApplication = index;
    return LoadDefaultMappings();
}

int CKvoNXButtonMapping::AddMenuCommands(CKvoCategoryList& categories, const NXMenuNode* node)
{
    // An empty list marks the start of a walk, so a level left over from an earlier walk cannot
    // indent the new headings.
    if (categories.IsEmpty())
        g_nNestingLevel = 0;
    // Taken once on entry, so buttons that follow a cascade still join this level's category. With
    // button A, cascade B holding C, then button D at the root, the unnamed category gets A and D,
    // and B gets C.
    int last = categories.GetCount();   // the category this level's commands join
    int result = 1;
    for (; node != nullptr; node = node->next) {
        const CString name = HostText(node->name);
        CString label = node->label != nullptr ? HostText(node->label) : name;
        StripAccelerators(label);
        switch (node->kind) {
        case NX_MENU_BUTTON: {
            // These menu buttons are kept out of the catalogue, so the editor cannot offer them.
            if (StartsWith(name, KVO_T("UG_KBE_")) || StartsWith(name, KVO_T("UG_SEL_DEBUG")) ||
                name.CompareNoCase(KVO_T("UG_PREFERENCES_3D_INPUT_DEVICES")) == 0)
                break;
            // A button met before this level has a category gets an unnamed one. The count is read
            // again after Add, and if the list is still empty the button is skipped, as index last
            // - 1 would be -1.
            if (last == 0) {
                categories.Add(CKvoCategory(KVO_T(""), KVO_T("")));
                last = categories.GetCount();
                if (last == 0)
                    break;
            }
            // The command is added to a copy of the category, so without SetAt it would be lost.
            CKvoCategory category = categories.GetAt(last - 1);
            category.m_commands.Add(CKvoCommand(name, label));
            categories.SetAt(last - 1, category);
            break;
        }
        case NX_MENU_CASCADE:
            if (node->firstChild == nullptr)
                break;
            // Each labelled cascade becomes a category of its own in one flat list; depth shows
            // only as four leading spaces per level in its text. A cascade directly under the root
            // gets none, one inside it gets four.
            if (node->label != nullptr) {
                CString text;
                for (int i = 0; i < g_nNestingLevel; ++i)
                    text += KVO_T("    ");
                text += label;
                categories.Add(CKvoCategory(name, text));
                ++g_nNestingLevel;
                result = AddMenuCommands(categories, node->firstChild);
                // A nested call that finds the list still empty sets the level to 0, and the check
                // keeps it from going negative.
                if (g_nNestingLevel > 0)
                    --g_nNestingLevel;
            } else {
                // Without a label there is no heading: the children are walked with no new
                // category and no deeper level.
                result = AddMenuCommands(categories, node->firstChild);
            }
            break;
        case NX_MENU_GROUP:
            // A group is transparent as well; a null firstChild is harmless because the loop then
            // ends at once.
            result = AddMenuCommands(categories, node->firstChild);
            break;
        default:
            break;
        }
    }
    return result;
}

void CKvoNXButtonMapping::StripAccelerators(CString& text)
{
    // Each pass removes at least the '&' it found, so the loop ends. "&File" becomes "File" and
    // "Open(&O)..." becomes "Open...".
    for (int mark = text.Find(KVO_T('&')); mark >= 0; mark = text.Find(KVO_T('&'))) {
        if (mark > 0 && text.GetData()[mark - 1] == KVO_T('(')) {
            const CString rest = text.Mid(mark + 1);
            CString cut = text.Left(mark - 1);
            const int close = rest.Find(KVO_T(')'));
            // The text after the closing parenthesis is kept; if there is none, everything from
            // the opening parenthesis on is dropped.
            if (close >= 0)
                cut += rest.Mid(close + 1);
            text = cut;
        } else {
            text = text.Left(mark) + text.Mid(mark + 1);
        }
    }
}

void CKvoNXButtonMapping::StripEllipsis(CString& text)
{
    // Applied to application labels only; command labels in the catalogue keep their dots.
    for (int at = text.Find(KVO_T("...")); at >= 0; at = text.Find(KVO_T("...")))
        text = text.Left(at) + text.Mid(at + 3);
}

// ---------------------------------------------------------------------------------
// Default mappings

void CKvoNXButtonMapping::ChooseDefaultMappings(NXDefaultMappings& out)
{
    // Values for the case that no application is current; the steps below replace them as far as
    // the environment allows.
    const ApplicationTables* tables = &kNoApplication;
    out.name = KVO_T("Default");
    out.baseName.Empty();
    out.keys.RemoveAll();
    out.names.RemoveAll();
    if (m_nCurrentApplication >= 0 && m_nCurrentApplication < m_environments.GetCount()) {
        const CKvoEnvironment environment = m_environments.GetAt(m_nCurrentApplication);
        out.baseName = environment.m_strText;
        // Names shown to the user come from the environment's text, keys from its name. For
        // "UG_APP_MODELING" with the text "Modeling" the names are "Modeling 1" and "Modeling 2",
        // the keys "UG_APP_MODELING 1" and "UG_APP_MODELING 2".
        if (!out.baseName.IsEmpty())
            Numbered(out.baseName, true, out.names);
        out.name = environment.m_strName;
        if (!out.name.IsEmpty()) {
            Numbered(out.name, true, out.keys);
            tables = &kOtherApplications;
            for (const ApplicationTables& a : kApplications)
                if (out.name.CompareNoCase(a.name) == 0)
                    tables = &a;
            // The plug-in's own string replaces the label NX gave; if the resource is empty, that
            // label stays.
            if (out.name.CompareNoCase(KVO_T("UG_APP_NOPART")) == 0) {
                const CString noPart(GetModuleInstance(), IDS_KVONX_NO_PART);
                if (!noPart.IsEmpty()) {
                    out.baseName = noPart;
                    Numbered(out.baseName, true, out.names);
                }
            }
            // Cuts both lists back to one entry, so that they match the single table: Gateway gets
            // just "UG_APP_GATEWAY 1".
            if (tables->one) {
                Numbered(out.name, false, out.keys);
                if (!out.baseName.IsEmpty())
                    Numbered(out.baseName, false, out.names);
            }
        }
    }
    // Reached without a current application or with an empty application name; the keys are then
    // "Default 1" and "Default 2".
    if (out.keys.IsEmpty())
        Numbered(CString(KVO_T("Default")), true, out.keys);
    // The names fall back to the sub key's text, with as many entries as the application has
    // mappings.
    if (out.baseName.IsEmpty()) {
        out.baseName = out.name;
        Numbered(out.baseName, !tables->one, out.names);
    }
    // Slot 0 is the base table for mappings the user creates; the built-in mappings' tables follow
    // in the order of the keys. NX_TABLE_COUNT gives null, which ends the list early.
    out.tables[0] = NXDefaultCommandTables(NX_TABLE_BASE);
    out.tables[1] = NXDefaultCommandTables(tables->first);
    out.tables[2] = NXDefaultCommandTables(tables->second);   // null for none
    out.tables[3] = nullptr;
    out.tables[4] = nullptr;
}

int CKvoNXButtonMapping::LoadDefaultMappings()
{
    // Any exception ends here and is reported as 0, so none reaches the caller.
    try {
        NXDefaultMappings defaults;
        ChooseDefaultMappings(defaults);
        SetUserMappingName(defaults.baseName);
        SetSubKey(defaults.name);
        Initialize(defaults.keys, defaults.names, defaults.tables);
        return 1;
    } catch (...) {
        return 0;
    }
}

// ---------------------------------------------------------------------------------
// The command interface

BOOL CKvoNXButtonMapping::CurrentCategories(CKvoCategoryList& out)
{
    // On FALSE the list is left as it was. Callers that ignore the result pass a fresh list, so
    // they simply find nothing.
    if (m_nCurrentApplication < 0 || m_nCurrentApplication >= m_environments.GetCount())
        return FALSE;
    out = m_environments.GetAt(m_nCurrentApplication).m_categories;
    return TRUE;
}

BOOL CKvoNXButtonMapping::GetCategoryName(CString& category, const CKvoCommand& command)
{
    CKvoCategoryList categories;
    CurrentCategories(categories);
    for (int i = 0; i < categories.GetCount(); ++i) {
        CKvoCategory& c = categories.GetAt(i);
        // The first category holding the command wins; if none does, the caller's string is left
        // unchanged.
        if (c.m_commands.Find(command)) {
            category = c.m_strName;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CKvoNXButtonMapping::FindCommandByAccelerator(CKvoCommand&, const ACCEL&) { return FALSE; }

BOOL CKvoNXButtonMapping::GetCategories(CStringList& names, CStringList& texts)
{
    names.RemoveAll();
    // The driver's category comes first, and only when the device interface reports functions.
    if (CKvoDeviceInterface::GetFunctionCount() > 0) {
        names.Add(g_szKvoFunctionCategory);
        texts.Add(g_szKvoFunctionCategory);
    }
    CKvoCategoryList categories;
    CurrentCategories(categories);
    for (int i = 0; i < categories.GetCount(); ++i) {
        const CKvoCategory& c = categories.GetAt(i);
        bool listed = false;
        // Cascades may share a name. They are listed once, with the text of the first, and
        // GetCommands gathers the commands of all of them.
        for (int n = 0; n < names.GetCount() && !listed; ++n)
            listed = names[n].CompareNoCase(c.m_strName) == 0;
        if (!listed) {
            names.Add(c.m_strName);
            texts.Add(c.m_strText);
        }
    }
    return !names.IsEmpty();
}

BOOL CKvoNXButtonMapping::GetCommandText(CString& text, const CKvoCommand& command)
{
    // A nonzero id marks a driver function, whose name is looked up in the driver's list and not
    // in the catalogue.
    if (command.m_nId != 0) {
        text.Empty();
        CKvoFunction function;
        const int count = CKvoDeviceInterface::GetFunctionCount();
        for (int i = 0; i < count; ++i) {
            if (CKvoDeviceInterface::GetFunction(i, function) && function.m_nId == command.m_nId) {
                text = function.m_strName;
                return TRUE;
            }
        }
        return FALSE;
    }
    if (command.m_nItem != 0)
        return FALSE;
    CKvoCategoryList categories;
    CurrentCategories(categories);
    for (int i = 0; i < categories.GetCount(); ++i) {
        // A reference, so that GetCurrentName is asked of the very list object Find has just
        // searched.
        CKvoCategory& c = categories.GetAt(i);
        if (c.m_commands.Find(command))
            return c.m_commands.GetCurrentName(text);
    }
    return FALSE;
}

BOOL CKvoNXButtonMapping::GetCommandData(int& data, const CKvoCommand&)
{
    data = 0;
    return FALSE;
}

BOOL CKvoNXButtonMapping::GetDisplayText(CString& text, const CKvoCommand& command)
{
    return GetCommandText(text, command);
}

BOOL CKvoNXButtonMapping::GetCommands(CKvoCommandList& commands, const CString& category)
{
    commands.RemoveAll();
    if (category.CompareNoCase(g_szKvoFunctionCategory) == 0) {
        CKvoFunction function;
        const int count = CKvoDeviceInterface::GetFunctionCount();
        for (int i = 0; i < count; ++i)
            if (CKvoDeviceInterface::GetFunction(i, function))
                commands.Add(CKvoCommand(function));
    } else {
        CKvoCategoryList categories;
        CurrentCategories(categories);
        for (int i = 0; i < categories.GetCount(); ++i) {
            const CKvoCategory c = categories.GetAt(i);
            // No break after a match: every category of this name contributes its commands, as
            // GetCategories shows them under one entry.
            if (c.m_strName.CompareNoCase(category) != 0)
                continue;
            CKvoCommandList list = c.m_commands;
            for (int n = 0; n < list.GetCount(); ++n)
                commands.Add(list.GetAt(n));
        }
    }
    return !commands.IsEmpty();
}
