// A client's send queue and the thread that empties it: the set packets a client sends
// (button assignments, button names, the information line) leave in order from a thread
// of their own, so the thread that owns the client's windows never waits on the driver.
//
// Lifecycle: Create (events and lock; null when an event cannot be made) -> SetLinkWindow
// -> Start (the thread, which holds a reference of its module for as long as it runs) ->
// SetDriverWindow and Queue, any number of times -> Close. The queue is shared by its
// owner and its thread and freed by whichever lets go last, so a thread that outlives
// the owner's wait still has everything it uses; it is never terminated. The thread tests
// the closing flag before each packet, so it ends after the packet in hand; what is
// still queued is dropped.
//
// Threads: the owner's thread (the one that owns the client's windows) calls every
// method; the send thread takes packets off the head and hands them to the driver window:
// an assignment posted as "SyncSetEvent", any other packet sent whole in WM_COPYDATA
// with a time-out of 5000 ms. The queue is guarded by a critical section that is never
// held while sending; the driver window and the closing flag are read without it.
#pragma once
#include <windows.h>
#include <list>
#include <vector>
#include "zi.h"

class CVwmSendQueue {
public:
    static CVwmSendQueue* Create();

    // The client window the packets come from and the registered "SyncSetEvent" id.
    void SetLinkWindow(HWND link, UINT syncSetMessage);
    // The driver window; it changes with every connect (null: packets are dropped).
    void SetDriverWindow(HWND driver);
    // The thread, created suspended at normal priority, then resumed. False when it
    // could not start (queued packets then never leave).
    bool Start();
    // Queues a copy of the packet: a pending packet of the same operation and item for
    // the same button (assignments, names), or any pending information line, is dropped
    // first. Then the thread is woken.
    void Queue(const ZiSyncPacket& packet);
    // Sets the closing flag, wakes the thread, waits up to waitMs for its end and lets
    // go of the owner's share. The queue is not to be used afterwards.
    void Close(DWORD waitMs);

    size_t Pending();

private:
    CVwmSendQueue() = default;
    ~CVwmSendQueue();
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
