// CKvoStudio: start-up, settings, host notifications, the rollup page and the device
// events other than buttons.
#include <string.h>
#include <new>
#include "kvostudio.h"
#include "holdguard.h"
#include "movers.h"
#include "plugin.h"
#include "resource.h"
#include "hvtdata.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvolib/kvoregistry.h"

namespace {

#ifdef KVO_ANSI
// The literals must match the character type of the registry and mapping classes: narrow with
// KVO_ANSI, wide otherwise. The wide form pastes the L on, so the argument has to be a bare string
// literal.
#define KT(s) s
#else
#define KT(s) L##s
#endif

// The notification codes whose arrival suspends device motion and those that resume it,
// pair by pair; the last four pairs exist on host releases before 4000 only.
const int kSuspendCodes[] = {5, 7, 9, 11, 13, 20, 22, 24, 27, 36, 38, 40, 48, 50, 52, 54, 142, 16, 31};
// Each entry stands at the index of its partner in kSuspendCodes, and the element count of that
// array is used for both, so the two must keep the same length.
const int kResumeCodes[] = {6, 8, 10, 12, 14, 21, 23, 25, 28, 37, 39, 41, 49, 51, 53, 55, 143, 17, 32};
// The pairs 16 with 17 and 31 with 32, which RegisterHostNotifications leaves out from release
// 4000 on.
const int kEarlyOnlyCodes[] = {16, 17, 31, 32};

// A stored sensitivity is taken when the panel's slider could have set it: finite and
// within the slider's range (its ends as single-precision values, as they are stored).
bool IsSliderSensitivity(float value)
{
    // A NaN fails both comparisons and an infinity fails one. The casts matter at the ends: were a
    // limit 0.1, its stored float would be slightly above the double 0.1 and the slider's own end
    // value would be refused.
    return value >= (float)kKvoMinSensitivity && value <= (float)kKvoMaxSensitivity;
}

bool In(const int* codes, size_t n, int code)
{
    for (size_t i = 0; i < n; ++i)
        if (codes[i] == code)
            return true;
    return false;
}

}  // namespace

// A mapping type of -1 means that no default tables are loaded yet; LoadDefaultMappings replaces
// it with the device's type.
CKvoStudio::CKvoStudio(HINSTANCE instance)
    : m_hInstance(instance),
      m_strKey(KT("SOFTWARE\\Marovin\\KvoStudio")),
      m_bInitialized(false),
      m_editor(instance),
      m_panel(instance),
      m_hRollup(NULL),
      m_pCallback(NULL),
      m_hLastViewport(NULL),
      m_pNavigation(NULL),
      m_mapping(KT("KvoStudio")),
      m_nState(STATE_IDLE),
      m_nLastNotification(0),
      m_nMappingType(-1),
      m_ptMouseStart()
{
}

// Tears down in dependency order, with the device suspended first so that no motion works on parts
// that are going away. The catch is needed because an exception must not leave a destructor.
CKvoStudio::~CKvoStudio()
{
    try {
        CKvoDeviceInterface::Suspend();
        IActionManager* manager = m_pCore != NULL ? m_pCore->GetActionManager() : NULL;
        if (m_pCallback != NULL) {
            // The host holds the callback's address while the table is active, so the table is
            // deactivated before the callback is deleted.
            if (manager != NULL)
                manager->DeactivateActionTable(m_pCallback, KVO_KIND_MACRO);
            delete m_pCallback;
            m_pCallback = NULL;
        }
        if (m_hRollup != NULL && m_pCore != NULL)
            m_pCore->DeleteRollupPage(m_hRollup);
        m_hRollup = NULL;
        if (m_panel.GetHwnd() != NULL)
            m_panel.Close();
        if (m_editor.m_hWnd != NULL)
            ::DestroyWindow(m_editor.m_hWnd);
        CKvoDeviceInterface::Close();
        // A motion that still runs ends as at rest: its undo entry closes, a temporary
        // camera goes, an emulated mouse button is released.
        EndNavigation(false);
        KvoHoldGuard::Instance().Reset();
        // The procedure and parameter must be the ones given at registration; otherwise the host
        // would go on calling HostNotifyProc with a pointer to a destroyed object.
        UnRegisterNotification(HostNotifyProc, this);
        m_tracker.Release();
        m_bInitialized = false;
    } catch (...) {
    }
}

HWND CKvoStudio::HostWindow() const { return m_pCore != NULL ? m_pCore->GetMAXHWnd() : NULL; }

