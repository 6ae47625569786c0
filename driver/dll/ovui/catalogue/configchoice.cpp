// Finding the profile folders, the lists of available configurations, the choice of
// the configuration for the current application, and the server's questions about
// configurations.
#define STRSAFE_NO_DEPRECATE
#include "catalogue.h"
#include <shlobj.h>
#include <strsafe.h>
#include <algorithm>
#include <string>
#include <vector>
#include "hvtini.h"
#include "localefolders.h"
#include "tltext.h"

namespace {

// Turns the configuration files on disk into parallel lists and picks from them the one to load
// for the application in front. The folders must be found before BuildAppNameLists scans them, and
// the lists must be built before a configuration is chosen or a question of the server is
// answered. A choice travels as a bare file name in model_.configFileName; ReadCurrentConfigFile
// joins it with each folder, looks it up in the lists and has ReadConfigFile replace the model's
// records. Executable names read from the files or passed in by callers are upper-cased, so plain
// wcscmp can match them. Factory files are searched before user files.
bool IsFolder(const wchar_t* path) {
    DWORD a = GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void Upper(wchar_t* text) { CharUpperW(text); }

// First value of a key, upper-cased when asked; false when the key is absent.
bool FirstValue(const wchar_t* key, const wchar_t* section, const wchar_t* path, wchar_t* out, size_t size, bool upper) {
    TlTokenList tokens = {};
    if (TlGetSingleToken(key, section, path, &tokens) != 0) return false;
    // Only the first item of the first group counts, and it is copied before the list is freed. A
    // value longer than the buffer is cut. When the key is absent `out` is left untouched, so
    // callers fill in their own fallback.
    StringCchCopyW(out, size, tokens.groups[0].items[0]);
    TlFreeTokenList(&tokens);
    if (upper) Upper(out);
    return true;
}

// Returns bare file names; `folder` must end with a backslash because the pattern is simply
// appended. A missing folder and one without matches both give an empty list.
std::vector<std::wstring> SortedProfiles(const wchar_t* folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((std::wstring(folder) + L"*.scg").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // The order in which the system reports files depends on the file system. Sorting without
    // regard to case fixes the list order, which decides which of several matching configurations
    // is found first.
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return _wcsicmp(a.c_str(), b.c_str()) < 0;
    });
    return names;
}

}  // namespace

const wchar_t* OvFileNamePart(const wchar_t* path) {
    // The result points into `path` and lives only as long as it does. A path without a backslash
    // is returned whole.
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

OvCatalogue::OvCatalogue(OvModel& model, OvServerLink& server, OvTexts& texts, OvCatalogueHost& host)
    : model_(model), server_(server), texts_(texts), host_(host) {}

// Tries the folder of the exact locale, then one of the same language, then en_us, all beside the
// server's executable. Each outcome leaves localeFolder ending with a backslash, which the later
// path building relies on.
void OvCatalogue::FindLocaleFolder() {
    wchar_t code[16] = {};
    OvCurrentLocaleCode(code, ARRAYSIZE(code));
    wchar_t server[MAX_PATH];
    server_.Executable(server);
    if (wchar_t* slash = wcsrchr(server, L'\\')) *slash = 0;
    wchar_t folder[MAX_PATH];
    StringCchPrintfW(folder, MAX_PATH, L"%s\\%s", server, code);
    if (IsFolder(folder)) {
        StringCchPrintfW(localeFolder, MAX_PATH, L"%s\\", folder);
        return;
    }
    const wchar_t* underscore = wcschr(code, L'_');
    // The underscore is kept in the prefix: for "de_AT" three characters remain and the pattern
    // ends in "de_*", which finds "de_DE" but not a folder that merely starts with "de". A code
    // without an underscore is used whole.
    int languageChars = underscore ? (int)(underscore - code) + 1 : (int)wcslen(code);
    wchar_t pattern[MAX_PATH];
    StringCchPrintfW(pattern, MAX_PATH, L"%s\\%.*s*", server, languageChars, code);
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(pattern, &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // The pattern can match plain files too, so the search goes on until a folder turns
            // up.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                StringCchPrintfW(localeFolder, MAX_PATH, L"%s\\%s\\", server, data.cFileName);
                FindClose(find);
                return;
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // This last choice is not tested for existence; BuildAppNameLists logs it and returns 0 when
    // there is no profiles folder below it.
    StringCchPrintfW(localeFolder, MAX_PATH, L"%s\\en_us\\", server);
}

void OvCatalogue::GetAppDataDir() {
    // Emptied first, so that every early return leaves it empty. BuildAppNameLists takes that to
    // mean there are no user configurations.
    userProfiles[0] = 0;
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path))) return;
    // CreateDirectoryW makes only the last part of a path, so the folders are created one level at
    // a time from the top.
    for (const wchar_t* part : {L"Marovin", L"Tarnvik", L"profiles"}) {
        StringCchCatW(path, MAX_PATH, L"\\");
        StringCchCatW(path, MAX_PATH, part);
        if (!IsFolder(path) && !CreateDirectoryW(path, nullptr)) {
            wchar_t line[512];
            StringCchPrintfW(line, ARRAYSIZE(line), L"GetAppDataDir:  Error (0x%x) creating directory (%s)",
                             (unsigned)GetLastError(), path);
            server_.Log(line);
            return;
        }
    }
    StringCchPrintfW(userProfiles, MAX_PATH, L"%s\\", path);
}

