/*
 * Links the device host to the plug-in manager through one global object and its hidden window.
 * The callbacks copied at the start serve everything after: registration, the version check, the
 * device type and the log. A motion is scaled axis by axis, posted to the clone window if one is
 * registered, dispatched to the manager and last shown on a visible mapping page; a button takes
 * the same way unscaled and without the page. Registered messages to the hidden window reload the
 * configuration, feed in a test motion, set the clone or recompute the scale factors.
 */
#include "proxy.h"
#include <math.h>
#include <stdarg.h>
#include <strsafe.h>
#include "hvtdata.h"
#include "kofconfig.h"
#include "mappingpage.h"
#include "pluginmanager.h"

namespace {

const wchar_t kWindowClass[] = L"kvo_office_wind_class";
const wchar_t kApplicationName[] = L"kvo_office_core.dll";
const size_t kWord = sizeof(UINT_PTR);
const size_t kFullRecord = sizeof(OvPxyHostCallbacks);
// The older record form has no size word; it is recorded as eleven words.
const UINT_PTR kOlderFormSize = 11 * kWord;
// The host must be newer than 4.0.5.
const int kOldestRefusedHost = (4 << 16) + (0 << 8) + 5;

KofMessages RegisterMessages()
{
    KofMessages m;
    m.configChanged = RegisterWindowMessageW(L"WM_KVO_CONFIGCHANGED");
    m.debugEvent = RegisterWindowMessageW(L"WM_KVO_DEBUGEVENT");
    m.registerClone = RegisterWindowMessageW(L"WM_KVO_REGISTERCLONE");
    m.nonlinearInfoChanged = RegisterWindowMessageW(L"WM_KVO_NONLINEARINFOCHANGED");
    m.motionXyz = RegisterWindowMessageW(L"WM_KVO_MOTIONXYZ");
    m.motionAbc = RegisterWindowMessageW(L"WM_KVO_MOTIONABC");
    m.buttonData = RegisterWindowMessageW(L"WM_KVO_BUTTONDATA");
    return m;
}

// Initialised before g_proxy, since objects of one source file are built in the order of their
// definitions. Windows returns the same number to every program that registers the same text, so
// the strings must match those of the senders and receivers.
const KofMessages g_messages = RegisterMessages();
HWND g_clone = NULL;
CQfoProxy g_proxy;

// The record by its first word: the full record, a shorter one (whole slots only: a
// slot cut in the middle would be a broken pointer), or the older form.
void CopyCallbacks(const OvPxyHostCallbacks* from, OvPxyHostCallbacks* to)
{
    ZeroMemory(to, sizeof *to);
    if (from == NULL)
        return;
    UINT_PTR size = from->size;
    // The first word is either a size or, in the older form, the log function's address. The
    // lowest 64 KB of a Windows process hold no code, so a value from 0x10000 up can only be an
    // address.
    if (size >= 0x10000) {
        const void* const* slots = reinterpret_cast<const void* const*>(from);
        to->log = reinterpret_cast<OvPxyLogFn>(slots[0]);
        to->registerWindow = reinterpret_cast<OvPxyRegisterWindowFn>(slots[1]);
        to->getDeviceInfo = reinterpret_cast<OvPxyGetDeviceInfoFn>(slots[2]);
        to->reserved = const_cast<void*>(slots[3]);
        to->getHostVersion = reinterpret_cast<OvPxyGetHostVersionFn>(slots[4]);
        to->size = kOlderFormSize;
    } else if (size >= kFullRecord) {
        *to = *from;
    } else {
        // With 8-byte words a size of 36 copies four words, 32 bytes, and the remaining slots stay
        // null, which callers test before use. A size below one word copies nothing, so the size
        // is stored separately.
        CopyMemory(to, from, (size / kWord) * kWord);
        to->size = size;
    }
}

// A 32-bit value packed for a message parameter: high word and low word.
WPARAM Pack(int high, int low)
{
    // The mask keeps the sign bits of a negative low value out of the high word: Pack(1, -2) gives
    // 0x0001FFFE. Each value keeps its low 16 bits only.
    return (WPARAM)(DWORD)(((DWORD)high << 16) | ((DWORD)low & 0xFFFF));
}

// Converting a double outside the range of int is undefined in C++, so such values stop at the
// limits: 3e9 gives 2147483647.
int Clamp(double value)
{
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return (-2147483647 - 1);
    return (int)value;  // toward zero
}

}  // namespace

