// CQfoProxy: the core's one process-wide object. It keeps the host's callbacks and
// handle, owns the hidden window with the registered messages, registers windows with
// the host, scales the device values and passes every event on to the plug-in manager.
//
// Threads: everything runs on the host's thread, which creates the hidden window in init
// and receives its messages. The per-event log buffer is process-wide: entry points must
// not run on two threads at once (the connection module calls them from one).
#pragma once
#include <windows.h>
#include "kofcore/ovpxy.h"
#include "kvolib/kvownd.h"

class CQfoProxy : public _Kvo::CWnd {
public:
    CQfoProxy();
    ~CQfoProxy() override;

    // Takes the callbacks, creates and registers the hidden window, checks the host's
    // version; the ready flag. A failure leaves the object reset.
    int init(OvPxyHostHandle host, const OvPxyHostCallbacks* callbacks, OvPxyDialogFactory factory);
    // Destroys the windows and resets every field; 1.
    int term();
    bool ready() const { return m_ready != 0; }
    HWND hiddenWindow() const { return m_proxyInfo.window; }

    void log(const wchar_t* text) const;
    void logFormat(const wchar_t* format, ...) const;
    // Registers a window with the host for the core's application name.
    bool registerWindow(HWND window);
    int getDeviceType();
    void computeScaleFactors();
    int scaleAxis(int value);
    void handleButton(int number, int state);
    void handleMotion(int tx, int ty, int tz, int rx, int ry, int rz);
    int onConfigChanged();
    int onDebugEvent(WPARAM wParam, LPARAM lParam);
    int onRegisterClone(WPARAM wParam);
    int onNonlinearInfoChanged();
    const OvPxyHostCallbacks& callbacks() const { return m_callbacks; }
    const OvPxyProxyInfo& proxyInfo() const { return m_proxyInfo; }
    int configuredPlugin() const { return m_configuredPlugin; }
    // The axis-mapping page's window while there is one, else 0.
    void setDialogWindow(HWND window) { m_dialogWindow = window; }
    HWND dialogWindow() const { return m_dialogWindow; }

    BOOL OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The window is gone (also when destroyed from outside): its handles follow.
    void PostNcDestroy() override;

private:
    void reset();
    bool createHiddenWindow();
    int getHostVersion();

    OvPxyProxyInfo m_proxyInfo;
    int m_deviceType;  // 0: not read yet
    float m_linearFactor;
    float m_inverseExponent;
    OvPxyHostCallbacks m_callbacks;
    OvPxyHostHandle m_host;
    OvPxyNonlinearInfo m_nonlinearInfo;
    HMODULE m_processModule;
    HWND m_windowCopy;
    HWND m_dialogWindow;
    int m_ready;
    const wchar_t* m_applicationName;
    int m_configuredPlugin;
};

// The process's proxy.
CQfoProxy& Proxy();
// The window that receives a copy of every event, 0 when none.
HWND CloneWindow();

// The registered messages, registered when the core loads.
struct KofMessages {
    UINT configChanged, debugEvent, registerClone, nonlinearInfoChanged;
    UINT motionXyz, motionAbc, buttonData;
};
const KofMessages& Messages();