// Adds one entry per usable file to the five lists of its kind. All values are worked out before
// the first Append, so a skipped file leaves no entry in any list and one index means the same
// file in all five. Returns false when a list cannot grow.
bool OvCatalogue::ScanProfiles(const wchar_t* folder, bool user) {
    std::vector<std::wstring> names = SortedProfiles(folder);
    if (names.empty() && !user) server_.Log(L"OvUi->BuildAppNameLists: No default profiles.\n");
    OvStringList& files = user ? userFiles : defaultFiles;
    OvStringList& appNames = user ? userNames : defaultNames;
    OvStringList& executables = user ? userExecutables : defaultExecutables;
    OvStringList& protocols = user ? userProtocols : defaultProtocols;
    OvStringList& icons = user ? userIcons : defaultIcons;
    for (const std::wstring& name : names) {
        wchar_t path[MAX_PATH], protocol[64], appName[TL_TEXT], exe[MAX_PATH], icon[MAX_PATH];
        StringCchPrintfW(path, MAX_PATH, L"%s%s", folder, name.c_str());
        if (!FirstValue(L"TRANSPORT_PROTOCOL", L"CONFIGURATION", path, protocol, ARRAYSIZE(protocol), true))
            StringCchCopyW(protocol, ARRAYSIZE(protocol), L"NO_TRANSPORT");
        // Configurations for these two transports are listed only when the device is on the USB
        // port; with another port they are passed over without a log line.
        int id = TlTransportFromName(protocol);
        if ((id == OV_PROTOCOL_OFFICE || id == OV_WIN32_KEYBOARD) && wcscmp(model_.device.port, L"USB") != 0) continue;
        // The name is the one value without a fallback: a file lacking it is logged and left out.
        if (!FirstValue(L"APPLICATION_NAME", L"IDENTIFICATION", path, appName, ARRAYSIZE(appName), false)) {
            server_.LogFormat(L"OvUi->BuildAppNameLists: Unable to find valid ID section in file %s\n", path);
            continue;
        }
        // This fallback stays in lower case, unlike names read from a file. It therefore equals
        // the "unknown" that SetAppHdl uses when there is no application.
        if (!FirstValue(L"EXECUTABLES", L"CONFIGURATION", path, exe, ARRAYSIZE(exe), true))
            StringCchCopyW(exe, ARRAYSIZE(exe), L"unknown");
        if (!FirstValue(L"ICON", L"CONFIGURATION", path, icon, ARRAYSIZE(icon), true))
            StringCchCopyW(icon, ARRAYSIZE(icon), user ? L"unknown" : L"");
        if (!files.Append(path) || !appNames.Append(appName) || !protocols.Append(protocol) ||
            !executables.Append(exe) || !icons.Append(icon))
            return false;
    }
    return true;
}

void OvCatalogue::FindUserName() {
    // A failed lookup empties the name, and the next line then turns an empty name, or "default"
    // in any case, into "none".
    if (OvInitGetCurrentUserW(userName, 255) != 0) userName[0] = 0;
    if (!userName[0] || _wcsicmp(userName, L"default") == 0) StringCchCopyW(userName, 256, L"none");
}

