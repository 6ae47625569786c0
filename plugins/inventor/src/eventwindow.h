// CKvoEventWindow: the add-in's only link to the driver, a hidden window over the client
// input shim and the client library ziappdll.
//
// Lifecycle: constructed by the add-in object's deferred initialisation (at most once
// per activation); creating the window runs the link's steps once each: ZiInitialize,
// the library's callback registered (its export "RegisterCallback"), the connection
// "KvoInventor", the device information, and for device type 29 the query to the
// driver, whose answer runs the first full synchronisation. A step that fails leaves
// the link in the state before it for good (no connection: events are dropped, pushes
// do nothing). Ended by Deactivate through Close (CKvoEventWindowCloser): the connection
// is forgotten (not closed), the callback unregistered and the window destroyed at once;
// the object, with its reference on the owner, goes when the last of its message
// handlers has returned, since a device button's command (the mapping editor's modal
// loop, say) can run Deactivate from inside one.
//
// Threads: the window and all its work belong to the host's user-interface thread. The
// library's callback may come on any thread: it only copies the record into the queue
// (under the queue's lock) and posts "DequeueEvent" to the window, which takes the
// records out one at a time and handles them.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "comkit/comptr.h"
#include "hvtdata.h"
#include "inventor.h"
#include "zi.h"

class CKvoEventWindow {
public:
    static const int kButtonSlots = 15;

    explicit CKvoEventWindow(CKvoInventor* owner);
    CKvoEventWindow(const CKvoEventWindow&) = delete;
    CKvoEventWindow& operator=(const CKvoEventWindow&) = delete;

    HWND Window() const { return m_window; }
    bool Connected() const { return m_connection != nullptr; }
    ZiHandle Connection() const { return m_connection; }
    LONG DeviceType() const { return m_device.type; }
    LONG ButtonCount() const { return m_device.buttons; }
    const CKvoInvDeviceSettings& DeviceSettings() const { return m_settings; }

    // 0; sends the text when it differs from the last one sent.
    int SetInfoLine(const std::wstring& text);
    // -1 without a connection, else 0; sends assignment and label of slot 0 to 14 when
    // they differ from the last ones sent.
    int SetButton(int slot, const CKvoInvCommand* item);
    // Sends each value that differs from the stored settings; nothing without a connection.
    void SendDeviceSettings(const CKvoInvDeviceSettings& settings);

    // The library's callback: -1 for a null record or context or a type other than 1
    // and 11; otherwise the record is queued (dropped when the queue cannot grow), the
    // window told, and 0.
    static int32_t OVAPI EventCallback(const ZiHvtEvent* event, void* context);

    // Unlinks the window now; deletes it now or when its last handler returns.
    static void Close(CKvoEventWindow* window);

private:
    virtual ~CKvoEventWindow();
    // The connection forgotten, the callback unregistered, the window destroyed and the
    // queue emptied; again does nothing.
    void Unlink();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate();
    void OpenDevice();
    void Dequeue();
    void Dispatch(const ZiHvtEvent& event);
    void OnSyncSet(const ZiSyncPacket& packet);
    void QueryAll();
    void FetchFunctions(int count);
    void RecordAssignment(int button, int function);

    comkit::ComPtr<IUnknown> m_ownerRef;
    CKvoInventor* m_owner;
    HWND m_window = nullptr;
    bool m_initialised = false;
    bool m_callbackRegistered = false;
    ZiHandle m_connection = nullptr;
    ZiDeviceData m_device;
    CKvoInvDeviceSettings m_settings;
    std::vector<std::pair<int, int>> m_assignments;          // button, function index
    std::vector<std::pair<int, std::wstring>> m_labels;      // 0: info line; n: button n
    CRITICAL_SECTION m_queueLock;
    std::deque<ZiHvtEvent> m_queue;
    int m_handlers = 0;       // message handlers of this object running (nested)
    bool m_closing = false;   // Close was called
};