CQfoProxy& Proxy() { return g_proxy; }
HWND CloneWindow() { return g_clone; }
const KofMessages& Messages() { return g_messages; }

CQfoProxy::CQfoProxy() { reset(); }

CQfoProxy::~CQfoProxy()
{
    // At the end of the process the hidden window goes with it. The host's other threads
    // are gone by then and may have held the window manager's lock: a window call from the
    // loader's notification could wait for ever (it does under Wine).
    if (ProcessEnding())
        m_hWnd = NULL;
}

// Leaves m_hWnd alone, so term destroys the window before it calls this. The callbacks become
// null, which silences log and makes registerWindow fail until the next init.
void CQfoProxy::reset()
{
    ZeroMemory(&m_proxyInfo, sizeof m_proxyInfo);
    m_proxyInfo.size = sizeof m_proxyInfo;
    m_proxyInfo.version = 1;
    m_deviceType = 0;
    m_linearFactor = 1.0f;
    m_inverseExponent = 1.0f;
    ZeroMemory(&m_callbacks, sizeof m_callbacks);
    m_callbacks.size = kFullRecord;
    m_host = 0;
    m_nonlinearInfo.size = sizeof m_nonlinearInfo;
    m_nonlinearInfo.linear = 1;
    m_nonlinearInfo.exponent = 1.0f;
    m_processModule = GetModuleHandleW(NULL);
    m_windowCopy = NULL;
    m_dialogWindow = NULL;
    m_ready = 0;
    m_applicationName = kApplicationName;
    m_configuredPlugin = -1;
}

int CQfoProxy::init(OvPxyHostHandle host, const OvPxyHostCallbacks* callbacks, OvPxyDialogFactory factory)
{
    m_host = host;
    CopyCallbacks(callbacks, &m_callbacks);
    m_proxyInfo.createDialog = factory;
    // The order matters: registration needs the window, and both it and the version check use the
    // callbacks copied above. Version 4.0.5 packs to 262149 and is refused; 4.0.6 gives 262150 and
    // passes. The scale factors come last because they may ask the host about the device by this
    // window.
    if ((m_hWnd != NULL || createHiddenWindow()) && registerWindow(m_hWnd) && getHostVersion() > kOldestRefusedHost) {
        computeScaleFactors();
        m_ready = 1;
    }
    if (!m_ready)
        term();
    return m_ready;
}

bool CQfoProxy::createHiddenWindow()
{
    HINSTANCE instance = GetModuleInstance();
    WNDCLASSW wc;
    // The class outlives the window, so a later init finds it registered and only creates a new
    // window.
    if (!GetClassInfoW(instance, kWindowClass, &wc)) {
        ZeroMemory(&wc, sizeof wc);
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = DefWindowProcW;  // the window is subclassed by the class library
        wc.hInstance = instance;
        wc.hIcon = LoadIconW(NULL, IDI_APPLICATION);
        wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
        wc.lpszClassName = kWindowClass;
        RegisterClassW(&wc);
    }
    HWND window = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW, 10, 10, 10, 10, NULL, NULL, instance, NULL);
    // Forgets the cached type, so the next query asks the host with the new window.
    m_deviceType = 0;
    if (window == NULL)
        return false;
    SubclassWindow(window);
    m_proxyInfo.window = window;
    m_windowCopy = window;
    return true;
}

void CQfoProxy::PostNcDestroy()
{
    m_proxyInfo.window = NULL;
    m_windowCopy = NULL;
}

int CQfoProxy::term()
{
    if (m_hWnd != NULL)
        DestroyWindow();
    // The dialog may have been closed already, hence the IsWindow test. Both windows go before
    // reset, which clears the dialog's handle.
    if (m_dialogWindow != NULL && IsWindow(m_dialogWindow))
        ::DestroyWindow(m_dialogWindow);
    reset();
    return 1;
}

void CQfoProxy::log(const wchar_t* text) const
{
    if (m_callbacks.log != NULL)
        m_callbacks.log(text);
}

