/*
 * Passes sync packets to a worker thread, so that the caller does not wait for the driver window.
 * Queue stores a copy under lock_ and sets work_; ThreadMain then empties the queue through Pop
 * and Send, and sets done_ when it ends. Start takes a reference for the thread, and Close gives
 * up its caller's, so the object outlasts whichever side finishes first.
 */
#include "sendqueue.h"
#include <string.h>
#include "vwmprotocol.h"

namespace vlnsw {

namespace {

const ZiSyncPacket* Header(const std::vector<uint8_t>& packet) {
    return reinterpret_cast<const ZiSyncPacket*>(packet.data());
}

// The packet a new one replaces in the queue.
bool Replaces(const ZiSyncPacket& fresh, const ZiSyncPacket& pending) {
    if (fresh.opCode != pending.opCode || fresh.itemCode != pending.itemCode) return false;
    if (fresh.itemCode == ZI_SYNC_ITEM_INFO_LINE) return true;
    // These replace only a packet with the same first word: a name for 3 leaves a pending name for
    // 5 in place.
    if (fresh.itemCode == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT || fresh.itemCode == ZI_SYNC_ITEM_BUTTON_NAME)
        return fresh.data.words[0] == pending.data.words[0];
    return false;
}

// What the thread starts with.
struct ThreadStart {
    SendChannel* channel;
    HMODULE module;
};

}  // namespace

SendChannel* SendChannel::Create() {
    SendChannel* c = new SendChannel();
    InitializeCriticalSection(&c->lock_);
    // Both events reset themselves. Several sets before the thread wakes count as one, which is
    // why it empties the queue on each wake.
    c->work_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    c->done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!c->work_ || !c->done_) {
        c->Release();
        return nullptr;
    }
    return c;
}

SendChannel::~SendChannel() {
    if (thread_) CloseHandle(thread_);
    if (work_) CloseHandle(work_);
    if (done_) CloseHandle(done_);
    DeleteCriticalSection(&lock_);
}

void SendChannel::Release() {
    if (InterlockedDecrement(&refs_) == 0) delete this;
}

void SendChannel::SetLinkWindow(HWND link, UINT syncSetMessage) {
    link_ = link;
    syncSet_ = syncSetMessage;
}

void SendChannel::SetDriverWindow(HWND driver) { driver_ = driver; }

bool SendChannel::Start() {
    // The thread keeps the module loaded while it runs and lets it go as it ends.
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&ThreadMain), &module);
    // Taken before the thread exists, so the object cannot go away before the thread has its own
    // reference.
    AddRef();
    ThreadStart* start = new ThreadStart{this, module};
    // Created suspended, so that thread_ and the priority are set before it runs.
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

void SendChannel::Queue(const ZiSyncPacket& packet) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&packet);
    // Copies as many bytes as the packet's own size field says, so the caller must have filled it
    // in.
    std::vector<uint8_t> copy(bytes, bytes + packet.size);
    EnterCriticalSection(&lock_);
    for (auto i = queue_.begin(); i != queue_.end(); ++i) {
        if (Replaces(packet, *Header(*i))) {
            queue_.erase(i);
            break;
        }
    }
    // The new packet goes to the back, not into the replaced one's place.
    queue_.push_back(std::move(copy));
    LeaveCriticalSection(&lock_);
    SetEvent(work_);
}

size_t SendChannel::Pending() {
    EnterCriticalSection(&lock_);
    size_t n = queue_.size();
    LeaveCriticalSection(&lock_);
    return n;
}

bool SendChannel::Pop(std::vector<uint8_t>* packet) {
    EnterCriticalSection(&lock_);
    bool any = !queue_.empty();
    if (any) {
        *packet = std::move(queue_.front());
        queue_.pop_front();
    }
    LeaveCriticalSection(&lock_);
    return any;
}

// Runs without lock_, so Queue is not held up while the driver answers.
void SendChannel::Send(const std::vector<uint8_t>& packet) {
    const ZiSyncPacket* p = Header(packet);
    HWND driver = driver_;
    if (!driver) return;
    if (p->itemCode == ZI_SYNC_ITEM_BUTTON_ASSIGNMENT) {
        // An assignment fits into the message parameters, so it is posted without waiting.
        PostMessageW(driver, syncSet_, VwmSyncWParam(p->hashCode, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT),
                     static_cast<LPARAM>(static_cast<LONG>(VwmPack16(p->data.words[1], p->data.words[0]))));
        return;
    }
    COPYDATASTRUCT cds = {VWM_COPYDATA_SYNC, p->size, const_cast<uint8_t*>(packet.data())};
    DWORD_PTR result = 0;
    // WM_COPYDATA has to be sent, as its data is valid only during the call. A driver that does
    // not answer costs the thread up to five seconds, and the packet is not tried again.
    SendMessageTimeoutW(driver, WM_COPYDATA, reinterpret_cast<WPARAM>(link_), reinterpret_cast<LPARAM>(&cds),
                        SMTO_NORMAL, 5000, &result);
}

DWORD WINAPI SendChannel::ThreadMain(void* argument) {
    ThreadStart start = *static_cast<ThreadStart*>(argument);
    delete static_cast<ThreadStart*>(argument);
    SendChannel* self = start.channel;
    while (WaitForSingleObject(self->work_, INFINITE) == WAIT_OBJECT_0 && !self->closing_) {
        std::vector<uint8_t> packet;
        while (!self->closing_ && self->Pop(&packet)) self->Send(packet);
    }
    EnterCriticalSection(&self->lock_);
    self->queue_.clear();
    LeaveCriticalSection(&self->lock_);
    SetEvent(self->done_);
    // The object may be gone after this; start is a local copy, so its module handle can still be
    // used.
    self->Release();
    // Frees the module and ends the thread in one call, since the thread could not return into
    // unloaded code.
    if (start.module) FreeLibraryAndExitThread(start.module, 0);
    return 0;
}

void SendChannel::Close(DWORD waitMs) {
    // Set before the wake-up, so that the woken thread sees it and drops what is still queued.
    InterlockedExchange(&closing_, 1);
    if (thread_) {
        SetEvent(work_);
        WaitForSingleObject(done_, waitMs);
    }
    Release();
}

}  // namespace vlnsw
