// The plug-in's main object: start-up, host window search, menu, timer and buttons.
#include "kvoproe.h"
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <knownfolders.h>
#include <string>
#include "hvtdata.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvoframework/kvoevent.h"
#include "kvolib/kvothread.h"
#include "builtins.h"
#include "hostcommand.h"
#include "kvozidevice.h"
#include "proecommands.h"
#include "proekinds.h"
#include "protoolkit.h"

namespace {

// The object that TimerProc works on, since a timer procedure is handed no object pointer. The
// constructor sets it and the destructor clears it.
CKvoProE* g_current = nullptr;

const wchar_t kMessageFile[] = L"kvoproengineer.txt";
const char kMenu[] = "KvoProE";

std::wstring Wide(const _Kvo::CString& text)
{
    const _Kvo::KCHAR* p = text;
    if constexpr (sizeof(_Kvo::KCHAR) == sizeof(wchar_t)) {
        return std::wstring(reinterpret_cast<const wchar_t*>(p));
    } else {
        const char* narrow = reinterpret_cast<const char*>(p);
        int n = ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, NULL, 0);
        // n includes the terminator, so "abc" gives 4 and is cut to 3 below. A failed conversion
        // gives 0; the single zero character then becomes an empty string.
        std::wstring out(n > 0 ? n : 1, L'\0');
        ::MultiByteToWideChar(CP_ACP, 0, narrow, -1, &out[0], n);
        out.resize(wcslen(out.c_str()));
        return out;
    }
}

_Kvo::CString Environment(const wchar_t* name)
{
    wchar_t value[1024] = {};
    const DWORD n = ::GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? _Kvo::CString(value) : _Kvo::CString();
}