bool CKvoStudio::LoadSettings(Interface* core)
{
    // Once start-up has succeeded, further calls do nothing. After a failure the flag stays false,
    // so a later call runs the steps again.
    if (m_bInitialized)
        return true;
    // Set before the link is opened, because HostWindow reads it to find the host's main window.
    m_pCore = core;
    m_nState = STATE_IDLE;
    if (!CKvoDeviceInterface::Open<CKvoDevice>(m_hInstance, HostWindow(), NULL))
        return false;
    m_editor.SetHost(core);
    ApplyDeviceType();
    m_tracker.Init(core);
    RegisterHostNotifications();
    ReadRegistry();
    if (m_pCallback == NULL) {
        // The callback survives a failed start-up and is not created twice. If memory runs out,
        // start-up goes on without the macro action table.
        m_pCallback = new (std::nothrow) KvoStudioActionCallback(this);
        IActionManager* manager = core != NULL ? core->GetActionManager() : NULL;
        if (m_pCallback != NULL && manager != NULL)
            manager->ActivateActionTable(m_pCallback, KVO_KIND_MACRO);
    }
    // Becoming the controller comes last, after the mappings and the stored settings are in place,
    // so device events do not meet a half-prepared object.
    if (!CKvoDeviceInterface::SetController(this))
        return false;
    m_bInitialized = true;
    ShowSplashDialog(HostWindow());
    return true;
}

// Loads the stored settings and writes the current value for each one that is missing, so the
// first run fills the key with defaults. If the key cannot be opened or created, the defaults in
// memory stay in force.
void CKvoStudio::ReadRegistry()
{
    _Kvo::CRegistry key(HKEY_CURRENT_USER, 0);
    if (!key.CreateKey(m_strKey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL))
        return;
    struct Value {
        const _Kvo::KCHAR* name;
        void (KvoStudioSettings::*set)(int);
        int KvoStudioSettings::*field;
    };
    // Each row ties a registry name to the setter used when the value exists and the field saved
    // when it does not. The setters are those of m_settings, not of CKvoStudio, so loading neither
    // writes back nor touches a running navigation.
    const Value values[] = {
        {KT("CameraMode"), &KvoStudioSettings::SetCameraMode, &KvoStudioSettings::CameraMode},
        {KT("Pivot"), &KvoStudioSettings::SetPivot, &KvoStudioSettings::Pivot},
        {KT("MoveObjects"), &KvoStudioSettings::SetMoveObjects, &KvoStudioSettings::MoveObjects},
        {KT("DisableRolling"), &KvoStudioSettings::SetDisableRolling, &KvoStudioSettings::DisableRolling},
    };
    for (const Value& v : values) {
        DWORD stored;
        if (key.QueryDWORD(v.name, stored))
            (m_settings.*v.set)((int)stored);
        else
            key.SetDWORD(v.name, (DWORD)(m_settings.*v.field));
    }
    struct Sensitivity {
        const _Kvo::KCHAR* name;
        double (*get)();
        BOOL (*set)(double);
    };
    const Sensitivity sensitivities[] = {
        {KT("TranslationSensitivity"), CKvoDeviceInterface::GetTranslationScale, CKvoDeviceInterface::SetTranslationScale},
        {KT("RotationSensitivity"), CKvoDeviceInterface::GetRotationScale, CKvoDeviceInterface::SetRotationScale},
    };
    for (const Sensitivity& s : sensitivities) {
        DWORD raw;
        if (key.QueryBinary(s.name, raw)) {
            float value;
            // The registry holds the bits of a single-precision float, not a rounded number: 1.0
            // is stored as 0x3F800000. memcpy moves the bits without a conversion. A value outside
            // the slider's range is ignored and the present scale remains.
            memcpy(&value, &raw, sizeof(value));
            if (IsSliderSensitivity(value))
                s.set(value);
        } else {
            const float value = (float)s.get();
            memcpy(&raw, &value, sizeof(raw));
            key.SetBinary(s.name, raw);
        }
    }
    key.Close();
}

void CKvoStudio::WriteDword(const _Kvo::KCHAR* name, DWORD value)
{
    _Kvo::CRegistry key(HKEY_CURRENT_USER, 0);
    if (key.CreateKey(m_strKey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL)) {
        key.SetDWORD(name, value);
        key.Close();
    }
}

void CKvoStudio::WriteFloat(const _Kvo::KCHAR* name, double value)
{
    // Narrowed to float first, because ReadRegistry takes the four stored bytes back as a float.
    const float f = (float)value;
    DWORD raw;
    memcpy(&raw, &f, sizeof(raw));
    _Kvo::CRegistry key(HKEY_CURRENT_USER, 0);
    if (key.CreateKey(m_strKey, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL)) {
        key.SetBinary(name, raw);
        key.Close();
    }
}

// --- host notifications