void CQfoProxy::logFormat(const wchar_t* format, ...) const
{
    // One buffer for the per-event lines, as the host calls from one thread.
    static wchar_t line[500];
    va_list args;
    va_start(args, format);
    // Text beyond 499 characters is cut and still terminated.
    StringCchVPrintfW(line, ARRAYSIZE(line), format, args);
    va_end(args);
    log(line);
}

bool CQfoProxy::registerWindow(HWND window)
{
    if (m_callbacks.registerWindow == NULL)
        return false;
    wchar_t title[512] = L"";
    GetWindowTextW(window, title, ARRAYSIZE(title));
    wchar_t line[512];
    StringCchPrintfW(line, ARRAYSIZE(line), L"Kvo_Core_Proxy.dll: Registering HWND 0x%x: Application %s\n",
                     (unsigned)(UINT_PTR)window, title);
    log(line);
    INT32 error = -1;  // a host that writes nothing did not register
    m_callbacks.registerWindow(m_host, m_applicationName, window, &error);
    return error == 0;
}

int CQfoProxy::getHostVersion()
{
    OvPxyHostVersion version;
    ZeroMemory(&version, sizeof version);
    if (m_callbacks.getHostVersion != NULL)
        m_callbacks.getHostVersion(&version);
    // Without the callback the result is 0, which init refuses. Comparing packed versions as
    // numbers works while minor and build stay below 256.
    return (version.major << 16) | (version.minor << 8) | version.build;
}

int CQfoProxy::getDeviceType()
{
    if (m_deviceType == 0) {
        OvPxyDeviceInfo info;
        ZeroMemory(&info, sizeof info);
        // A failed call may have filled part of the record, so it is cleared again. The type then
        // stays 0, which also means not read yet, and the next call asks the host once more.
        if (m_callbacks.getDeviceInfo == NULL || m_callbacks.getDeviceInfo(m_proxyInfo.window, &info) != 0)
            ZeroMemory(&info, sizeof info);
        m_deviceType = info.deviceType;
    }
    return m_deviceType;
}

void CQfoProxy::computeScaleFactors()
{
    int type = getDeviceType();
    m_nonlinearInfo.linear = type == OV_DEVICE_ORB5 ? 0 : 1;
    m_nonlinearInfo.exponent = type == OV_DEVICE_ORB5 ? 1.7f : 1.0f;
    m_inverseExponent = m_nonlinearInfo.exponent != 0.0f ? 1.0f / m_nonlinearInfo.exponent : 1.0f;
    switch (type) {
    case OV_DEVICE_TACTIMO_CLASSIC: case OV_DEVICE_TACTIMO_PLUS: case OV_DEVICE_TACTIMO_XT:
    case OV_DEVICE_TACTIMO_CLASSIC_PROMO:
        m_linearFactor = 1.2f;
        break;
    case OV_DEVICE_ORB5:
        // Makes a raw value of 2000 come out at about 700 after the power: 2000 to the power 1/1.7
        // is about 87.5, and the factor about 8.0.
        m_linearFactor = (float)(700.0 / pow(2000.0, (double)m_inverseExponent));
        break;
    default:
        m_linearFactor = 1.0f;
    }
}

int CQfoProxy::scaleAxis(int value)
{
    if (value == 0)
        return 0;
    // The linear way only multiplies and drops the fraction: with a factor of 1.2 a value of 12
    // gives 14.
    if (getDeviceType() != 21 || m_nonlinearInfo.linear == 1)
        return Clamp((double)value * m_linearFactor);
    // The power is taken of the absolute value, because pow has no real result for a negative base
    // with a fractional exponent; the sign returns on the next line.
    double magnitude = pow(fabs((double)value), (double)m_inverseExponent) * m_linearFactor;
    // 64 bits wide, as the products below would overflow an int for large clamped values. The
    // pieces meet at 60 for r = 40; beyond, 100 gives 60 + 300 * 128 / 660 = 118, and 700 stays
    // 700.
    LONGLONG r = Clamp(value < 0 ? -magnitude : magnitude);
    // A slope of 1.5 near the centre, flatter beyond +-40.
    if (r >= -40 && r <= 40)
        return (int)(r * 60 / 40);
    if (r > 40)
        return (int)(60 + (5 * r - 200) * 128 / 660);
    return (int)(-60 + (5 * r + 200) * 128 / 660);
}