bool VisibleAndEnabled(HWND window) { return ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

BOOL CALLBACK FirstUsable(HWND window, LPARAM found)
{
    if (VisibleAndEnabled(::GetAncestor(window, GA_ROOTOWNER))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FirstOfProcess(HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process == ::GetCurrentProcessId() && VisibleAndEnabled(::GetAncestor(window, GA_ROOTOWNER))) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring LongPath(const std::wstring& path)
{
    wchar_t out[MAX_PATH] = {};
    const DWORD n = ::GetLongPathNameW(path.c_str(), out, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(out, n) : std::wstring();
}

// A full path: a drive with its root, or a network path.
bool IsFullPath(const std::wstring& path)
{
    return (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') ||
           (path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\');
}

// The path as the system resolves it: the long-path prefix taken off ("\\?\UNC\" back
// to "\\"), the full path with "." and ".." resolved, separators as backslashes, no
// trailing one. Empty for a relative or drive-relative path, a device path, a wildcard
// or one that does not fit MAX_PATH.
std::wstring NormalPath(std::wstring path)
{
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.compare(0, 4, L"\\\\?\\") == 0)
        path = path.substr(4);
    // Device paths begin with two backslashes and would pass as network paths, so they are refused
    // by their prefix. Wildcards are refused because the shell's delete would expand them, and a
    // relative path because it would depend on the process's current folder.
    if (!IsFullPath(path) || path.compare(0, 4, L"\\\\.\\") == 0 || path.compare(0, 4, L"\\\\?\\") == 0 ||
        path.find_first_of(L"*?") != std::wstring::npos)
        return std::wstring();
    wchar_t full[MAX_PATH] = {};
    // Success returns the length without the terminator, a buffer that is too small the size
    // needed; the one test against MAX_PATH therefore catches each path that did not fit.
    const DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, NULL);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    std::wstring out(full, n);
    while (out.size() > 3 && out.back() == L'\\')
        out.pop_back();
    return IsFullPath(out) ? out : std::wstring();
}

// A normal path for comparing: its long form where it exists, lower case, ending in a
// separator (so that "C:\a\" is around "C:\a\b\" and not around "C:\ab\").
std::wstring FolderKey(const std::wstring& normal)
{
    // The path must not be empty, or key[0] and key.back() below would have nothing to refer to.
    // The long form makes the short 8.3 name and the full name of one folder compare equal.
    std::wstring key = LongPath(normal);
    if (key.empty())
        key = normal;
    ::CharLowerBuffW(&key[0], (DWORD)key.size());
    if (key.back() != L'\\')
        key += L'\\';
    return key;
}

bool Inside(const std::wstring& innerKey, const std::wstring& outerKey)
{
    return innerKey.compare(0, outerKey.size(), outerKey) == 0;
}

// The folders of the path below its drive or share ("C:\a\b": 2; "\\s\share\a": 1).
int LevelsBelowRoot(const std::wstring& normal)
{
    size_t at = 3;   // after "C:\"
    if (normal[0] == L'\\') {
        // after "\\server\share\"
        const size_t server = normal.find(L'\\', 2);
        // Without a separator after the share there is no folder below it, so "\\s\share" gives 0.
        // In "\\s\share\a" the separators are at 3 and 9, and counting starts at 10.
        const size_t share = server == std::wstring::npos ? server : normal.find(L'\\', server + 1);
        if (share == std::wstring::npos)
            return 0;
        at = share + 1;
    }
    int levels = 0;
    bool inName = false;
    for (size_t i = at; i < normal.size(); ++i) {
        if (normal[i] != L'\\' && !inName)
            ++levels;
        inName = normal[i] != L'\\';
    }
    return levels;
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = NULL;
    std::wstring out;
    // The folder need not exist for its path to be returned. An empty result stands for failure;
    // IsSystemPlace skips it, as FolderKey cannot take an empty path.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, NULL, &path)) && path != NULL)
        out = NormalPath(path);
    ::CoTaskMemFree(path);
    return out;
}

// Whether the folder lies where deleting it would take the system or the user's data:
// in or at the Windows and system folders, at or around the profile, program and
// program-data folders.
bool IsSystemPlace(const std::wstring& key)
{
    static const KNOWNFOLDERID* const within[] = {&FOLDERID_Windows, &FOLDERID_System, &FOLDERID_SystemX86};
    static const KNOWNFOLDERID* const around[] = {&FOLDERID_Profile,         &FOLDERID_UserProfiles,
                                                  &FOLDERID_ProgramFiles,    &FOLDERID_ProgramFilesX86,
                                                  &FOLDERID_ProgramFilesCommon, &FOLDERID_ProgramData,
                                                  &FOLDERID_Public};
    for (const KNOWNFOLDERID* id : within) {
        const std::wstring folder = KnownFolder(*id);
        if (!folder.empty() && Inside(key, FolderKey(folder)))
            return true;
    }
    // The arguments are swapped here: a folder is refused when it equals or contains one of these,
    // such as the parent of the user profiles. A folder deeper inside, say below the user's own
    // profile, passes this loop.
    for (const KNOWNFOLDERID* id : around) {
        const std::wstring folder = KnownFolder(*id);
        if (!folder.empty() && Inside(FolderKey(folder), key))
            return true;
    }
    return false;
}

}  // namespace

// Decides whether CopyTextFolder may delete and remake the folder. An empty or unusable path on
// either side is enough to refuse. On success the resolved path goes to normal, if one is given;
// on refusal normal is left alone.
bool MayReplaceTextFolder(const std::wstring& folder, const std::wstring& home, std::wstring* normal)
{
    if (folder.empty() || home.empty())
        return false;
    const std::wstring path = NormalPath(folder), homePath = NormalPath(home);
    // At least two levels are needed: "C:\text" has one and is refused, "C:\host\text" has two and
    // goes on.
    if (path.empty() || homePath.empty() || ::PathIsRootW(path.c_str()) || LevelsBelowRoot(path) < 2)
        return false;
    const std::wstring a = FolderKey(path), b = FolderKey(homePath);
    // Both directions matter. Deleting a folder around the home directory would take the source of
    // the copy with it, and deleting one inside it would take the plug-in's own files.
    if (Inside(a, b) || Inside(b, a) || IsSystemPlace(a))
        return false;
    if (normal != nullptr)
        *normal = path;
    return true;
}

// Looks for the host's main window in up to seven passes: the root owner of the thread's active
// window, then that of the thread's first usable window, and in the last pass a top-level window
// of the process. It must run on the host's user-interface thread, because it asks for the calling
// thread's windows. The result is null when nothing visible and enabled turns up, which can happen
// while a modal dialog disables the main window.
HWND FindHostMainWindow()
{
    HANDLE waitObject = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    HWND result = NULL;
    for (int pass = 0; pass <= 6 && result == NULL; ++pass) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && info.hwndActive != NULL) {
            result = ::GetAncestor(info.hwndActive, GA_ROOTOWNER);
            if (!VisibleAndEnabled(result))
                result = NULL;
        }
        if (result == NULL) {
            HWND found = NULL;
            ::EnumThreadWindows(::GetCurrentThreadId(), FirstUsable, reinterpret_cast<LPARAM>(&found));
            if (found != NULL) {
                result = ::GetAncestor(found, GA_ROOTOWNER);
                if (!VisibleAndEnabled(result)) {
                    result = NULL;
                    if (waitObject != NULL)
                        WaitWithMessages(waitObject, 1000);
                }
            }
        }
        // The last resort also accepts windows of other threads, and gives back the window found,
        // not its root owner.
        if (pass == 6 && result == NULL)
            ::EnumWindows(FirstOfProcess, reinterpret_cast<LPARAM>(&result));
    }
    if (waitObject != NULL)
        ::CloseHandle(waitObject);
    return result;
}

CKvoProE::CKvoProE(HINSTANCE module)
    : m_hModule(module),
      m_hHostWindow(NULL),
      m_hConnected(::CreateEventW(NULL, TRUE, FALSE, NULL)),
      m_about(module),
      m_mapping(KVO_T("KvoProE")),
      m_editor(module),
      m_settings(1, 1, 1, 1.0f),
      m_hTimerWindow(NULL),
      m_nTimer(0),
      m_nTimerBusy(0)
{
    g_current = this;
}

// The order matters: the timer and the dialog go while the object is whole, then the device link
// is closed. The event handle goes last, because OnConnected sets it and may be called until the
// link is closed.
CKvoProE::~CKvoProE()
{
    // The poll's procedure goes with the module: no tick may come after.
    if (m_nTimer != 0)
        ::KillTimer(m_hTimerWindow, m_nTimer);
    m_nTimer = 0;
    if (m_pSettingsDialog && ::IsWindow(m_pSettingsDialog->m_hWnd))
        ::DestroyWindow(m_pSettingsDialog->m_hWnd);
    m_pSettingsDialog.reset();
    if (g_current == this)
        g_current = nullptr;
    // The device keeps no pointer to a deleted controller.
    CKvoDeviceInterface::Close();
    if (m_hConnected != NULL)
        ::CloseHandle(m_hConnected);
}

CKvoProE* CKvoProE::Current() { return g_current; }

HWND CKvoProE::GetHostWindow()
{
    if (!::IsWindow(m_hHostWindow))
        m_hHostWindow = FindHostMainWindow();
    return m_hHostWindow;
}

// Starts the plug-in and returns 1, or 0 when the device link fails or the device is not of the
// expected type; CreatePlugin then deletes the object. A missing registry value or a failure to
// copy the texts or add the menu does not stop it.
int CKvoProE::Init()
{
    SetResourceLanguage(Environment(L"LANG"));
    GetHostWindow();
    HKEY key = NULL;
    // Read only: standard users cannot open the machine's key for writing.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Marovin\\KvoProENGINEER", 0, KEY_QUERY_VALUE, &key) ==
        ERROR_SUCCESS) {
        wchar_t home[MAX_PATH + 1] = {};
        // Room for one character is held back: 522 bytes less 2 leaves 260 characters, and the
        // zeroed last one ends a value that was stored without a terminator.
        DWORD bytes = sizeof home - sizeof(wchar_t), type = 0;
        if (::RegQueryValueExW(key, L"Home Directory", NULL, &type, reinterpret_cast<BYTE*>(home), &bytes) ==
                ERROR_SUCCESS &&
            type == REG_SZ)
            m_strHomeDirectory = _Kvo::CString(home);
        ::RegCloseKey(key);
    }
    ::ResetEvent(m_hConnected);
    if (!CKvoDeviceInterface::Open<CKvoDevice>(m_hModule, m_hHostWindow, NULL))
        return 0;
    if (!CKvoDeviceInterface::SetController(this)) {
        CKvoDeviceInterface::Close();
        return 0;
    }
    // OnConnected sets the event. It was reset before Open, so a connection made during Open or
    // SetController is not missed. The outcome of the wait is not looked at, because the device
    // type asked for next decides.
    WaitWithMessages(m_hConnected, 3000);
    if (CKvoDeviceInterface::GetDeviceType() != OV_DEVICE_HELMORA) {
        CKvoDeviceInterface::Close();
        return 0;
    }
    // The text folder is filled before the menu is added, since the toolkit looks there for the
    // menu's message file.
    CopyTextFolder();
    CreateMenu();
    m_mapping.LoadMappings();
    // KillTimer needs the window that the timer was made with, while m_hHostWindow may be replaced
    // later by GetHostWindow or OnButton.
    m_hTimerWindow = m_hHostWindow;
    m_nTimer = ::SetTimer(m_hTimerWindow, reinterpret_cast<UINT_PTR>(&CKvoProE::TimerProc), 1000, &CKvoProE::TimerProc);
    return 1;
}