void OvCatalogue::Clear() {
    // All ten lists go together, since the entries of a kind are tied only by their index.
    for (OvStringList* list : {&defaultFiles, &defaultNames, &defaultExecutables, &defaultProtocols, &defaultIcons,
                               &userFiles, &userNames, &userExecutables, &userProtocols, &userIcons})
        list->Clear();
}

// Rebuilds the lists from disk and returns 1 when at least one configuration was found, else 0.
// Emptying them first keeps a second call from doubling the entries.
int OvCatalogue::BuildAppNameLists() {
    Clear();
    // The token cache is off for the whole scan and must be on again afterwards, which is why
    // failures set `result` and fall through to the end instead of returning.
    TlDisableCache();
    wchar_t profiles[MAX_PATH], defaults[MAX_PATH];
    StringCchPrintfW(profiles, MAX_PATH, L"%sprofiles\\", localeFolder);
    StringCchPrintfW(defaults, MAX_PATH, L"%sprofiles\\default\\", localeFolder);
    int result = 1;
    // Without the factory profiles folder the user folder is not scanned either, so the lists stay
    // empty.
    if (!IsFolder(profiles)) {
        server_.LogFormat(L"OvUi->BuildAppNameLists: No profiles directory %s\n", profiles);
        result = 0;
    } else {
        if (IsFolder(defaults)) ScanProfiles(defaults, false);
        if (userProfiles[0] && IsFolder(userProfiles)) ScanProfiles(userProfiles, true);
        if (defaultFiles.count == 0 && userFiles.count == 0) {
            server_.Log(L"OvUi->BuildAppNameLists: Unable to find any Application Names.\n");
            result = 0;
        }
    }
    TlEnableCache();
    return result;
}

// Only the file name is stored, without its folder and without reading anything. An entry for all
// applications ("*.*") does not count as a match here; the executable must be the current one.
void OvCatalogue::FindDefaultConfig() {
    for (int i = 0; i < defaultExecutables.count; ++i)
        if (wcscmp(defaultExecutables[i], model_.currentApp) == 0) {
            StringCchCopyW(model_.configFileName, MAX_PATH, OvFileNamePart(defaultFiles[i]));
            return;
        }
    for (int i = 0; i < userExecutables.count; ++i)
        if (wcscmp(userExecutables[i], model_.currentApp) == 0) {
            StringCchCopyW(model_.configFileName, MAX_PATH, OvFileNamePart(userFiles[i]));
            return;
        }
    // The fallback is set whether or not such a file is listed; ReadCurrentConfigFile goes on to
    // the first file in the lists when it is not.
    StringCchCopyW(model_.configFileName, MAX_PATH, L"any.scg");
    server_.Log(L"COvuiApp::FindDefaultConfig: Could not find a better config.  Defaulting to any.scg\n");
}

// Returns 1 on success and 0 on failure, the reverse of ReadCurrentConfigFile. The file is read
// twice to get two separate records, one to be edited and one that keeps the saved state.
int OvCatalogue::ReadConfigFile(const wchar_t* path) {
    TlConfig* first = TlNewConfig();
    TlConfig* second = TlNewConfig();
    if (!first || !second) {
        TlDeleteConfig(first);
        TlDeleteConfig(second);
        server_.Log(L"OvUi->ReadConfigFile: Not enough memory.\n");
        return 0;
    }
    if (TlReadConfigFile(first, path) != 0 || TlReadConfigFile(second, path) != 0) {
        TlDeleteConfig(first);
        TlDeleteConfig(second);
        server_.LogFormat(L"OvUi->ReadConfigFile: Unable to read %s\n", path);
        return 0;
    }
    // The old records are deleted only now, after both reads succeeded, so a file that cannot be
    // read leaves the current configuration in place. Pointers into the old records are invalid
    // from here on.
    for (TlConfig** record : {&model_.config, &model_.savedConfig}) TlDeleteConfig(*record);
    model_.config = first;
    model_.savedConfig = second;
    ++model_.configReads;
    StringCchCopyW(model_.configPath, MAX_PATH, path);
    StringCchCopyW(model_.displayName, MAX_PATH, model_.config->applicationName);
    StringCchCopyW(model_.configFileName, MAX_PATH, OvFileNamePart(path));
    // The length passed includes the terminating zero. Storing the choice here means any
    // successful read for a known application becomes its remembered configuration.
    if (model_.KnownApplication()) OvInitSetCurrentConfigEx(model_.currentApp, model_.configFileName, (int32_t)wcslen(model_.configFileName) + 1);
    host_.SetSingleAxisMode(0);
    return 1;
}

