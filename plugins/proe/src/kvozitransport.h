// The Pro/ENGINEER plug-in's driver link: the framework's link (CKvoDeviceLink) over the
// client input shim and the client library ziappdll behind it, in the place of the
// window-message link. The framework's device sits on it (kvozidevice.h).
//
// Lifecycle: construct -> Connect (creates the message window or subclasses a host
// window, and posts it "CommandEvent" 27704) -> on that message Reconnect = Close, then
// Open: ZiInitialize, the library's callback registered (its own export
// "RegisterCallback"), one connection "KvoProE", the device type, the query to the
// driver and the open timer (2000 ms) -> the driver's answer to the query, or the open
// timer: filters and sensitivity, the number of functions, each function (at most
// 1000 ms between two, else the function timer ends the wait), the device type -> the
// controller's OnConnected and every assignment resent. A later query of the driver
// runs that again (once the functions are complete, only filters and the resend); a
// posted 27704 reconnects. Disconnect (also run by the destructor) ends it all.
//
// Threads: all the work runs on the host's user-interface thread, which made the
// window. The library may call its callback on any thread: the callback only queues
// button and settings-sync events, posts the window a message and answers 0 (taken),
// so the library does not also hand them to ZiGetEvent; motion it leaves to the
// library's window message "HovantaMessage00" (answer -1), where a delivery that starts
// while another one runs only leaves the newest motion for it. Timer callbacks only post
// the window a message. Disconnect waits for timer callbacks that are running, and a
// library callback that comes while or after the link closes finds no link (-1).
// One link per process.
#pragma once
#include <deque>
#include "hvtdata.h"
#include "kvoframework/kvodeviceinfo.h"
#include "kvoframework/kvodevicelink.h"
#include "kvoframework/kvomsgwindow.h"
#include "kvoframework/kvorecords.h"
#include "kvolib/kvohandle.h"
#include "kvolib/kvosync.h"
#include "zi.h"

class CKvoZiTransport : public CKvoDeviceLink, public CKvoMsgWindow {
public:
    CKvoZiTransport();
    ~CKvoZiTransport() override;

    // --- CKvoTransport
    LRESULT PreTranslate(int code, WPARAM wParam, MSG* msg) override { return 0; }
    bool NotifySuspended() override { return true; }
    // FALSE when the window part subclasses a window or has its window already, or the
    // window cannot be made.
    BOOL Connect(HINSTANCE instance, HWND owner, HWND hostWindow) override;
    BOOL Disconnect() override;
    BOOL IsConnected() const override { return m_bConnected; }
    BOOL IsSuspended() const override { return m_nSuspended > 0; }
    // The assignment (a function's position in the driver's list, 0: the application
    // runs the button), then an empty label. FALSE for a button beyond the device's
    // count or without a connection.
    BOOL SetButtonFunction(int button, int function) override;
    // The label, then assignment 0. FALSE likewise.
    BOOL SetButtonName(int button, const _Kvo::CString& name) override;
    // The filters and the overall sensitivity: TRUE when the library took them, FALSE
    // without a connection.
    BOOL SetDominant(bool on) override;
    BOOL SetRotations(bool on) override;
    BOOL SetTranslations(bool on) override;
    BOOL SendInfoLine(int duration, const _Kvo::CString& text) override;
    BOOL SetSensitivity(float scale) override;
    const CKvoDeviceInfo& GetDeviceInfo() const override { return m_deviceInfo; }

    // An absolute function number for a button; FALSE likewise.
    BOOL SetButtonAbsolute(int button, int function);

    // --- CKvoMsgWindow
    LRESULT OnWindowMessage(MSG* msg) override;
    LRESULT OnHooked(int code, WPARAM wParam, LPARAM lParam) override
    {
        return PreTranslate(code, wParam, reinterpret_cast<MSG*>(lParam));
    }

    // The library's callback: event record and this link as context. 0 when the event
    // was taken, -1 when the library is to hand it to ZiGetEvent.
    static int32_t OVAPI EventCallback(const ZiHvtEvent* event, void* context);

protected:
    // The open and the function timer; a test may shorten them before Connect.
    DWORD m_dwOpenDelay;
    DWORD m_dwFunctionDelay;
    // Motion is dropped while this is above 0 (nothing in the plug-in changes it).
    volatile LONG m_nSuspended;
    CKvoDeviceInfo m_deviceInfo;

private:
    enum PostKind { QUEUED_EVENTS = 0, OPEN_TIMER = 1, FUNCTION_TIMER = 2 };

    BOOL Open();
    BOOL Close();
    void Reconnect();

    void OnLibraryMessage(const MSG* msg);
    void DeliverMotionMessage(const ZiHvtEvent& event);
    void DrainQueue();
    BOOL OnButtonEvent(const ZiHvtEvent& event);
    BOOL OnMotionEvent(const ZiHvtEvent& event);
    BOOL OnSyncEvent(const ZiHvtEvent& event);

    void OnDriverQuery();
    void QueryFilters();
    BOOL RequestFunctionCount();
    void OnFunctionCount(int n);
    BOOL RequestFunctions();
    void OnFunction(int index, int id, const wchar_t* name);
    void OnFunctionTimeout();
    BOOL QueryDeviceInfo();
    void OnDeviceType(int type);
    void OnButtonAssignment(int button, int function);
    void OnFilter(int selector, int value);
    void OnScale(uint32_t bits);

    void ArmTimer(PostKind kind, DWORD delay);
    void CancelTimer();
    void OnTimerMessage(WPARAM kind, LPARAM serial);
    static VOID CALLBACK TimerCallback(PVOID parameter, BOOLEAN fired);
    BOOL SendName(int button, const _Kvo::CString& text);

    ZiHandle m_hConnection;
    BOOL m_bInitialised;
    BOOL m_bCallbackRegistered;
    BOOL m_bConnectPending;
    _Kvo::CTimerQueue m_timerQueue;
    _Kvo::CHandle m_timer;
    LONG m_nTimerSerial;
    BOOL m_bFunctionsComplete;
    int m_nFunctionCount;
    int m_nLastFunction;
    _Kvo::CMutex m_deliveryLock;
    _Kvo::CCriticalSection m_pendingLock;
    ZiHvtEvent m_pendingMotion;
    BOOL m_bMotionPending;
    BOOL m_bDelivering;
    BOOL m_bConnected;
    // Button and sync events the callback took, guarded by the process's callback lock.
    std::deque<ZiHvtEvent> m_queue;
};
