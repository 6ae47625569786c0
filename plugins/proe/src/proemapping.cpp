/*
 * Keeps the button mappings in step with the host's current mode and answers the button editor's
 * questions about commands. A poll compares the mode and then its display id, and only a new
 * display id rebuilds the mappings; the framework's callbacks pass assignments and names on to the
 * driver. A command's kind and ids decide where its text comes from: the mapkey list, the driver's
 * functions, the built-ins or, last, the host's resource files. Those files are found from the
 * host directory, which the constructor settles. The mapkey list has a current entry that Find
 * sets and the reads after it use.
 */
#include "proemapping.h"
#include <shlwapi.h>
#include "builtins.h"
#include "filetext.h"
#include "hostcommand.h"
#include "hostmodes.h"
#include "kvolib/kvocharapi.h"
#include "kvoframework/kvodeviceinterface.h"
#include "proekinds.h"
#include "protoolkit.h"
#include "resource.h"
#include "resourcereader.h"

using _Kvo::CString;
using _Kvo::CStringList;
using _Kvo::KCHAR;

const KCHAR* const g_szProEFunctionCategory = KVO_T("Tarnvik");

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The folder three levels above the host's program.
CString ProgramRoot()
{
    KCHAR path[MAX_PATH] = {0};
    const DWORD n = ::KAPI(GetModuleFileName)(NULL, path, MAX_PATH);
    // GetModuleFileName returns the buffer size when it had to cut the path, so a result of
    // MAX_PATH is refused as well as 0.
    if (n == 0 || n >= MAX_PATH)
        return CString();
    // The first pass removes the file name and the next two a folder each: D:\host\x86\obj\pro.exe
    // becomes D:\host\x86\obj, D:\host\x86 and then D:\host.
    for (int i = 0; i < 3; ++i)
        ::KAPI(PathRemoveFileSpec)(path);
    return CString(path);
}

CString CurrentFolder()
{
    KCHAR path[MAX_PATH] = {0};
    const DWORD n = ::KAPI(GetCurrentDirectory)(MAX_PATH, path);
    // For a folder that does not fit, GetCurrentDirectory returns the size it needs and not the
    // length copied, so such a result also gives an empty text.
    return n > 0 && n < MAX_PATH ? CString(path) : CString();
}

// A mapkey is excluded because its m_strCommand holds the mapkey's name, which has no resource
// file. Other kinds pass as soon as they carry an identifier.
bool IsHostCommand(const CKvoCommand& command)
{
    return command.m_nKind != KVO_KIND_MACRO && !command.m_strCommand.IsEmpty();
}