void CKvoStudio::RegisterHostNotifications()
{
    // The high word is the release times 1000, and count is the highest code tried for it. On
    // release 5000 codes up to 87 are tried, so the pair 142 and 143 is left out, as are the
    // early-only codes; on release 3000 the limit is 57 and the early-only codes are registered.
    const int release = HIWORD(Get3DSMAXVersion());
    const int count = release >= 6000 ? 152 : release >= 4000 ? 87 : 57;
    const size_t pairs = sizeof(kSuspendCodes) / sizeof(kSuspendCodes[0]);
    for (int code = 1; code <= count; ++code) {
        const bool listed = In(kSuspendCodes, pairs, code) || In(kResumeCodes, pairs, code);
        if (!listed || (release >= 4000 && In(kEarlyOnlyCodes, 4, code)))
            continue;
        RegisterNotification(HostNotifyProc, this, code);
    }
}

void CKvoStudio::HostNotifyProc(void* param, NotifyInfo* info)
{
    // The host calls this directly, so no exception may pass back into it. The parameter is the
    // object that registered itself.
    try {
        CKvoStudio* self = static_cast<CKvoStudio*>(param);
        if (self == NULL || info == NULL)
            return;
        const size_t pairs = sizeof(kSuspendCodes) / sizeof(kSuspendCodes[0]);
        self->m_nLastNotification = info->intcode;
        if (In(kSuspendCodes, pairs, info->intcode))
            CKvoDeviceInterface::Suspend();
        else if (In(kResumeCodes, pairs, info->intcode))
            CKvoDeviceInterface::Resume();
    } catch (...) {
    }
}

// --- the utility panel

void CKvoStudio::BeginEditParams(Interface* ip, IUtil*)
{
    // One page at a time. The handle is not taken from AddRollupPage but set by RollupDialogProc
    // when the dialog starts, and cleared again when it is destroyed.
    if (m_hRollup != NULL || ip == NULL)
        return;
    ip->AddRollupPage(m_hInstance, MAKEINTRESOURCE_M(IDD_KVO_ROLLUP), RollupDialogProc,
                      LoadResourceText(IDS_KVO_ROLLUP_TITLE), (LPARAM)this, 0, 4000);
}

INT_PTR CALLBACK CKvoStudio::RollupDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        // The object's pointer arrives only with this message and is kept in the window's user
        // data for later ones. Messages that come earlier find no pointer and are left unhandled.
        // FALSE here also tells Windows not to set the keyboard focus.
        if (message == WM_INITDIALOG) {
            CKvoStudio* self = reinterpret_cast<CKvoStudio*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
            if (self != NULL)
                self->m_hRollup = window;
            return FALSE;
        }
        CKvoStudio* self = reinterpret_cast<CKvoStudio*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self == NULL)
            return FALSE;
        if (message == WM_DESTROY) {
            // Clearing the handle lets BeginEditParams add the page again and keeps the destructor
            // from deleting a page that is gone.
            self->m_hRollup = NULL;
        } else if (message == WM_COMMAND) {
            switch (LOWORD(wParam)) {
            case IDC_KVO_ROLLUP_PANEL: self->ShowPanel(); break;
            case IDC_KVO_ROLLUP_EDITOR: self->ShowButtonEditor(); break;
            case IDC_KVO_ROLLUP_HELP: self->ShowHelp(); break;
            }
        }
    } catch (...) {
    }
    return FALSE;
}

// --- device events

// The link learns the device type after it opened: the type's base scale and default
// tables follow each time the device becomes known.
void CKvoStudio::ApplyDeviceType()
{
    const int type = CKvoDeviceInterface::GetDeviceType();
    const bool small = type == OV_DEVICE_TACTIMO_CLASSIC || type == OV_DEVICE_TACTIMO_PLUS ||
                       type == OV_DEVICE_TACTIMO_XT || type == OV_DEVICE_TACTIMO_CLASSIC_PROMO;
    // Devices of the small types work at a quarter of the base scale.
    CKvoDeviceInterface::SetOverallScale(small ? 0.25 : 1.0);   // the sensitivities stay as they were
    // The default tables are loaded only when the type differs from the one they were loaded for,
    // so reconnecting the same kind of device does not set the mappings up anew.
    if (type != m_nMappingType)
        LoadDefaultMappings();
}

int CKvoStudio::OnConnected()
{
    // Noted before the window is destroyed, since the handle may not outlast it. An open editor is
    // closed and reopened around the reload, so that it is built from the new device's mappings.
    const bool open = m_editor.m_hWnd != NULL;
    if (open)
        ::DestroyWindow(m_editor.m_hWnd);
    ApplyDeviceType();
    m_mapping.ReloadForDevice();
    if (open)
        ShowButtonEditor();
    return 1;
}

int CKvoStudio::OnFunctionsChanged()
{
    const int current = m_mapping.GetCurrentMappingIndex();
    // An index of -1 means that no mapping is current. Otherwise the same mapping is selected once
    // more, and an open editor redraws its list.
    if (current != -1) {
        m_mapping.SelectMappingByIndex(current);
        if (m_editor.m_hWnd != NULL)
            m_editor.RefreshMappings();
    }
    return 1;
}