void CQfoProxy::handleButton(int number, int state)
{
    if (g_clone != NULL)
        PostMessageW(g_clone, g_messages.buttonData, (WPARAM)number, (LPARAM)state);
    // Zero axes with a button number mark a button event; handleMotion passes -1 as the number
    // instead.
    Manager().dispatchEvent(0, 0, 0, 0, 0, 0, number, state);
}

void CQfoProxy::handleMotion(int tx, int ty, int tz, int rx, int ry, int rz)
{
    // Writes through pointers to the parameters, so the clone, the plug-ins and the page all get
    // scaled values.
    for (int* axis : {&tx, &ty, &tz, &rx, &ry, &rz})
        *axis = scaleAxis(*axis);
    if (g_clone != NULL) {
        // Posted, so a slow clone does not hold up the event. The clone and the page take both z
        // axes with the opposite sign to the plug-ins.
        PostMessageW(g_clone, g_messages.motionXyz, Pack(tx, ty), (LPARAM)Pack(-tz, 0));
        PostMessageW(g_clone, g_messages.motionAbc, Pack(rx, ry), (LPARAM)Pack(-rz, 0));
    }
    Manager().dispatchEvent(tx, ty, tz, rx, ry, rz, -1, 0);
    if (m_dialogWindow != NULL && CurrentPage() != NULL && IsWindowVisible(m_dialogWindow))
        CurrentPage()->update(tx, ty, -tz, rx, ry, -rz);
}

int CQfoProxy::onConfigChanged()
{
    CQfoConfigFile section(*this);
    std::wstring name;
    // The section's first value is the plug-in's name. If the read fails the name stays empty, and
    // the lookup runs with that.
    if (section.read())
        section.nextValue(name);
    section.close();
    m_configuredPlugin = Manager().indexOfName(name.c_str());
    CKof_Application* plugin = Manager().pluginAt(m_configuredPlugin);
    logFormat(L"Kvo_Core_Proxy.dll: Loading Configuration for Plugin %s ID=0x%Ix\n", name.c_str(), (UINT_PTR)plugin);
    if (plugin != NULL)
        plugin->deserialize(*this);
    // Sent after the plug-in has loaded its settings, and waits until the dialog has handled it.
    if (m_dialogWindow != NULL)
        SendMessageW(m_dialogWindow, WM_COMMAND, MAKEWPARAM(1048, 1), (LPARAM)m_hWnd);
    return 1;
}

int CQfoProxy::onDebugEvent(WPARAM wParam, LPARAM lParam)
{
    // Every byte is a signed 8-bit value; the lowest byte of lParam multiplies the others.
    DWORD w = (DWORD)wParam, l = (DWORD)lParam;
    int m = (signed char)(l & 0xFF);
    // For lParam 0x0302010A the multiplier is 10 and the translations are 10, 20 and 30 before
    // handleMotion scales them. A byte of 0xFF counts as -1, and the top byte of wParam is
    // ignored.
    int tx = (signed char)((l >> 8) & 0xFF), ty = (signed char)((l >> 16) & 0xFF), tz = (signed char)(l >> 24);
    int rx = (signed char)(w & 0xFF), ry = (signed char)((w >> 8) & 0xFF), rz = (signed char)((w >> 16) & 0xFF);
    handleMotion(tx * m, ty * m, tz * m, rx * m, ry * m, rz * m);
    return 1;
}

int CQfoProxy::onRegisterClone(WPARAM wParam)
{
    // A new window replaces the former one, and 0 stops the copies. term does not clear it.
    g_clone = (HWND)wParam;
    return 1;
}

int CQfoProxy::onNonlinearInfoChanged()
{
    computeScaleFactors();
    return 1;
}

BOOL CQfoProxy::OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The numbers are known only at run time, so they are compared one by one instead of in a
    // switch. No C++ exception may leave through the window procedure into the system's code; a
    // message whose handler throws still counts as handled, with result 0.
    try {
        if (message == g_messages.configChanged)
            *result = onConfigChanged();
        else if (message == g_messages.debugEvent)
            *result = onDebugEvent(wParam, lParam);
        else if (message == g_messages.registerClone)
            *result = onRegisterClone(wParam);
        else if (message == g_messages.nonlinearInfoChanged)
            *result = onNonlinearInfoChanged();
        else
            return FALSE;
    } catch (...) {
        *result = 0;
    }
    return TRUE;
}
