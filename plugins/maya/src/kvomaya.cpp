/*
 * Stands between the host's scripts and the device: events come in as callbacks and leave as
 * formatted script calls, while script commands go out through the static calls of
 * CKvoDeviceInterface. Start opens the device, makes this object the controller, sets the scale
 * and registers the commands last, so a failed step returns before any command exists. The
 * callbacks answer 1 whatever the script call gives.
 */
#include "kvomaya.h"
#include "commands.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "labels.h"
#include "melcall.h"

CKvoMaya* g_pKvoMaya = NULL;

namespace {
const char kDummyTitle[] = "TVelarionDeviceDummy";
const double kBaseScale = 1.0 / 384;

BOOL CALLBACK FirstWindow(HWND window, LPARAM found)
{
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The dummy window of this process: another Maya's is not ours to subclass.
HWND DummyWindow()
{
    HWND window = NULL;
    // Handing the last hit back in makes the search go on behind it; starting from NULL each time
    // would find another process's window again and again.
    while ((window = ::FindWindowExA(NULL, window, NULL, kDummyTitle)) != NULL) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        if (process == ::GetCurrentProcessId())
            return window;
    }
    return NULL;
}

// The host's top-level window: the thread's active window, else its first window, then
// that window's root owner.
HWND HostWindow()
{
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the structure's size is filled in first.
    info.cbSize = sizeof(info);
    HWND window = NULL;
    if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info))
        window = info.hwndActive;
    if (window == NULL)
        ::EnumThreadWindows(::GetCurrentThreadId(), &FirstWindow, reinterpret_cast<LPARAM>(&window));
    if (window != NULL) {
        // With a dialog active this climbs parents and owners, so the device is not tied to a
        // window that soon closes.
        HWND root = ::GetAncestor(window, GA_ROOTOWNER);
        if (root != NULL)
            window = root;
    }
    return window;
}

// The procedure a button runs by its number, or null for the generic button event.
const char* ButtonProcedure(int button)
{
    // These formats take one number, the pressed state, because the procedure's name already
    // stands for the button; a new entry must keep to that, as OnButton passes nothing else.
    switch (button) {
    case 16:
    case 30:
        return "_KvoOnTogglePanel %d";
    case 17:
        return "_KvoOnIncreaseSensitivity %d";
    case 18:
        return "_KvoOnDecreaseSensitivity %d";
    case 19:
        return "_KvoOnDominant %d";
    case 20:
        return "_KvoOn3DLock %d";
    case 21:
        return "_KvoOnCycleMapping %d";
    case 31:
        return "_KvoOnFitView %d";
    default:
        return NULL;
    }
}
}  // namespace

CKvoMaya::CKvoMaya(HINSTANCE instance) : m_hInstance(instance) {}

CKvoMaya::~CKvoMaya() {}

int CKvoMaya::Start(MFnPlugin& plugin)
{
    HWND dummy = DummyWindow();
    HWND host = HostWindow();
    if (!CKvoDeviceInterface::Open<CKvoDevice>(m_hInstance, host, dummy))
        return 0;
    if (!CKvoDeviceInterface::SetController(this))
        return 0;
    CKvoDeviceInterface::SetOverallScale(kBaseScale);
    RegisterMayaCommands(plugin);
    return 1;
}

void CKvoMaya::RemoveCommands(MFnPlugin& plugin)
{
    // The receiver goes first, so that closing the device finds no object to report to.
    CKvoDeviceInterface::ClearController();
    CKvoDeviceInterface::Close();
    DeregisterMayaCommands(plugin);
}

int CKvoMaya::AssignButton(int button, const _Kvo::CString& command)
{
    _Kvo::CString label;
    // "VelarionFitView" gives "Fit View" with the lookup skipped; "Render" stays whole and may
    // still match a driver function of that name.
    const bool skipLookup = MayaButtonLabel(command, label);
    return CKvoDeviceInterface::AssignButton(button, CKvoFunction(0, label), skipLookup ? TRUE : FALSE);
}

int CKvoMaya::SetMappingLabel(const _Kvo::CString& label)
{
    return CKvoDeviceInterface::SetInfoLine(MayaMappingLabel(label));
}

int CKvoMaya::OnButton(CKvoEvent& event)
{
    if (event.m_nType != CKvoEvent::BUTTON)
        return 1;
    // A pressed number of -1 marks a release, whose button is then in m_nReleased.
    const bool pressed = event.m_nPressed != -1;
    const int button = pressed ? event.m_nPressed : event.m_nReleased;
    if (button <= 0)
        return 1;
    if (const char* procedure = ButtonProcedure(button))
        RunMel(procedure, pressed ? 1 : 0);
    else
        RunMel("_KvoOnButtonEvent %d %d", button, pressed ? 1 : 0);
    return 1;
}

int CKvoMaya::OnConnected()
{
    RunMel("_KvoOnDeviceChanged");
    return 1;
}

int CKvoMaya::OnMotion(CKvoEvent& event)
{
    RunMel("_KvoOnMotionEvent %f %f %f %f %f %f", event.GetAxis(0), event.GetAxis(1), event.GetAxis(2),
           event.GetAxis(3), event.GetAxis(4), event.GetAxis(5));
    return 1;
}

int CKvoMaya::OnSuspended()
{
    CKvoEvent zero;
    return OnMotion(zero);
}

int CKvoMaya::OnButtonFunctionChanged(int button, const CKvoFunction& function)
{
    if (button <= 0)
        return 1;
    // Unescaped, a quote in the name would end the script string early; the temporary string lives
    // until RunMel returns.
    RunMel("_KvoOnSyncButtonAssignment %d \"%s\"", button, MelQuoted(function.m_strName).c_str());
    return 1;
}