// The driver function's name by its id, searching from the first.
BOOL FunctionName(int id, CString& name)
{
    // Emptied first, so that an unknown id leaves no earlier text behind. The ids are not
    // positions in the list, hence the search.
    name.Empty();
    const int count = CKvoDeviceInterface::GetFunctionCount();
    for (int i = 0; i < count; ++i) {
        CKvoFunction function;
        if (CKvoDeviceInterface::GetFunction(i, function) && function.m_nId == id) {
            name = function.m_strName;
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

// The last mode starts at -3 because -1 is a value LoadMappings really uses, for a failed mode
// query. The first call therefore counts as a change even when that query fails.
CKvoProEButtonMapping::CKvoProEButtonMapping(const KCHAR* applicationName)
    : CKvoButtonMapping(applicationName), m_nLastMode(-3), m_nLastDisplayId(-1)
{
    m_strHostDirectory = EnvironmentText(KVO_T("PRO_DIRECTORY"));
    if (m_strHostDirectory.IsEmpty())
        m_strHostDirectory = ProgramRoot();
    CString config = CurrentFolder();
    config.AppendPath(KVO_T("config.pro"));
    if (m_configFile.Open(config))
        m_configFile.ReadMapkeys(m_mapkeys);
    m_configFile.Close();
}

CKvoProEButtonMapping::~CKvoProEButtonMapping() {}

// ---------------------------------------------------------------------------------
// Modes

int CKvoProEButtonMapping::LoadMappings()
{
    try {
        ProMode mode = -1;
        const ProError status = ProModeCurrentGet(&mode);
        if (status != PRO_TK_NO_ERROR) {
            ProTraceReport("ProModeCurrentGet", "LoadMappings", status);
            mode = -1;
        }
        if (mode == m_nLastMode)
            return 0;
        m_nLastMode = mode;
        const ProEModeRow& row = ProEModeNames(mode);
        const CString name(row.name);
        CStringList names;
        names.Add(name + KVO_T(" 1"));
        names.Add(name + KVO_T(" 2"));
        // The base table comes first, then the tables of the mappings named " 1" and " 2" in that
        // order; the null pointer ends the list.
        const CKvoCommand* tables[] = {ProEDefaultCommandTables(PROE_TABLE_BASE), ProEDefaultCommandTables(row.first),
                                       ProEDefaultCommandTables(row.second), nullptr};
        // Modes may share a display id. Going from mode 3 to mode 5 with the same id stores 5 as
        // the last mode but returns 0 here, so the mappings and the sub key stay those set up for
        // mode 3.
        if ((int)row.displayId == m_nLastDisplayId)
            return 0;
        m_nLastDisplayId = (int)row.displayId;
        SetUserMappingName(Text(row.displayId));
        // The sub key is the name in the mode table and not the display text loaded from the
        // resources, so a changed string resource does not move the stored mappings.
        SetSubKey(name);
        CKvoButtonMapping::Initialize(names, tables);
        return 1;
    } catch (...) {
        return 0;
    }
}

int CKvoProEButtonMapping::ReloadMapkeysIfChanged()
{
    try {
        return m_configFile.Reload(m_mapkeys, TRUE) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

BOOL CKvoProEButtonMapping::GetButtonCommand(int index, CProECommand& out)
{
    CKvoCommand command;
    if (!GetAssignment(index, command))
        return FALSE;
    // Replaces the whole record, which also clears a macro left in out by an earlier call. A
    // mapkey that is no longer in the list still returns TRUE, with the assigned command.
    out = CProECommand(command);
    if (command.m_nKind == KVO_KIND_MACRO && m_mapkeys.Find(command))
        m_mapkeys.CopyCurrent(out);
    return TRUE;
}

// ---------------------------------------------------------------------------------
// What goes to the device

int CKvoProEButtonMapping::OnAssignmentChanged(int index, const CKvoCommand& command)
{
    return CKvoDeviceInterface::AssignButton(index + 1, command) ? 1 : 0;
}

int CKvoProEButtonMapping::OnMappingRenamed(const CString& name)
{
    return CKvoDeviceInterface::SetInfoLine(CString(KVO_T("Pro/ENGINEER ")) + name) ? 1 : 0;
}

// ---------------------------------------------------------------------------------
// The catalogue

CString CKvoProEButtonMapping::ResourcePath(const CString& identifier) const
{
    CString path = m_strHostDirectory;
    path.AppendPath(KVO_T("text/resource"));
    path.AppendPath(identifier);
    path += KVO_T(".res");
    return path;
}

BOOL CKvoProEButtonMapping::GetCategoryName(CString& category, const CKvoCommand& command)
{
    // The prefix lookup works on host identifiers, so a mapkey has to be sorted out before it. Id
    // 0 means no category, and category is then left as it was.
    const UINT id = command.m_nKind == KVO_KIND_MACRO ? IDS_CATEGORY_MAPKEYS : ProECategoryOf(command.m_strCommand);
    if (id == 0)
        return FALSE;
    category = Text(id);
    return TRUE;
}

BOOL CKvoProEButtonMapping::GetCategories(CStringList& names, CStringList& texts)
{
    names.RemoveAll();
    AddCategoryName(names, texts, ViewCategoryName());
    // The driver's category appears only once functions are known; before that it would open an
    // empty list.
    if (CKvoDeviceInterface::GetFunctionCount() > 0)
        AddCategoryName(names, texts, g_szProEFunctionCategory);
    AddCategoryName(names, texts, MenuPickCategoryName());
    for (int i = 0; i < ProECategoryPrefixCount; ++i)
        AddCategoryName(names, texts, Text(ProECategoryPrefixes[i].textId));
    return !names.IsEmpty();
}

// The result tells the source and not whether there is a text: mapkeys, driver functions and
// built-ins can return TRUE, while an item's string or a host command's label is put in text with
// FALSE. The order of the tests matters, since a function id is looked up before the built-ins are
// asked.
BOOL CKvoProEButtonMapping::GetCommandText(CString& text, const CKvoCommand& command)
{
    if (command.m_nKind == KVO_KIND_MACRO)
        return m_mapkeys.Find(command) && m_mapkeys.GetCurrentName(text);
    if (command.m_nId != 0)
        return FunctionName(command.m_nId, text);
    if (GetBuiltinText(command, text))
        return TRUE;
    if (command.m_nItem != 0) {
        text = Text((UINT)command.m_nItem);
        return FALSE;
    }
    if (command.m_strCommand.IsEmpty())
        return FALSE;
    text = command.m_strCommand;
    CProEResourceReader reader;
    // The identifier stands as the text until a resource file is read whose own command name
    // agrees with it, ignoring case; only then does the label replace it.
    if (reader.Load(ResourcePath(command.m_strCommand)) && reader.GetName().CompareNoCase(command.m_strCommand) == 0)
        text = reader.GetLabel();
    return FALSE;
}

BOOL CKvoProEButtonMapping::GetCommandData(int& data, const CKvoCommand& command)
{
    data = 0;
    if (!IsHostCommand(command))
        return FALSE;
    CProEResourceReader reader;
    // The answer is in data alone, as the result is FALSE on all paths. IsCheckButton needs the
    // file still open, so it is asked while the reader is alive.
    if (reader.Load(ResourcePath(command.m_strCommand)) &&
        reader.GetName().CompareNoCase(command.m_strCommand) == 0 && reader.IsCheckButton())
        data = 1;
    return FALSE;
}

BOOL CKvoProEButtonMapping::GetDisplayText(CString& text, const CKvoCommand& command)
{
    if (command.m_nKind == KVO_KIND_MACRO) {
        CProECommand entry;
        if (!m_mapkeys.Find(command) || !m_mapkeys.CopyCurrent(entry))
            return FALSE;
        text = entry.m_strText;
        return TRUE;
    }
    // Function ids and items that are no built-ins share the texts of GetCommandText. A host
    // command falls through to its bare identifier, without a resource file being opened.
    if (command.m_nId != 0 || (command.m_nItem != 0 && !IsBuiltinCommand(command)))
        return GetCommandText(text, command);
    if (GetBuiltinText(command, text))
        return TRUE;
    text = command.m_strCommand;
    return FALSE;
}

BOOL CKvoProEButtonMapping::GetCommands(CKvoCommandList& commands, const CString& category)
{
    commands.RemoveAll();
    if (category.CompareNoCase(Text(IDS_CATEGORY_MAPKEYS)) == 0) {
        // Refreshed before the loop, so that the count and the positions belong to the list being
        // copied.
        m_configFile.Reload(m_mapkeys, FALSE);
        for (int i = 0; i < m_mapkeys.GetCount(); ++i)
            commands.Add(m_mapkeys.GetAt(i));
    } else if (category.CompareNoCase(g_szProEFunctionCategory) == 0) {
        const int count = CKvoDeviceInterface::GetFunctionCount();
        for (int i = 0; i < count; ++i) {
            CKvoFunction function;
            if (CKvoDeviceInterface::GetFunction(i, function))
                commands.Add(CKvoCommand(function));
        }
    } else if (category.CompareNoCase(ViewCategoryName()) == 0) {
        AppendViewCommands(commands);
    } else if (category.CompareNoCase(MenuPickCategoryName()) == 0) {
        AppendMenuPickCommands(commands);
    } else {
        // The loop goes on after a match: prefixes that share a category text all add their
        // commands to the one list.
        for (int i = 0; i < ProECategoryPrefixCount; ++i) {
            if (category.CompareNoCase(Text(ProECategoryPrefixes[i].textId)) == 0)
                AppendHostCommands(commands, ProECategoryPrefixes[i].prefix);
        }
    }
    return !commands.IsEmpty();
}

void CKvoProEButtonMapping::AppendHostCommands(CKvoCommandList& commands, const KCHAR* prefix) const
{
    CString folder = m_strHostDirectory;
    folder.AppendPath(KVO_T("text/resource"));
    CString pattern = folder;
    // The prefix continues the file name and is no folder: "view" gives the pattern
    // procmdview*.res.
    pattern.AppendPath(KVO_T("procmd"));
    pattern += prefix;
    pattern += KVO_T("*.res");
#ifdef KVO_ANSI
    WIN32_FIND_DATAA found;
#else
    WIN32_FIND_DATAW found;
#endif
    HANDLE search = ::KAPI(FindFirstFile)(pattern, &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        CString path = folder;
        path.AppendPath(found.cFileName);
        CProEResourceReader reader;
        std::string name;
        ProCmdId id = NULL;
        // A file counts only if the host knows its command in this session and it has a label. The
        // tests run in this order because the lookup needs the narrow name, which comes from the
        // loaded file.
        if (!reader.Load(path) || !NarrowHostText(reader.GetName(), name) ||
            ProCmdCmdIdFind(name.c_str(), &id) != PRO_TK_NO_ERROR || id == NULL || reader.GetLabel().IsEmpty())
            continue;
        const CKvoCommand command(reader.GetName(), reader.GetLabel(), reader.GetHelpText());
        if (!commands.Find(command))
            commands.Add(command);
    } while (::KAPI(FindNextFile)(search, &found));
    ::FindClose(search);
}
