// A plug-in's connection to the driver over the window-message protocol: it owns the
// client message window, registers it with the driver, learns the device type and the
// driver's function list in a timed start-up, turns the driver's messages into events
// for the device and sends the plug-in's settings and button assignments.
//
// Lifecycle: construct -> Connect (creates or subclasses the window, posts itself
// "CommandEvent" 27704) -> on that message Reconnect: the link opens at the driver, the
// start timer (2000 ms) asks for the number of functions, each function is asked for,
// and the last reply or the request timer (1000 ms) finishes the start-up -> ready.
// A 27704 broadcast by a restarted driver runs Reconnect again. Disconnect (also run by
// the destructor) returns to not connected.
//
// Threads: the host's user-interface thread runs every inbound message, the hook, the
// start-up steps and every operation the plug-in calls. Timer callbacks run on the
// system's timer-queue threads and only post a private message to the client window, so
// the device's callbacks (NotifyConnected, NotifyFunctionsChanged, ResendAssignments...)
// always arrive on the host's thread. Outbound requests go through the class library's
// message thread, which posts them (and sends WM_COPYDATA packets with a 5-second
// limit) in order; Disconnect waits for timer callbacks in progress and for that thread.
// One link per process.
//
// The Maya plug-in's build (KVO_FRAMEWORK_MAYA) starts up in its earlier form: after
// opening the link it sends only 27701; it asks for the device type (27706) when all
// the function replies came or the request timer ran out, and tells the plug-in
// (NotifyConnected) of each reply whose type changed or is 0, asking for no scale or
// filters. It takes sync sets of items 4, 5, 6 and 11 only and never calls
// NotifyFunctionsChanged.
#pragma once
#include <stdint.h>
#include <vector>
#include "kvolib/kvohandle.h"
#include "kvolib/kvomsgthread.h"
#include "kvolib/kvosync.h"
#include "kvodevicelink.h"
#include "kvomsgwindow.h"
#include "kvorecords.h"

// The process-wide link record, zero-filled when opened and when closed.
struct VelarionLink {
    HWND clientWindow;   // the window registered with the driver
    HWND driverWindow;
    UINT motionMsg;
    UINT pressMsg;
    UINT releaseMsg;
    UINT commandMsg;
    UINT syncCommandMsg;
    UINT syncGetMsg;
    UINT syncSetMsg;
};

// One window message from the driver, decoded.
struct VelarionMessage {
    enum Code {
        NONE = 0,
        MOTION = 24869,
        BUTTON_PRESSED = 24870,
        BUTTON_RELEASED = 24871,
        COMMAND = 24872,
        SYNC_COMMAND = 24873,
        SYNC_GET = 24874,
        SYNC_SET = 24875,   // also every WM_COPYDATA packet
    };

    HWND source = NULL;
    int code = NONE;
    int button = 0;
    int32_t axes[6] = {};   // Tx, Ty, Tz, Rx, Ry, Rz
    int period = 0;         // milliseconds
    WPARAM command = 0;     // a command's code and value
    LPARAM value = 0;
    std::vector<uint8_t> sync;   // the sync packet: size, hash, operation, item, data

    uint32_t SyncField(size_t offset) const;   // 0 beyond the packet
    int SyncHash() const { return (int)SyncField(4); }
    int SyncOperation() const { return (int)SyncField(8); }
    int SyncItem() const { return (int)SyncField(12); }
};

class CKvoVelarion : public CKvoDeviceLink, public CKvoMsgWindow {
public:
    CKvoVelarion();
    ~CKvoVelarion() override;

