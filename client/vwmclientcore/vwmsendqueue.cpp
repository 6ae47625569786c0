/*
 * Carries packets from the calling thread to the driver window through a locked list. Queue copies
 * a packet in and signals an event; ThreadMain wakes, takes packets out with Pop until none is
 * left and passes each to Send outside the lock. References are counted, one from Create and one
 * that Start takes for the thread. Close gives back the first, so it must be the owner's last
 * call.
 */
#include "vwmsendqueue.h"
#include <string.h>
#include "vwmclientpacket.h"

namespace {

const ZiSyncPacket* Header(const std::vector<uint8_t>& packet) {
    return reinterpret_cast<const ZiSyncPacket*>(packet.data());
}

// The packet a new one replaces in the queue.
bool Replaces(const ZiSyncPacket& fresh, const ZiSyncPacket& pending) {
    if (fresh.opCode != pending.opCode || fresh.itemCode != pending.itemCode) return false;
    if (fresh.itemCode == ZI_SYNC_ITEM_INFO_LINE) return true;
    // The first word is the button: a second name for button 4 replaces the pending one, while a
    // name for button 5 stays beside it.
    if (fresh.itemCode == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT || fresh.itemCode == ZI_SYNC_ITEM_BUTTON_NAME)
        return fresh.data.words[0] == pending.data.words[0];
    return false;
}

// What the thread starts with.
struct ThreadStart {
    CVwmSendQueue* channel;
    HMODULE module;
};

}  // namespace

CVwmSendQueue* CVwmSendQueue::Create() {
    CVwmSendQueue* c = new CVwmSendQueue();
    InitializeCriticalSection(&c->lock_);
    // Both events reset themselves. Several signals before the thread waits count as one, which is
    // why ThreadMain empties the whole queue at each wake-up.
    c->work_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    c->done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!c->work_ || !c->done_) {
        c->Release();
        return nullptr;
    }
    return c;
}

CVwmSendQueue::~CVwmSendQueue() {
    if (thread_) CloseHandle(thread_);
    if (work_) CloseHandle(work_);
    if (done_) CloseHandle(done_);
    DeleteCriticalSection(&lock_);
}

void CVwmSendQueue::Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
}

void CVwmSendQueue::SetLinkWindow(HWND link, UINT syncSetMessage) {
    link_ = link;
    syncSet_ = syncSetMessage;
}

void CVwmSendQueue::SetDriverWindow(HWND driver) { driver_ = driver; }

bool CVwmSendQueue::Start() {
    // The thread keeps the module loaded while it runs and lets it go as it ends.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ThreadMain), &module);
    // Taken before the thread exists, because a running thread may release its share at once; the
    // failure path below gives it back.
    AddRef();
    ThreadStart* start = new ThreadStart{this, module};
    thread_ = CreateThread(nullptr, 0, ThreadMain, start, CREATE_SUSPENDED, nullptr);
    if (!thread_) {
        delete start;
        if (module) FreeLibrary(module);
        Release();
        return false;
    }
    SetThreadPriority(thread_, THREAD_PRIORITY_NORMAL);
    ResumeThread(thread_);
    return true;
}

void CVwmSendQueue::Queue(const ZiSyncPacket& packet) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&packet);
    std::vector<uint8_t> copy(bytes, bytes + packet.size);
    EnterCriticalSection(&lock_);
    for (auto i = queue_.begin(); i != queue_.end(); ++i) {
        if (Replaces(packet, *Header(*i))) {
            // One match is enough, since every packet passes this check on its way in. The new
            // value goes to the tail: with A1, B1 pending, A2 leaves B1, A2.
            queue_.erase(i);
            break;
        }
    }
    queue_.push_back(std::move(copy));
    LeaveCriticalSection(&lock_);
    SetEvent(work_);
}

size_t CVwmSendQueue::Pending() {
    EnterCriticalSection(&lock_);
    size_t n = queue_.size();
    LeaveCriticalSection(&lock_);
    return n;
}

bool CVwmSendQueue::Pop(std::vector<uint8_t>* packet) {
    EnterCriticalSection(&lock_);
    bool any = !queue_.empty();
    if (any) {
        *packet = std::move(queue_.front());
        queue_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    return any;
}

void CVwmSendQueue::Send(const std::vector<uint8_t>& packet) {
    const ZiSyncPacket* p = Header(packet);
    HWND driver = driver_;
    if (p->itemCode == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT)
        VwmClientPostAssignment(driver, syncSet_, *p);
    else
        VwmClientSendPacket(driver, link_, *p, 5000);
}

DWORD WINAPI CVwmSendQueue::ThreadMain(void* argument) {
    ThreadStart start = *static_cast<ThreadStart*>(argument);
    delete static_cast<ThreadStart*>(argument);
    CVwmSendQueue* self = start.channel;
    while (WaitForSingleObject(self->work_, INFINITE) == WAIT_OBJECT_0 && !self->closing_) {
        std::vector<uint8_t> packet;
        while (!self->closing_ && self->Pop(&packet)) self->Send(packet);
    }
    EnterCriticalSection(&self->lock_);
    self->queue_.clear();
    LeaveCriticalSection(&self->lock_);
    // Signalled before Release, because the event belongs to the object.
    SetEvent(self->done_);
    // This may delete the object, so self is not touched afterwards; the module handle comes from
    // the local copy.
    self->Release();
    // Frees the module and ends the thread in one call: after a plain FreeLibrary the code to
    // return to could be unmapped.
    if (start.module) FreeLibraryAndExitThread(start.module, 0);
    return 0;
}

void CVwmSendQueue::Close(DWORD waitMs) {
    // Set before the event, so that the woken thread sees it and does not go back to waiting.
    InterlockedExchange(&closing_, 1);
    if (thread_) {
        SetEvent(work_);
        WaitForSingleObject(done_, waitMs);
    }
    Release();
}

