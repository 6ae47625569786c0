// The abstract link between a plug-in's device and the driver: what the device and the
// plug-in call, and what the link calls back. The window-message link (CKvoVelarion)
// is one; a link over the client library is another.
//
// Lifecycle: Connect -> (events, requests) -> Disconnect; the destructor of a link
// disconnects. Threads: every operation is called on the host's user-interface thread,
// and every callback arrives there. The order of the virtual operations is fixed.
#pragma once
#include "kvodeviceinfo.h"
#include "kvoevent.h"
#include "kvolib/kvostring.h"

class CKvoTransport {
public:
    virtual ~CKvoTransport() {}

    // A message seen by the host thread's message hook.
    virtual LRESULT PreTranslate(int code, WPARAM wParam, MSG* msg) { return 0; }
    virtual int DeliverMotion(CKvoEvent& event) = 0;
    virtual int DeliverButton(CKvoEvent& event) = 0;
    virtual bool NotifySuspended() = 0;
    virtual int NotifyFunctionsChanged() = 0;
    // Nonzero when the plug-in is ready.
    virtual int NotifyConnected() = 0;
    // Filter and scale before delivery.
    virtual bool PrepareMotion(CKvoEvent& event) = 0;
    // Told before each button delivery; the result is not used.
    virtual int AcceptButton(CKvoEvent& event) = 0;
    virtual BOOL Connect(HINSTANCE instance, HWND owner, HWND hostWindow) = 0;
    virtual BOOL Disconnect() = 0;
    virtual BOOL IsConnected() const = 0;
    virtual BOOL IsSuspended() const = 0;
    virtual BOOL SetButtonFunction(int button, int function) = 0;
    virtual BOOL SetButtonName(int button, const _Kvo::CString& name) = 0;
    virtual BOOL SetDominant(bool on) = 0;
    virtual BOOL SetRotations(bool on) = 0;
    virtual BOOL SetTranslations(bool on) = 0;
    virtual BOOL SendInfoLine(int duration, const _Kvo::CString& text) = 0;
    virtual BOOL SetSensitivity(float scale) = 0;
    virtual const CKvoDeviceInfo& GetDeviceInfo() const = 0;
};
