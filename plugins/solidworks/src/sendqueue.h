// The link's send queue and the worker thread that empties it.
//
// Threads: the host's user-interface thread queues set packets (button assignments,
// button names, the information line) and the link's destruction closes the queue; the
// send thread takes packets off the head and hands them to the driver window: an
// assignment posted as "SyncSetEvent", a name or an information line sent whole in
// WM_COPYDATA with a time-out of 5000 ms (blocking, which is why the user-interface
// thread never sends them itself). The queue is guarded by a critical section that is
// never held while sending; the driver window and the closing flag are read without it.
//
// Lifecycle: Create (events and lock; null when an event cannot be made) -> Start (the
// thread, which holds a reference of the module for as long as it runs) -> Queue ... ->
// Close. The channel is shared by the link and its thread and freed by whichever lets
// go last, so a thread that outlives the link's wait still has everything it uses; it
// is never terminated. The thread tests the closing flag before each packet, so it ends
// after the packet in hand; what is still queued is dropped.
#pragma once
#include <windows.h>
#include <list>
#include <vector>
#include "zi.h"

namespace vlnsw {

class SendChannel {
public:
    static SendChannel* Create();

    // The window the link registered and the window it sends from, and the registered
    // "SyncSetEvent" id; the driver window may change (a new connect).
    void SetLinkWindow(HWND link, UINT syncSetMessage);
    void SetDriverWindow(HWND driver);
    // The thread, created suspended at normal priority, then resumed. False when it
    // could not start (queued packets then never leave).
    bool Start();
    // Queues a copy of the packet: a pending packet of the same operation and item for
    // the same button (items 6 and 8), or any pending information line (item 13), is
    // dropped first. Then the thread is woken.
    void Queue(const ZiSyncPacket& packet);
    // Sets the closing flag, wakes the thread, waits up to waitMs for its end and lets
    // go of the link's share. The channel is not to be used afterwards.
    void Close(DWORD waitMs);

    size_t Pending();

private:
    SendChannel() = default;
    ~SendChannel();
    void AddRef() { InterlockedIncrement(&refs_); }
    void Release();
    bool Pop(std::vector<uint8_t>* packet);
    void Send(const std::vector<uint8_t>& packet);
    static DWORD WINAPI ThreadMain(void* self);

    volatile LONG refs_ = 1;
    CRITICAL_SECTION lock_;
    std::list<std::vector<uint8_t>> queue_;
    HANDLE work_ = nullptr;
    HANDLE done_ = nullptr;
    HANDLE thread_ = nullptr;
    volatile LONG closing_ = 0;
    HWND volatile driver_ = nullptr;
    HWND link_ = nullptr;
    UINT syncSet_ = 0;
};

}  // namespace vlnsw
