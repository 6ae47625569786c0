/*
 * Joins three sides that share m_mapping and m_settings: the device framework, NX's callbacks and
 * the plug-in's own windows. Connect has to succeed before ActivateActionInterface does anything;
 * from then on the driver's notifications and NX's change of application update the shared state
 * and refresh whichever window is open. Changes the user makes go the other way, into m_settings
 * and on to the device. GetButtonCommand reads the mapping that the editor and the notifications
 * work on, and so decides what NX runs for a button.
 */
#include "kvonx.h"
#include <math.h>
#include <algorithm>
#include <string>
#include "hvtdata.h"
#include "kvoframework/kvobannerdialog.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvoframework/kvoframeworkres.h"
#include "kvolib/kvothread.h"
#include "nxhostcalls.h"
#include "uiseams/uiseams.h"

namespace {

const DWORD kBannerMs = 3000;
// The longest Connect waits for OnConnected; when it runs out, the device type is still asked and
// decides.
const DWORD kConnectWaitMs = 3000;
// NX's application module in which the plug-in keeps rotations off.
const int kRotationlessModule = 79;
const char kHomePage[] = "https://www.marovin.example/nx";

// GA_ROOTOWNER follows parents and owners to the end, so a dialog or a tool window leads to the
// main window that owns it.
HWND RootOwner(HWND window) { return ::GetAncestor(window, GA_ROOTOWNER); }

bool VisibleAndEnabled(HWND window) { return ::IsWindowVisible(window) && ::IsWindowEnabled(window); }

// The tests look at the root owner, but the window itself is stored; FindHostMainWindow takes its
// root again. FALSE ends the enumeration at the first match.
BOOL CALLBACK FirstThreadWindow(HWND window, LPARAM found)
{
    HWND root = RootOwner(window);
    if (root != NULL && VisibleAndEnabled(root)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// EnumWindows passes the top-level windows of other processes too, hence the comparison of process
// ids.
BOOL CALLBACK FirstProcessWindow(HWND window, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    HWND root = RootOwner(window);
    if (process == ::GetCurrentProcessId() && root != NULL && VisibleAndEnabled(root)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The text in UTF-16.
std::wstring Wide(const _Kvo::CString& text)
{
#ifdef KVO_ANSI
    const char* s = text;
    const int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out(n, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, s, -1, &out[0], n);
    // With a length of -1 the count includes the terminating null: "Fit" gives n = 4, and the
    // string is cut back to 3.
    out.resize(n - 1);
    return out;
#else
    return std::wstring(static_cast<const wchar_t*>(text));
#endif
}

// A NaN on either side counts as a change, so ApplyDeviceSettings stores and sends the new value.
bool Differs(float a, float b) { return isnan(a) || isnan(b) || a != b; }

// String `id` of the module's string table in one language; empty when missing.
std::wstring StringOfLanguage(HMODULE module, UINT id, WORD language)
{
    // String tables are stored in blocks of 16 numbered from 1. Id 100 would be in block 100 / 16
    // + 1 = 7, at place 100 % 16 = 4.
    HRSRC found = ::FindResourceExW(module, (LPCWSTR)RT_STRING, MAKEINTRESOURCEW((WORD)(id / 16 + 1)), language);
    HGLOBAL loaded = found != NULL ? ::LoadResource(module, found) : NULL;
    const WCHAR* p = loaded != NULL ? static_cast<const WCHAR*>(::LockResource(loaded)) : NULL;
    if (p == NULL)
        return std::wstring();
    const WCHAR* end = p + ::SizeofResource(module, found) / sizeof(WCHAR);
    // Each entry is a length word followed by that many characters without a terminator; a missing
    // string is a lone zero word. Skipping an entry therefore takes 1 + length words.
    for (UINT i = 0; i < id % 16 && p < end; ++i)
        p += 1 + *p;
    if (p >= end)
        return std::wstring();
    // The length comes from the resource, so it is cut to the words left in the block.
    const size_t count = (std::min)((size_t)*p, (size_t)(end - p - 1));
    return std::wstring(p + 1, count);
}

struct UnassignedSearch {
    const std::wstring* identifier;
    bool found;
};

BOOL CALLBACK MatchUnassigned(HMODULE module, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param)
{
    UnassignedSearch* search = reinterpret_cast<UnassignedSearch*>(param);
    // Overwritten for each language; a match survives because the return value then stops the
    // enumeration.
    search->found = *search->identifier == StringOfLanguage(module, IDS_KVO_UNASSIGNED, language);
    return !search->found;
}

// The button editor's "unassigned" command: identifier and name are that word, in the
// language of the session that unassigned the button (any language the module has).
bool IsUnassigned(HMODULE module, const CKvoCommand& command)
{
    // Identifier and name must be the same nonempty text with id 0. This cheap test spares
    // ordinary commands the search through the languages.
    if (command.m_nId != 0 || command.m_strCommand.IsEmpty() || command.m_strCommand.Compare(command.m_strName) != 0)
        return false;
    const std::wstring identifier = Wide(command.m_strCommand);
    UnassignedSearch search = {&identifier, false};
    ::EnumResourceLanguagesW(module, (LPCWSTR)RT_STRING, MAKEINTRESOURCEW(IDS_KVO_UNASSIGNED / 16 + 1),
                             MatchUnassigned, reinterpret_cast<LONG_PTR>(&search));
    return search.found;
}

}  // namespace

// Can block for several seconds, and messages are dispatched while it waits, so other plug-in code
// may run before it returns.
HWND FindHostMainWindow()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        GUITHREADINFO info = {};
        // GetGUIThreadInfo fails unless cbSize is filled in first.
        info.cbSize = sizeof(info);
        if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info) && info.hwndActive != NULL) {
            HWND root = RootOwner(info.hwndActive);
            if (root != NULL && ::IsWindowEnabled(root))
                return root;
        }
        HWND found = NULL;
        ::EnumThreadWindows(::GetCurrentThreadId(), &FirstThreadWindow, reinterpret_cast<LPARAM>(&found));
        // With no candidate window the next attempt follows at once; only a disabled root owner is
        // worth waiting for.
        if (found == NULL)
            continue;
        HWND root = RootOwner(found);
        if (root != NULL && ::IsWindowEnabled(root))
            return root;
        // Nothing sets this event, so the wait serves as a pause of up to 1000 ms that keeps
        // messages moving, which lets a modal window that disables the host be closed.
        _Kvo::CEvent never(FALSE, TRUE);
        WaitWithMessages(never.m_hObject, 1000);
    }
    HWND found = NULL;
    ::EnumWindows(&FirstProcessWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The connected host starts as INVALID_HANDLE_VALUE, not null, because Connect may store a null
// window when none was found, and IsConnected must still answer true then.
CKvoNX::CKvoNX(HINSTANCE module)
    : m_hConnectedHost(reinterpret_cast<HWND>(INVALID_HANDLE_VALUE)),
      m_hHostCache(NULL),
      m_bRotationsSuspended(0),
      m_connected(FALSE, TRUE),
      m_strHelpLanguage(KVO_T("english")),
      m_about(module),
      m_editor(module, this),
      m_settings(1, 1, 1, 1.0f),
      m_pSettingsDialog(NULL),
      m_hModule(module)
{
}

CKvoNX::~CKvoNX() { delete m_pSettingsDialog; }

// The search can be slow, so its result is kept until the window is destroyed. A null result is
// not kept: the next call searches again.
HWND CKvoNX::GetHostWindow()
{
    if (m_hHostCache == NULL || !::IsWindow(m_hHostCache))
        m_hHostCache = FindHostMainWindow();
    return m_hHostCache;
}

// Answers 1 only from the call that makes the connection; a repeated call answers 0, like a
// failure. The entry code picks the menu actions by this result.
int CKvoNX::Connect()
{
    if (IsConnected())
        return 0;
    _Kvo::KCHAR language[260] = {};
#ifdef KVO_ANSI
    const DWORD n = ::GetEnvironmentVariableA("UGII_LANG", language, 260);
#else
    const DWORD n = ::GetEnvironmentVariableW(L"UGII_LANG", language, 260);
#endif
    // A count of 0 means the variable is missing or empty; 260 or more is the size it would need,
    // and the buffer then holds no usable text.
    m_strHelpLanguage = (n == 0 || n >= 260) ? KVO_T("english") : language;
    SetResourceLanguage(m_strHelpLanguage);

    HWND host = GetHostWindow();
    CBannerDialog banner;
    banner.Create(host, kBannerMs);
    // Reset before the device opens: OnConnected may come at any time after that, and a later
    // reset could wipe out its signal.
    m_connected.ResetEvent();
    if (!CKvoDeviceInterface::Open<CKvoDevice>(m_hModule, host, NULL))
        return 0;
    if (!CKvoDeviceInterface::SetController(this)) {
        CKvoDeviceInterface::Close();
        return 0;
    }
    // The result of the wait is not looked at, since the device type below tells whether the
    // driver answered.
    WaitWithMessages(m_connected.m_hObject, kConnectWaitMs);
    if (CKvoDeviceInterface::GetDeviceType() == OV_DEVICE_HELMORA) {
        m_hHostCache = host;
        m_hConnectedHost = host;
        return 1;
    }
    // Any other type undoes both steps, the controller first, so that a closing device has no
    // controller to notify.
    CKvoDeviceInterface::ClearController();
    CKvoDeviceInterface::Close();
    return 0;
}

int CKvoNX::ActivateActionInterface()
{
    if (!IsConnected())
        return 0;
    m_mapping.LoadDefaultMappings();
    return 1;
}

int CKvoNX::OnButton(CKvoEvent& event)
{
    if (event.m_nType != CKvoEvent::BUTTON || event.m_nPressed <= 0)
        return 1;
    // Buttons 1 to 15 reach the default and answer 0; NX gets their commands through
    // GetButtonCommand.
    switch (event.m_nPressed) {
    case 16:
    case 30: {
        // A disabled host usually means a modal dialog is up, and the editor is then left as it
        // is.
        HWND host = GetHostWindow();
        if (host != NULL && !::IsWindowEnabled(host))
            return 0;
        ToggleEditor();
        return 1;
    }
    case 17: IncreaseSensitivity(); return 1;
    case 18: DecreaseSensitivity(); return 1;
    case 19: ToggleDominant(); return 1;
    case 20: ToggleRotations(); return 1;
    case 21: NextMapping(); return 1;
    case 31: return FitView();
    default: return 0;
    }
}

// Ends the wait in Connect, but can also come later with the editor open. The editor is destroyed
// before the reload and created again after it, so that it is built from the reloaded mappings.
int CKvoNX::OnConnected()
{
    m_connected.SetEvent();
    if (EditorExists()) {
        ::DestroyWindow(m_editor.m_hWnd);
        m_mapping.ReloadForDevice();
        ShowEditor();
    } else {
        m_mapping.ReloadForDevice();
    }
    return 1;
}

int CKvoNX::OnFunctionsChanged()
{
    const int current = m_mapping.GetCurrentMappingIndex();
    // A negative index means no mapping is current, so there is nothing to select again. The
    // editor is refreshed afterwards to show the result.
    if (current >= 0)
        m_mapping.SelectMappingByIndex(current);
    if (EditorExists())
        m_editor.Refresh();
    return 1;
}

int CKvoNX::OnButtonFunctionChanged(int button, const CKvoFunction& function)
{
    if (button <= 0)
        return 1;
    // The driver counts buttons from 1 and the mapping from 0, so button 1 is entry 0.
    m_mapping.Assign(button - 1, CKvoCommand(function));
    if (EditorExists())
        m_editor.UpdateButtonField(button - 1);
    return 1;
}

// The dialog object outlives its window, so a non-null pointer alone does not mean that there is
// something to update.
CDeviceSetDlg* CKvoNX::OpenSettingsDialog()
{
    return (m_pSettingsDialog != NULL && ::IsWindow(m_pSettingsDialog->m_hWnd)) ? m_pSettingsDialog : NULL;
}

// This and the three similar notifications carry a value the driver already has, so nothing is
// sent back to the device.
int CKvoNX::OnDominantChanged(int on)
{
    return ReportDominant(m_settings, OpenSettingsDialog(), on);
}

int CKvoNX::OnTranslationsChanged(int on)
{
    return ReportTranslations(m_settings, OpenSettingsDialog(), on);
}

int CKvoNX::OnRotationsChanged(int on)
{
    return ReportRotations(m_settings, OpenSettingsDialog(), on);
}

int CKvoNX::OnSensitivityChanged(float scale)
{
    return ReportSensitivity(m_settings, OpenSettingsDialog(), scale);
}

int CKvoNX::OnSuspended()
{
    CKvoEvent zero;
    zero.m_nType = CKvoEvent::ZERO;
    return OnMotion(zero);
}

// Only fields that changed go to the device. Each is stored before it is sent, so code that runs
// during the call already finds the new value.
void CKvoNX::ApplyDeviceSettings(const CDeviceSettings& settings)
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
    if (Differs(settings.m_fSensitivity, m_settings.m_fSensitivity)) {
        m_settings.m_fSensitivity = settings.m_fSensitivity;
        CKvoDeviceInterface::SetSensitivity(settings.m_fSensitivity);
    }
}

int CKvoNX::IncreaseSensitivity()
{
    // Doubling here and halving in DecreaseSensitivity cancel out: 1.0 goes to 2.0 and back. The
    // device gets the value read back from m_settings, not the product itself.
    OnSensitivityChanged(m_settings.m_fSensitivity * 2.0f);
    CKvoDeviceInterface::SetSensitivity(m_settings.m_fSensitivity);
    return 0;
}

int CKvoNX::DecreaseSensitivity()
{
    OnSensitivityChanged(m_settings.m_fSensitivity * 0.5f);
    CKvoDeviceInterface::SetSensitivity(m_settings.m_fSensitivity);
    return 0;
}

int CKvoNX::ToggleDominant()
{
    // Handled as if the driver had reported the opposite value, which brings an open settings
    // dialog along; only then is the device told.
    OnDominantChanged(m_settings.m_bDominant ? 0 : 1);
    CKvoDeviceInterface::SetDominant(m_settings.m_bDominant != 0);
    return 0;
}

int CKvoNX::ToggleRotations()
{
    OnRotationsChanged(m_settings.m_bRotations ? 0 : 1);
    CKvoDeviceInterface::SetRotations(m_settings.m_bRotations != 0);
    return 0;
}

int CKvoNX::NextMapping()
{
    const int count = m_mapping.GetMappingCount();
    if (count < 2)
        return 0;
    const int current = m_mapping.GetCurrentMappingIndex();
    // With three mappings, current 2 gives 3, which is not below the count, so 0 follows. With
    // none current, -1 also leads to 0.
    const int next = current + 1 < count ? current + 1 : 0;
    const int result = m_mapping.SelectMappingByIndex(next);
    m_editor.RefreshMappings();
    return result;
}

int CKvoNX::FitView()
{
    int outcome = NX_FIT_NO_SESSION;
    NXHostError error;
    if (nxhost::FitWorkView(&outcome, &error) == 0 && outcome == NX_FIT_NO_SESSION)
        return 0;
    return 1;
}

int CKvoNX::ToggleEditor()
{
    // Only a visible editor is destroyed; a hidden one goes on to ShowEditor and is shown.
    if (::IsWindow(m_editor.m_hWnd) && ::IsWindowVisible(m_editor.m_hWnd))
        return ::DestroyWindow(m_editor.m_hWnd);
    return ShowEditor();
}

int CKvoNX::ShowEditor()
{
    HWND host = GetHostWindow();
    if (EditorExists()) {
        // An editor owned by an earlier host window is destroyed and created again under the
        // present one. ShowWindow answers whether the window was visible before, not whether the
        // call succeeded.
        if (RootOwner(m_editor.m_hWnd) == host)
            return ::ShowWindow(m_editor.m_hWnd, SW_SHOWNORMAL);
        ::DestroyWindow(m_editor.m_hWnd);
    }
    return m_editor.Create(host, &m_mapping);
}

// One dialog object is made at the first use and reused, while its window comes and goes. The
// result is 1 only when a window was created; showing an existing one answers 0.
int CKvoNX::ShowDeviceSettings()
{
    HWND host = GetHostWindow();
    if (m_pSettingsDialog == NULL) {
        m_pSettingsDialog = new CDeviceSetDlg(m_hModule, this);
    } else if (::IsWindow(m_pSettingsDialog->m_hWnd)) {
        if (RootOwner(m_pSettingsDialog->m_hWnd) == host) {
            ::ShowWindow(m_pSettingsDialog->m_hWnd, SW_SHOWNORMAL);
            return 0;
        }
        ::DestroyWindow(m_pSettingsDialog->m_hWnd);
    }
    return m_pSettingsDialog->Create(host) != NULL ? 1 : 0;
}

int CKvoNX::ToggleAbout()
{
    // DoModal dispatches messages while the box is up, so this action can arrive a second time;
    // that call closes the box as Cancel would.
    if (::IsWindow(m_about.m_hWnd))
        return m_about.Close(IDCANCEL);
    return static_cast<int>(m_about.DoModal());
}

int CKvoNX::ShowHelp()
{
    wchar_t module[260] = {};
    const DWORD n = ::GetModuleFileNameW(m_hModule, module, 260);
    // A count equal to the buffer size means the path was cut off.
    if (n == 0 || n >= 260)
        return 0;
    std::wstring folder(module);
    const size_t slash = folder.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return 0;
    folder.resize(slash);
    std::wstring relative = L"kvohelp\\" + Wide(m_strHelpLanguage) + L"\\KvoNX.chm";
    // A language without a help file of its own falls back to the English one.
    if (::GetFileAttributesW((folder + L"\\" + relative).c_str()) == INVALID_FILE_ATTRIBUTES)
        relative = L"kvohelp\\english\\KvoNX.chm";
    const std::wstring path = folder + L"\\" + relative;
    HINSTANCE result =
        uiseams::Ui().ShellExecuteW(::GetDesktopWindow(), L"open", path.c_str(), NULL, NULL, SW_SHOWNORMAL);
    // ShellExecuteW reports success by a value above 32; smaller values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32 ? 1 : 0;
}

int CKvoNX::ShowHomePage() { return nxhost::DisplayUrl(kHomePage); }

int CKvoNX::OnApplicationChanged(const NXApplicationRecord* record)
{
    const int result = m_mapping.SelectApplication(record);
    if (EditorExists())
        m_editor.Refresh();
    // Starts at 0, so a call that fails without writing a module counts as any other module and
    // lets suspended rotations return.
    int module = 0;
    nxhost::AskApplicationModule(&module);
    if (module == kRotationlessModule) {
        if (m_settings.m_bRotations) {
            m_settings.m_bRotations = 0;
            // Set only when rotations were on, so leaving the module turns them on again just for
            // a user who had them on; rotations already off stay off.
            m_bRotationsSuspended = 1;
            CKvoDeviceInterface::SetRotations(false);
        }
    } else if (m_bRotationsSuspended) {
        m_settings.m_bRotations = 1;
        m_bRotationsSuspended = 0;
        CKvoDeviceInterface::SetRotations(true);
    }
    return result;
}

int CKvoNX::GetButtonCommand(int button, int pressed, char* buffer, int size)
{
    // A release is refused here, so a command is handed out only for the press.
    if (button < 1 || button > 15 || pressed == 0 || buffer == NULL || size <= 0)
        return 0;
    CKvoCommand command;
    m_mapping.GetAssignment(button - 1, command);
    // An unassigned button runs nothing in NX: an empty identifier.
    const std::wstring identifier = IsUnassigned(m_hModule, command) ? std::wstring() : Wide(command.m_strCommand);
    // The count includes the terminating null: "Fit" gives 4, and an unassigned button gives 1,
    // which still answers 1 with an empty text. A name too long for the buffer gives 0 and is
    // refused.
    const int n = ::WideCharToMultiByte(CP_ACP, 0, identifier.c_str(), -1, buffer, size, NULL, NULL);
    if (n < 1)
        return 0;
    buffer[n - 1] = '\0';
    return 1;
}