    // --- CKvoTransport
    LRESULT PreTranslate(int code, WPARAM wParam, MSG* msg) override { return RouteHookedMessage(code, wParam, msg); }
    bool NotifySuspended() override { return true; }
    // False when a client window exists already or the window cannot be made.
    BOOL Connect(HINSTANCE instance, HWND owner, HWND hostWindow) override;
    BOOL Disconnect() override;
    BOOL IsConnected() const override { return m_bConnected; }
    BOOL IsSuspended() const override { return m_nSuspended > 0; }
    // Item 6; a nonzero function also sends the button an empty name. False for a
    // button beyond the device's count or without a link.
    BOOL SetButtonFunction(int button, int function) override;
    // Item 8 with the text, then item 6 with function 0.
    BOOL SetButtonName(int button, const _Kvo::CString& name) override;
    BOOL SetDominant(bool on) override;
    BOOL SetRotations(bool on) override;
    BOOL SetTranslations(bool on) override;
    // Item 13; false for an empty text.
    BOOL SendInfoLine(int duration, const _Kvo::CString& text) override;
    BOOL SetSensitivity(float scale) override;
    const CKvoDeviceInfo& GetDeviceInfo() const override { return m_deviceInfo; }

    // Item 7: an absolute function number for a button.
    BOOL SetButtonAbsolute(int button, int value);
    // The sum of the upper-cased characters of the host executable's name, kept until
    // the link closes or a query command brings another.
    DWORD GetHashCode();

    // The device implements the reports of CKvoDeviceLink.

    // --- CKvoMsgWindow
    LRESULT OnWindowMessage(MSG* msg) override;
    LRESULT OnHooked(int code, WPARAM wParam, LPARAM lParam) override;

    // Gives the plug-in window its share of a message retrieved for another window of
    // the host's thread (the MSG is changed in place).
    LRESULT RouteHookedMessage(int code, WPARAM wParam, MSG* msg);

    // The process-wide link record: opened at the driver for a client window (null when
    // there is no driver or a message cannot be registered), and closed (which also
    // ends a registration at a running driver when none is open).
    static VelarionLink* OpenLink(HWND clientWindow);
    static BOOL CloseLink(VelarionLink* link);
    // Decodes one message; false when it is no message of the link. With link null only
    // the driver's start command is one.
    static BOOL DecodeMessage(const VelarionLink* link, const MSG* msg, VelarionMessage& out);

protected:
    // Start-up timers; a test may shorten them before Connect.
    DWORD m_dwStartDelay;
    DWORD m_dwRequestDelay;
    // Motion is dropped while this is above 0.
    volatile LONG m_nSuspended;
    CKvoDeviceInfo m_deviceInfo;

private:
    enum TimerKind { START_TIMER = 1, REQUEST_TIMER = 2 };

    void Reconnect();
    void StartLink();
    void OnStartTimer();
    void RequestFunctionCount();
    void OnFunctionCount(int n);
    void OnFunction(int index, int id, const _Kvo::CString& name);
    void FinishStartup();
    void AskConnected();
    void OnDeviceType(LPARAM value);
    void OnQuery(DWORD hash);

    void ArmTimer(TimerKind kind, DWORD delay);
    void CancelTimer();
    void OnTimerMessage(WPARAM kind, LPARAM serial);
    static VOID CALLBACK TimerCallback(PVOID parameter, BOOLEAN fired);

    BOOL QueuePost(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL RequestSync(UINT message, int item, LPARAM lParam);
    BOOL SendTextPacket(int item, int field, const _Kvo::CString& text);

    LRESULT HandleMotion(const MSG* msg);
    LRESULT DeliverMotionMessage(const MSG& msg);
    void DeliverButtonMessage(const VelarionMessage& message);
    void HandleSyncSet(const VelarionMessage& message);

    VelarionLink* m_pLink;
    DWORD m_dwHash;
    BOOL m_bConnectedPending;
    _Kvo::CTimerQueue m_timerQueue;
    _Kvo::CHandle m_timer;
    LONG m_nTimerSerial;
    int m_nFunctions;
#ifdef KVO_FRAMEWORK_MAYA
    int m_nFunctionReplies;   // function replies since the count arrived
#endif
    _Kvo::CMutex m_motionMutex;
    _Kvo::CCriticalSection m_motionLock;
    _Kvo::CMessageThread m_msgThread;
    MSG m_pendingMotion;
    BOOL m_bMotionPending;
    BOOL m_bBusy;
    BOOL m_bConnected;
};