int CKvoStudio::OnButtonFunctionChanged(int button, const CKvoFunction& function)
{
    if (button <= 0)
        return 0;
    // The device counts buttons from 1 and the mapping from 0, so button 3 is entry 2. A function
    // with id 0 takes the assignment away and puts the button back to its default.
    if (function.m_nId != 0)
        m_mapping.Assign(button - 1, CKvoCommand(function));
    else
        m_mapping.ResetButton(button - 1);
    if (m_editor.m_hWnd != NULL)
        m_editor.UpdateButtonField(button - 1);
    return 1;
}

// --- settings

void CKvoStudio::TellNavigation(void (CKvoMover::*set)(int), int value)
{
    // m_settings alone would not reach a motion already under way, so a running mover is given the
    // new value through the same-named setter.
    if (m_pNavigation != NULL)
        (m_pNavigation->*set)(value);
}

double CKvoStudio::GetRotationSensitivity() { return CKvoDeviceInterface::GetRotationScale(); }

double CKvoStudio::GetTranslationSensitivity() { return CKvoDeviceInterface::GetTranslationScale(); }

BOOL CKvoStudio::IsMotionSuspended()
{
    CKvoDevice* device = CKvoDeviceInterface::GetDevice<CKvoDevice>();
    return device != NULL && device->IsSuspended();
}

void CKvoStudio::SetCameraMode(int value)
{
    m_settings.SetCameraMode(value);
    TellNavigation(&CKvoMover::SetCameraMode, value);
    WriteDword(KT("CameraMode"), (DWORD)value);
}

void CKvoStudio::SetAutoKey(int value)
{
    // Not written to the registry, and ReadRegistry does not look for it, so the choice lasts for
    // the session only. SetDominant and SetAlignAxes work the same way.
    m_settings.SetAutoKey(value);
    TellNavigation(&CKvoMover::SetAutoKey, value);
}

void CKvoStudio::SetDominant(int value)
{
    m_settings.SetDominant(value);
    TellNavigation(&CKvoMover::SetDominant, value);
}

void CKvoStudio::SetFlyMode(int value) { m_settings.SetFlyMode(value); }

void CKvoStudio::SetLockTo3DView(int value)
{
    m_settings.SetLockTo3DView(value);
    if (value != 0)
        WriteDword(KT("OrthoViewPanZoom"), 0);
}

void CKvoStudio::SetMoveObjects(int value)
{
    m_settings.SetMoveObjects(value);
    TellNavigation(&CKvoMover::SetMoveObjects, value);
}

void CKvoStudio::SetPivot(int value)
{
    m_settings.SetPivot(value);
    TellNavigation(&CKvoMover::SetPivot, value);
    WriteDword(KT("Pivot"), (DWORD)value);
}

void CKvoStudio::SetDisableRolling(int value)
{
    m_settings.SetDisableRolling(value);
    TellNavigation(&CKvoMover::SetDisableRolling, value);
    WriteDword(KT("DisableRolling"), (DWORD)value);
}

void CKvoStudio::SetAlignAxes(int value)
{
    m_settings.SetAlignAxes(value);
    TellNavigation(&CKvoMover::SetAlignAxes, value);
}

void CKvoStudio::SetRotationSensitivity(double value)
{
    CKvoDeviceInterface::SetRotationScale(value);
    // The value is saved as given, not as read back from the device interface; ReadRegistry checks
    // its range at the next start.
    WriteFloat(KT("RotationSensitivity"), value);
}

void CKvoStudio::SetTranslationSensitivity(double value)
{
    CKvoDeviceInterface::SetTranslationScale(value);
    WriteFloat(KT("TranslationSensitivity"), value);
}

void CKvoStudio::SuspendMotion(int suspend)
{
    if (suspend)
        CKvoDeviceInterface::Suspend();
    else
        CKvoDeviceInterface::Resume();
}

// --- button mappings

int CKvoStudio::LoadDefaultMappings()
{
    try {
        _Kvo::CStringList names;
        names.Add(KT("Modeling"));
        names.Add(KT("Animation"));
        m_mapping.SetUserMappingName(KT("User"));
        m_mapping.SetSubKey(KT(""));
        const int type = CKvoDeviceInterface::GetDeviceType();
        const CKvoCommand* tables[4];
        CKvoStudioButtonMapping::DefaultTables(type, tables);
        m_mapping.Initialize(names, names, tables);
        // Recorded only after Initialize has returned. If anything above throws, the old type
        // stays and the next ApplyDeviceType tries again.
        m_nMappingType = type;
        return 1;
    } catch (...) {
        return 0;
    }
}