// Replaces the toolkit's text folder with a fresh copy of the texts in the home directory. It
// returns 0 without touching anything when MayReplaceTextFolder refuses, which includes an empty
// home directory.
int CKvoProE::CopyTextFolder()
{
    ProPath asked = {};
    ProToolkitTextDirGet(asked);
    const std::wstring given(asked, wcsnlen(asked, MAX_PATH - 1));
    // Only the path as judged is deleted, never the host's text as given.
    std::wstring folder;
    if (!MayReplaceTextFolder(given, Wide(m_strHomeDirectory), &folder))
        return 0;
    std::wstring from = folder;
    // The shell takes a list of paths that ends with an empty one, so the string needs a further
    // zero after its own; without it the list would run on into whatever follows in memory.
    from.append(2, L'\0');
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    if (::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::SHFileOperationW(&operation);
    ::CreateDirectoryW(folder.c_str(), NULL);
    m_strTextDirectory = _Kvo::CString(folder.c_str());
    m_strTextDirectory.AppendPath(KVO_T("text"));
    ::CreateDirectoryW(Wide(m_strTextDirectory).c_str(), NULL);
    _Kvo::CString source = m_strHomeDirectory;
    source.AppendPath(KVO_T("text"));
    return CopyDirectory(source, m_strTextDirectory) ? 1 : 0;
}

int CKvoProE::CreateMenu()
{
    if (ProMenubarMenuAdd(kMenu, "-KVO MENU", "Help", 0, kMessageFile) != PRO_TK_NO_ERROR)
        return 0;
    struct Row {
        const char* action;
        ProCmdActionFn callback;
        const char* label;
        const char* icon;
        const char* button;
        const char* neighbour;
        ProBoolean after;
    };
    // Rows after the first name the button of the row before as their neighbour, so a row must
    // come after the one it refers to.
    static const Row rows[] = {
        {"ProKvoButtonMappingEditor", CmdButtonMappingEditor, "-KVO BUTTONMAPPING EDITOR", "kvobuttonmapping.gif",
         "KvoButtonMappingEditor", NULL, 0},
        {"ProKvoDeviceSettings", CmdDeviceSettings, "-KVO DEVICE SETTINGS", "kvodevicesettings.gif",
         "KvoDeviceSettings", "KvoButtonMappingEditor", 1},
        {"ProKvoHelp", CmdHelp, "-KVO HELP", "kvohelp.gif", "KvoHelp", "KvoDeviceSettings", 1},
        {"ProKvoAbout", CmdAbout, "-KVO ABOUT", NULL, "KvoAbout", "KvoHelp", 1},
    };
    // Overwritten by each row, so the method's result tells of the last button only.
    ProError status = PRO_TK_GENERAL_ERROR;
    for (const Row& row : rows) {
        ProCmdId command = NULL;
        ProCmdActionAdd(row.action, row.callback, 5, CmdAccessAvailable, 1, 1, &command);
        if (row.icon != NULL) {
            ProCmdDesignate(command, row.label, row.label, row.label, kMessageFile);
            ProCmdIconSet(command, row.icon);
        }
        status = ProMenubarmenuPushbuttonAdd(kMenu, row.button, row.label, row.label, row.neighbour, row.after,
                                             command, kMessageFile);
    }
    return status == PRO_TK_NO_ERROR ? 1 : 0;
}

int CKvoProE::ShowHelp()
{
    _Kvo::CString path = m_strHomeDirectory;
    path.AppendPath(KVO_T("Help\\"));
    _Kvo::CString page = path;
    page.AppendPath(Environment(L"LANG"));
    page.AppendPath(KVO_T("netview_KvoProENGINEER.htm"));
    if (!FileExists(page)) {
        page = path;
        page.AppendPath(KVO_T("netview_KvoProENGINEER.htm"));
    }
    const std::wstring url = L"file://" + Wide(page);
    int window = 0;
    ProWindowCurrentGet(&window);
    ProWindowURLShow(window, url.c_str());
    return 0;
}

// Returns 1 only when a new dialog window was made; 0 covers both an existing one shown again and
// a failure.
int CKvoProE::ShowDeviceSettings()
{
    const HWND host = FindHostMainWindow();
    if (m_pSettingsDialog && ::IsWindow(m_pSettingsDialog->m_hWnd)) {
        // The dialog belongs to the main window it was made for; when the host now has another
        // one, it is destroyed and made anew.
        if (::GetAncestor(m_pSettingsDialog->m_hWnd, GA_ROOTOWNER) == host) {
            ::ShowWindow(m_pSettingsDialog->m_hWnd, SW_SHOWNORMAL);
            return 0;
        }
        ::DestroyWindow(m_pSettingsDialog->m_hWnd);
    }
    if (!m_pSettingsDialog)
        m_pSettingsDialog.reset(new CDeviceSetDlg(m_hModule, this));
    // The template is not visible by itself.
    const HWND dialog = m_pSettingsDialog->Create(host);
    if (dialog == NULL)
        return 0;
    ::ShowWindow(dialog, SW_SHOWNORMAL);
    return 1;
}

// DoModal returns only when the dialog is closed, and messages are handled meanwhile; a second
// call in that time finds the window and closes it.
int CKvoProE::ToggleAbout()
{
    if (::IsWindow(m_about.m_hWnd)) {
        ::DestroyWindow(m_about.m_hWnd);
        return 1;
    }
    m_about.DoModal();
    return 1;
}

void CKvoProE::ShowButtonMappingEditor()
{
    const HWND host = FindHostMainWindow();
    // Relies on the editor setting m_hWnd back to NULL when its window goes, as no IsWindow test
    // is made here.
    if (m_editor.m_hWnd != NULL) {
        if (::GetAncestor(m_editor.m_hWnd, GA_ROOTOWNER) == host) {
            ::ShowWindow(m_editor.m_hWnd, SW_SHOWNORMAL);
            return;
        }
        ::DestroyWindow(m_editor.m_hWnd);
    }
    m_editor.Create(host, &m_mapping);
}

void CKvoProE::ToggleButtonMappingEditor()
{
    if (m_editor.m_hWnd != NULL && ::IsWindowVisible(m_editor.m_hWnd))
        ::DestroyWindow(m_editor.m_hWnd);
    else
        ShowButtonMappingEditor();
}

int CKvoProE::NextMapping()
{
    if (m_mapping.GetMappingCount() < 2)
        return 0;
    const BOOL result = m_mapping.SelectNextMapping();
    m_editor.RefreshMappings();
    return result;
}

void CKvoProE::RefreshEditor()
{
    if (m_editor.m_hWnd == NULL)
        return;
    m_editor.Refresh();
    m_editor.RefreshMappings();
}

// Routes a press: buttons 1 to 15 go through the current mapping, higher numbers to fixed
// functions. A mapped button returns its command's result; an unknown number, or a refusal while
// the host is busy, gives 0.
int CKvoProE::OnButton(CKvoEvent& event)
{
    // The host is busy while its main window is disabled (a modal dialog is up). The
    // search finds no window then: the one found last tells.
    const HWND found = FindHostMainWindow();
    if (found != NULL)
        m_hHostWindow = found;
    const bool busy = m_hHostWindow == NULL || !::IsWindowEnabled(m_hHostWindow);
    if (event.m_nType != 1 || event.m_nPressed <= 0)
        return 1;
    const int button = event.m_nPressed;
    if (button <= 15) {
        CProECommand command;
        // Buttons count from 1 and mapping entries from 0: button 7 reads entry 6.
        m_mapping.GetButtonCommand(button - 1, command);
        switch (command.m_nKind) {
        case KVO_KIND_VIEW: return ExecuteViewFunction(command);
        case KVO_KIND_MACRO: return ExecuteHostCommand(command);
        case KVO_KIND_MENU_PICK: return ExecuteMenuPick(command);
        default:
            if (IsDisplayStyleCommand(command))
                return ExecuteDisplayStyle(command);
            // This is the one place where a busy host stops a mapped button; views, mapkeys, menu
            // picks and display styles were passed on above regardless.
            return busy ? 0 : ExecuteHostCommand(command);
        }
    }
    switch (button) {
    case 16:
    case 30:
        if (busy)
            return 0;
        ToggleButtonMappingEditor();
        return 1;
    case 21:
        NextMapping();
        return 1;
    case 17:
        DoubleSensitivity();
        return 1;
    case 18:
        HalveSensitivity();
        return 1;
    case 19:
        ToggleDominant();
        return 1;
    case 20:
        ToggleRotations();
        return 1;
    case 31:
        ProTraceReport("ProViewRefit()", "CKvoProE::OnButton", ProViewRefit(NULL, NULL));
        return 1;
    default:
        return 0;
    }
}

// Changes the kept value first, then the dialog if it is open, then the device. Should the dialog
// hand the same value back through ApplySettings, no difference is found and nothing is sent
// twice.
int CKvoProE::DoubleSensitivity()
{
    m_settings.m_fSensitivity = m_settings.m_fSensitivity + m_settings.m_fSensitivity;
    if (CDeviceSetDlg* dialog = OpenSettingsDialog())
        dialog->SetSensitivity(m_settings.m_fSensitivity);
    CKvoDeviceInterface::SetSensitivity(m_settings.m_fSensitivity);
    return 0;
}

// Undoes DoubleSensitivity exactly within the normal range of float, as a factor of two changes
// only the exponent: 1.0 goes to 2.0 and back to 1.0.
int CKvoProE::HalveSensitivity()
{
    m_settings.m_fSensitivity = m_settings.m_fSensitivity * 0.5f;
    if (CDeviceSetDlg* dialog = OpenSettingsDialog())
        dialog->SetSensitivity(m_settings.m_fSensitivity);
    CKvoDeviceInterface::SetSensitivity(m_settings.m_fSensitivity);
    return 0;
}

int CKvoProE::ToggleRotations()
{
    m_settings.m_bRotations = !m_settings.m_bRotations;
    if (CDeviceSetDlg* dialog = OpenSettingsDialog())
        dialog->SetRotation(m_settings.m_bRotations);
    CKvoDeviceInterface::SetRotations(m_settings.m_bRotations != 0);
    return 0;
}

int CKvoProE::ToggleDominant()
{
    m_settings.m_bDominant = !m_settings.m_bDominant;
    if (CDeviceSetDlg* dialog = OpenSettingsDialog())
        dialog->SetDominant(m_settings.m_bDominant);
    CKvoDeviceInterface::SetDominant(m_settings.m_bDominant != 0);
    return 0;
}

// Sends the device just the settings that differ from the kept ones, and keeps them. A change of
// sensitivity alone makes one call, an unchanged set none.
int CKvoProE::ApplySettings(const CDeviceSettings& settings)
{
    if (settings.m_bDominant != m_settings.m_bDominant) {
        m_settings.m_bDominant = settings.m_bDominant;
        CKvoDeviceInterface::SetDominant(settings.m_bDominant != 0);
    }
    if (settings.m_bRotations != m_settings.m_bRotations) {
        m_settings.m_bRotations = settings.m_bRotations;
        CKvoDeviceInterface::SetRotations(settings.m_bRotations != 0);
    }
    if (settings.m_bTranslations != m_settings.m_bTranslations) {
        m_settings.m_bTranslations = settings.m_bTranslations;
        CKvoDeviceInterface::SetTranslations(settings.m_bTranslations != 0);
    }
    if (settings.m_fSensitivity != m_settings.m_fSensitivity) {
        m_settings.m_fSensitivity = settings.m_fSensitivity;
        CKvoDeviceInterface::SetSensitivity(settings.m_fSensitivity);
    }
    return 1;
}

// During start-up this can run while Init still waits for the event, so ReloadForDevice has to
// work before LoadMappings has been called.
int CKvoProE::OnConnected()
{
    ::SetEvent(m_hConnected);
    // An open editor is closed before the reload and made again after it, so that it is filled
    // from the reloaded mappings.
    if (m_editor.m_hWnd != NULL) {
        ::DestroyWindow(m_editor.m_hWnd);
        m_mapping.ReloadForDevice();
        ShowButtonMappingEditor();
    } else {
        m_mapping.ReloadForDevice();
    }
    return 1;
}

int CKvoProE::OnFunctionsChanged()
{
    const int current = m_mapping.GetCurrentMappingIndex();
    if (current > -1)
        m_mapping.SelectMappingByIndex(current);
    RefreshEditor();
    return 1;
}

// This handler and the next three take a change reported from the device side: the kept settings
// and the open dialog, or null, go to a helper. Unlike ToggleDominant, they make no call to the
// device themselves.
int CKvoProE::OnDominantChanged(int on)
{
    return ReportDominant(m_settings, OpenSettingsDialog(), on);
}

int CKvoProE::OnTranslationsChanged(int on)
{
    return ReportTranslations(m_settings, OpenSettingsDialog(), on);
}

int CKvoProE::OnRotationsChanged(int on)
{
    return ReportRotations(m_settings, OpenSettingsDialog(), on);
}

int CKvoProE::OnSensitivityChanged(float scale)
{
    return ReportSensitivity(m_settings, OpenSettingsDialog(), scale);
}

int CKvoProE::OnResumed()
{
    CKvoEvent empty;
    return OnMotion(empty);
}

int CKvoProE::OnSuspended()
{
    CKvoEvent empty;
    return OnMotion(empty);
}

int CKvoProE::OnTimer()
{
    // A tick that arrives while another is being handled, for instance through a message loop run
    // inside PollHost, is dropped; the timer brings the next one about a second later.
    if (::InterlockedExchange(&m_nTimerBusy, 1) == 1)
        return 0;
    int result = 1;
    // Exceptions are caught here so that the flag is cleared below in either case; left at 1, it
    // would end the polling for good.
    try {
        PollHost();
    } catch (...) {
        result = 0;
    }
    ::InterlockedExchange(&m_nTimerBusy, 0);
    return result;
}

void CKvoProE::PollHost()
{
    // Changed mapkeys refresh the whole editor, reloaded mappings just its list of mappings.
    if (m_mapping.ReloadMapkeysIfChanged())
        RefreshEditor();
    CKvoButtonMappingInterface& mappings = m_mapping;
    if (mappings.ReloadMappings())
        m_editor.RefreshMappings();
}

CDeviceSetDlg* CKvoProE::OpenSettingsDialog() const
{
    // The dialog object stays after its window is closed, so the window has to be tested as well.
    return m_pSettingsDialog && ::IsWindow(m_pSettingsDialog->m_hWnd) ? m_pSettingsDialog.get() : nullptr;
}

void CALLBACK CKvoProE::TimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    // An exception must not pass into the system code that calls this procedure. Without a current
    // object the tick does nothing.
    try {
        if (g_current != nullptr)
            g_current->OnTimer();
    } catch (...) {
    }
}