// Looks for the remembered file first, then for the default one, and at last takes the first file
// in the lists. Returns 0 when a configuration was read and 1 when not.
int OvCatalogue::ReadCurrentConfigFile() {
    struct Group { OvStringList* files; OvStringList* names; OvStringList* executables; const wchar_t* folder; };
    wchar_t defaults[MAX_PATH];
    StringCchPrintfW(defaults, MAX_PATH, L"%sprofiles\\default\\", localeFolder);
    Group groups[2] = {{&defaultFiles, &defaultNames, &defaultExecutables, defaults},
                       {&userFiles, &userNames, &userExecutables, userProfiles}};
    auto tryRead = [&](int index, Group& g) {
        // Path and name are set before the read, so after a failure they name the file that was
        // tried while the records are still the earlier ones.
        StringCchCopyW(model_.configPath, MAX_PATH, (*g.files)[index]);
        StringCchCopyW(model_.displayName, MAX_PATH, (*g.names)[index]);
        if (ReadConfigFile((*g.files)[index])) return 0;
        server_.LogFormat(L"OvUi->ReadCurrentConfigFile: Unable to read config file %s\n", (*g.files)[index]);
        return 1;
    };
    // The first pass uses the file name already in the model. The second replaces it with the
    // result of FindDefaultConfig and no longer checks the executable, as the name was just chosen
    // for it.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) FindDefaultConfig();
        for (Group& g : groups) {
            wchar_t wanted[MAX_PATH];
            // The lists hold full paths, so the name is joined with the folder of each group. When
            // both folders have a file of that name, the factory one is taken.
            StringCchPrintfW(wanted, MAX_PATH, L"%s%s", g.folder, model_.configFileName);
            for (int i = 0; i < g.files->count; ++i) {
                if (wcscmp((*g.files)[i], wanted) != 0) continue;
                // A name left over from another application is refused unless its configuration is
                // for this executable or for all of them.
                if (pass == 0 && wcscmp((*g.executables)[i], model_.currentApp) != 0 && wcscmp((*g.executables)[i], L"*.*") != 0)
                    continue;
                // The first match ends the search even when its read fails; no other file is tried
                // after it.
                return tryRead(i, g);
            }
        }
    }
    if (defaultFiles.count > 0) {
        server_.LogFormat(L"OvUi->ReadCurrentConfigFile: Unable to read any config files, trying first one in list <%s>\n",
                  defaultFiles[0]);
        return tryRead(0, groups[0]);
    }
    if (userFiles.count > 0) return tryRead(0, groups[1]);
    server_.Log(L"OvUi->ReadCurrentConfigFile: No configuration files.\n");
    return 1;
}

// The icon file of an entry in the icons folder beside the server; empty for none.
static std::wstring EntryIconPath(const wchar_t* iconFolder, const wchar_t* file) {
    wchar_t path[MAX_PATH];
    // A path that does not fit counts as no icon, rather than being cut to the name of some other
    // file.
    if (!file || !file[0] || FAILED(StringCchPrintfW(path, MAX_PATH, L"%s%s", iconFolder, file))) return L"";
    return path;
}

