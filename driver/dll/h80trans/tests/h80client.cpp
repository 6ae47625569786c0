/*
 * Plays the application's side of the shared-memory protocol for the tests. Client opens the
 * objects the driver created, writes a request under the application lock, pokes the driver and
 * collects the answer. OpenRequest builds the bytes of an open request, and Ring reads the entries
 * of one connection, moving the tail that the driver checks for room.
 */
#include "h80client.h"

namespace h80test {

bool Client::Connect() {
    mapping_ = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, H80_REQUEST_MAP);
    appLock_ = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, H80_APP_LOCK);
    dvrPoke_ = OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, H80_DVR_POKE);
    appPoke_ = OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, H80_APP_POKE);
    if (mapping_) map_ = (H80RequestMap*)MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(H80RequestMap));
    // On failure, whatever did open stays held until Disconnect.
    return map_ && appLock_ && dvrPoke_ && appPoke_;
}

void Client::Disconnect() {
    if (map_) UnmapViewOfFile(map_);
    map_ = nullptr;
    for (HANDLE* h : {&mapping_, &appLock_, &dvrPoke_, &appPoke_}) {
        if (*h) CloseHandle(*h);
        *h = nullptr;
    }
}

// A negative lengthOverride means the request's own size. At most 512 bytes are copied, but the
// length field is not capped: a request of 600 bytes announces 600 and delivers 512.
Reply Client::Send(int32_t code, const Request& request, bool replyWanted, void (*service)(), int64_t lengthOverride) {
    Reply reply;
    if (!map_) return reply;
    WaitForSingleObject(appLock_, 10000);
    volatile uint8_t* p = (volatile uint8_t*)map_;
    // Byte by byte, the way a foreign client might write it.
    auto put = [&](size_t offset, const void* src, size_t n) {
        for (size_t i = 0; i < n; ++i) p[offset + i] = ((const uint8_t*)src)[i];
    };
    uint32_t want = replyWanted ? 1 : 0;
    uint32_t length = lengthOverride >= 0 ? (uint32_t)lengthOverride : (uint32_t)request.bytes.size();
    put(offsetof(H80RequestMap, code), &code, 4);
    put(offsetof(H80RequestMap, replyWanted), &want, 4);
    put(offsetof(H80RequestMap, length), &length, 4);
    put(offsetof(H80RequestMap, data), request.bytes.data(), request.bytes.size() < 512 ? request.bytes.size() : 512);
    ReleaseSemaphore(dvrPoke_, 1, nullptr);
    if (service) {
        // Takes back the poke just given, as a waiting driver would, so that it does not linger
        // for the next request.
        WaitForSingleObject(dvrPoke_, 0);
        service();
    }
    // The wait comes before the replyWanted test, so a poke is used up even when the reply is
    // ignored. After an in-process service call it must already be there, hence no waiting.
    if (WaitForSingleObject(appPoke_, service ? 0 : 10000) == WAIT_OBJECT_0 && replyWanted) {
        reply.code = map_->code;
        uint32_t n = map_->length;
        if (reply.code == H80_ANSWER_PRESENT && n <= 512) reply.data.assign(map_->data, map_->data + n);
    }
    // The reply is copied out before this, because the next client may overwrite the map.
    ReleaseMutex(appLock_);
    return reply;
}

// The length counts the terminator: "ab" gives 3. Without a device block that request is 4 + 3 + 4
// + 4 + 16 = 31 bytes, and with one 39.
Request OpenRequest(const std::string& name, HWND window, int rawMotion, uint32_t mode) {
    Request r;
    r.U32((uint32_t)name.size() + 1).Text(name).U32(0);
    if (rawMotion >= 0) {
        uint8_t block[8] = {};
        block[6] = (uint8_t)rawMotion;
        r.U32(1).Raw(block, 8);
    } else {
        r.U32(0);
    }
    r.U32(mode).U32((uint32_t)(uintptr_t)window).U32(0).U32(0);
    return r;
}

bool Ring::Open(int number) {
    wchar_t name[32];
    wsprintfW(name, L"HovantaMemMap%02d", number);
    mapping_ = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name);
    if (mapping_) view_ = (H80ConnectionMap*)MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(H80ConnectionMap));
    return view_ != nullptr;
}

void Ring::Close() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
}

// Needs a successful Open. An empty ring returns false and leaves the entry untouched.
bool Ring::Read(Entry* entry) {
    uint32_t tail = view_->tail, head = view_->head;
    if (tail == head || tail >= H80_RING_BYTES) return false;
    auto byte = [&]() {
        uint8_t b = view_->ring[tail];
        tail = (tail + 1) % H80_RING_BYTES;
        return b;
    };
    uint8_t h[4];
    for (uint8_t& b : h) b = byte();
    memcpy(&entry->sequence, h, 2);
    memcpy(&entry->length, h + 2, 2);
    entry->payload.resize(entry->length);
    for (uint8_t& b : entry->payload) b = byte();
    // Stored only after the whole entry is copied, since it lets the driver reuse those bytes.
    view_->tail = tail;
    return true;
}

}  // namespace h80test