// Fills the application box from both groups of lists, and does nothing before the windows exist.
// It must run again after the lists, the current application or the displayed configuration
// change, because the entries are copies.
void OvCatalogue::ResetAppNameBox() {
    if (!model_.windowsCreated) return;
    wchar_t iconFolder[MAX_PATH];
    server_.Executable(iconFolder);
    // The backslash is kept here, so "icons\" can be appended directly.
    if (wchar_t* slash = wcsrchr(iconFolder, L'\\')) slash[1] = 0;
    StringCchCatW(iconFolder, MAX_PATH, L"icons\\");
    wchar_t disabledText[512] = {};
    GetDisabledConfigs(model_.currentApp, model_.deviceRow, disabledText, ARRAYSIZE(disabledText));
    TlDelimitedList disabled(disabledText, L";");

    std::vector<OvApplicationEntry> entries;
    struct Group { OvStringList *files, *names, *executables, *icons; bool user; } groups[2] = {
        {&defaultFiles, &defaultNames, &defaultExecutables, &defaultIcons, false},
        {&userFiles, &userNames, &userExecutables, &userIcons, true}};
    for (Group& g : groups)
        for (int i = 0; i < g.files->count; ++i) {
            OvApplicationEntry e;
            e.name = (*g.names)[i];
            e.path = (*g.files)[i];
            // An entry is shown when it is for the current executable, for all executables, or has
            // the name now displayed. The last case keeps the loaded configuration visible even
            // when it was made for another application.
            e.listed = !wcscmp((*g.executables)[i], model_.currentApp) || !wcscmp((*g.executables)[i], L"*.*") ||
                       !wcscmp((*g.names)[i], model_.displayName);
            if (e.listed) {
                e.iconPath = EntryIconPath(iconFolder, (*g.icons)[i]);
                e.enabled = IsConfigEnabled((*g.files)[i], disabled) != 0;
            }
            e.removable = g.user;
            // User configurations are kept even when not listed, because they can still be
            // removed; a factory one that is not listed is dropped.
            if (e.listed || e.removable) entries.push_back(std::move(e));
        }
    model_.SetApplicationBox(std::move(entries), model_.displayName);
    if (model_.ApplicationSelection() < 0) OutputDebugStringW(L"Error loading m_application combobox string\n");
}

// Moves the layer to another application: settles the old one, chooses and reads a configuration
// for the new one, then refreshes the panel and the box. A null `app` stands for no application
// and gives the name "unknown".
HvtErrorCode OvCatalogue::SetAppHdl(const OvAppHdl* app) {
    wchar_t name[MAX_PATH] = L"unknown";
    if (app) {
        // The length -1 makes the conversion include the terminating zero. A name that cannot be
        // converted or does not fit becomes empty.
        if (!MultiByteToWideChar(CP_ACP, 0, app->openData.exeName, -1, name, MAX_PATH)) name[0] = 0;
        name[MAX_PATH - 1] = 0;
        Upper(name);
    }
    // Before the start-up is complete only the name is noted; there is no panel to fill and
    // nothing to save yet.
    if (!model_.initialised || !model_.windowsCreated) {
        StringCchCopyW(model_.currentApp, MAX_PATH, name);
        return HVT_OK;
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // Saving and remembering must come before currentApp is overwritten, since both work on the
    // application being left. Swapped, the old file name would be stored for the new application.
    if (model_.KnownApplication()) OfferToSaveChanges(nullptr, false);
    RememberConfigChoice();
    StringCchCopyW(model_.currentApp, MAX_PATH, name);
    // A nonzero result means that no choice is stored, and the default is looked up instead.
    if (!model_.KnownApplication() || OvInitGetCurrentConfigExW(model_.currentApp, model_.configFileName, MAX_PATH) != 0) FindDefaultConfig();
    // Reading and filling the panel run at normal priority and the earlier class is put back
    // afterwards. GetPriorityClass gives 0 on failure, and then there is nothing to restore.
    DWORD priority = GetPriorityClass(GetCurrentProcess());
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
    ReadCurrentConfigFile();
    host_.ConfigToGUI();
    if (priority) SetPriorityClass(GetCurrentProcess(), priority);
    ResetAppNameBox();
    if (model_.config && model_.config->showInstructions == TL_SHOW_TRUE) host_.ShowInstructions(model_.config->instructions);
    // SetCursor returned null if no cursor was showing before; the arrow then replaces the wait
    // cursor.
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
    return HVT_OK;
}

void OvCatalogue::CloseAppHdl() {
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The save question comes first, so the file name remembered on the next line is the one in
    // force after a possible save.
    if (model_.initialised && model_.KnownApplication()) OfferToSaveChanges(nullptr, false);
    RememberConfigChoice();
    SetCursor(previous ? previous : LoadCursorW(nullptr, IDC_ARROW));
}

void OvCatalogue::RememberConfigChoice() {
    // An empty file name is never stored, which keeps an earlier choice from being overwritten by
    // nothing.
    if (model_.initialised && model_.KnownApplication() && model_.configFileName[0])
        OvInitSetCurrentConfigEx(model_.currentApp, model_.configFileName, (int32_t)wcslen(model_.configFileName) + 1);
}

// `path` must have room for MAX_PATH characters, as no length is passed. It is written only when a
// configuration for exactly this executable is listed.
HvtErrorCode OvCatalogue::CheckForConfig(const wchar_t* exeName, wchar_t* path) {
    if (!exeName || !path) return HVT_INVALID_ARGUMENT;
    wchar_t name[MAX_PATH];
    StringCchCopyW(name, MAX_PATH, exeName);
    Upper(name);
    for (OvStringList* group : {&defaultExecutables, &userExecutables}) {
        OvStringList& files = group == &defaultExecutables ? defaultFiles : userFiles;
        for (int i = 0; i < group->count; ++i)
            if (wcscmp((*group)[i], name) == 0) {
                StringCchCopyW(path, MAX_PATH, files[i]);
                return HVT_OK;
            }
    }
    return HVT_NOT_FOUND;
}

HvtErrorCode OvCatalogue::GetConfigProtocol(const wchar_t* file, int32_t* protocol, bool fullPath) {
    // `protocol` is written only on success. A full path is compared as it stands with both lists;
    // a bare name is joined with the factory folder first and, if not found, with the user folder.
    if (!file || !protocol) return HVT_INVALID_ARGUMENT;
    wchar_t wanted[MAX_PATH];
    if (fullPath) StringCchCopyW(wanted, MAX_PATH, file);
    else StringCchPrintfW(wanted, MAX_PATH, L"%sprofiles\\default\\%s", localeFolder, file);
    for (int i = 0; i < defaultFiles.count; ++i)
        if (wcscmp(defaultFiles[i], wanted) == 0) { *protocol = TlTransportFromName(defaultProtocols[i]); return HVT_OK; }
    if (!fullPath) StringCchPrintfW(wanted, MAX_PATH, L"%s%s", userProfiles, file);
    for (int i = 0; i < userFiles.count; ++i)
        if (wcscmp(userFiles[i], wanted) == 0) { *protocol = TlTransportFromName(userProtocols[i]); return HVT_OK; }
    return HVT_NOT_FOUND;
}

// Finds the first configuration that fits both the executable and the transport, so one executable
// may have several files that differ in their transport.
HvtErrorCode OvCatalogue::MatchConfigProtocol(const wchar_t* exeName, int32_t protocol, wchar_t* path, int32_t length) {
    if (!exeName || !path || length <= 0) return HVT_INVALID_ARGUMENT;
    wchar_t name[MAX_PATH];
    StringCchCopyW(name, MAX_PATH, exeName);
    Upper(name);
    struct { OvStringList* exes; OvStringList* files; OvStringList* protocols; const wchar_t* text; } groups[2] = {
        {&defaultExecutables, &defaultFiles, &defaultProtocols, L"OvUiMatchConfigProtocol: Found default config (%s) for %s\n"},
        {&userExecutables, &userFiles, &userProtocols, L"OvUiMatchConfigProtocol: Found user config (%s) for %s\n"}};
    for (auto& g : groups)
        for (int i = 0; i < g.exes->count; ++i)
            if (wcscmp((*g.exes)[i], name) == 0 && TlTransportFromName((*g.protocols)[i]) == protocol) {
                wchar_t line[2 * MAX_PATH + 64];
                StringCchPrintfW(line, ARRAYSIZE(line), g.text, (*g.files)[i], exeName);
                OutputDebugStringW(line);
                // `length` counts characters including the terminating zero: with 10, at most 9
                // characters of the path are copied and a longer path is cut.
                StringCchCopyNW(path, (size_t)length, (*g.files)[i], (size_t)length - 1);
                path[length - 1] = 0;
                return HVT_OK;
            }
    return HVT_NOT_FOUND;
}

HvtErrorCode OvCatalogue::GetConfigInt32Value(const OvAppHdl* app, const wchar_t* key, int32_t* value) {
    // Without a loaded configuration there is no value to give, and the call is refused in the
    // same way as for a null argument.
    if (!app || !key || !value || !model_.config) return HVT_INVALID_ARGUMENT;
    *value = model_.config->transportProtocol;
    return HVT_OK;
}
