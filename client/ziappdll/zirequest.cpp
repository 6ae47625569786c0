// The request map: one request at a time under the applications' lock, the driver poked
// and its answer awaited for at most ZILIB_WAIT_MS.
#include <string.h>
#include "zilib.h"

namespace zilib {

namespace {
// Carries requests to the driver through one shared map and brings its answers back. Attach opens
// the map, the lock and the two semaphores, remembers the driver's stamp and checks the protocol
// version; a later Send compares the stamp and refuses with HVT_DRIVER_NOT_RUNNING once it has
// changed. If a piece is missing or the check fails, CloseAll closes everything again, so once
// Attach has returned, a set g_map means that the whole set is open.
HANDLE g_mapping, g_appLock, g_dvrPoke, g_appPoke;
H80RequestMap* g_map;
int64_t g_stamp;
UINT g_messageId;

void CloseAll() {
    if (g_map) UnmapViewOfFile(g_map);
    g_map = nullptr;
    for (HANDLE* h : {&g_mapping, &g_appLock, &g_dvrPoke, &g_appPoke}) {
        if (*h) CloseHandle(*h);
        *h = nullptr;
    }
    g_stamp = 0;
}
}  // namespace

uint32_t Reply::U32(size_t offset) const {
    uint32_t v = 0;
    if (offset + 4 <= data.size()) memcpy(&v, data.data() + offset, 4);
    return v;
}

Request& Request::U32(uint32_t v) { return Raw(&v, 4); }

Request& Request::Raw(const void* p, size_t n) {
    bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n);
    return *this;
}

int32_t Attach() {
    // An unchanged stamp keeps the present attachment. Otherwise all is closed and opened anew,
    // without touching existing connections, which Find then refuses by their old stamp.
    if (g_map && g_map->stamp == g_stamp && g_stamp != 0) return HVT_OK;
    CloseAll();
    // Registered once and kept through Detach; MessageId gives 0 until the first Attach.
    if (!g_messageId) {
        wchar_t name[32];
        wsprintfW(name, L"%s00", H80_MESSAGE_BASE);
        g_messageId = RegisterWindowMessageW(name);
    }
    g_mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, H80_REQUEST_MAP);
    g_appLock = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, H80_APP_LOCK);
    g_dvrPoke = OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, H80_DVR_POKE);
    g_appPoke = OpenSemaphoreW(SYNCHRONIZE | SEMAPHORE_MODIFY_STATE, FALSE, H80_APP_POKE);
    if (g_mapping) g_map = (H80RequestMap*)MapViewOfFile(g_mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(H80RequestMap));
    if (!g_map || !g_appLock || !g_dvrPoke || !g_appPoke || g_map->stamp == 0) {
        CloseAll();
        return HVT_DRIVER_NOT_RUNNING;
    }
    // Must be set before the version request, as Send compares it with the map.
    g_stamp = g_map->stamp;
    // The protocol version this library speaks.
    Request version;
    version.U32(1).U32(0);
    Reply reply;
    int32_t rc = Send(MMapCheckVersion, version, true, &reply);
    if (rc != HVT_OK) {
        CloseAll();
        return rc;
    }
    if (reply.code != H80_ANSWER_PRESENT || reply.U32(0) != 0) {
        CloseAll();
        return HVT_WRONG_DRIVER;
    }
    return HVT_OK;
}

void Detach() { CloseAll(); }

bool Attached() { return g_map != nullptr; }
int64_t DriverStamp() { return g_map ? g_map->stamp : 0; }
UINT MessageId() { return g_messageId; }

int32_t Send(int32_t code, const Request& request, bool replyWanted, Reply* reply) {
    if (!g_map) return HVT_NOT_INITIALIZED;
    if (g_map->stamp != g_stamp) return HVT_DRIVER_NOT_RUNNING;   // ended or restarted
    if (request.bytes.size() > H80_DATA_BYTES) return HVT_INVALID_ARGUMENT;
    DWORD w = WaitForSingleObject(g_appLock, ZILIB_WAIT_MS);
    // An abandoned lock is owned too: its last holder ended without releasing it, and the request
    // fields are written anew below.
    if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) return HVT_DRIVER_NOT_RESPONDING;
    // A poke left from an answer nobody waited for must not end this wait early.
    WaitForSingleObject(g_appPoke, 0);
    volatile H80RequestMap* map = g_map;
    map->code = code;
    map->replyWanted = replyWanted ? 1 : 0;
    map->length = (uint32_t)request.bytes.size();
    if (!request.bytes.empty()) memcpy((void*)map->data, request.bytes.data(), request.bytes.size());
    MemoryBarrier();
    ReleaseSemaphore(g_dvrPoke, 1, nullptr);
    int32_t rc = HVT_OK;
    if (WaitForSingleObject(g_appPoke, ZILIB_WAIT_MS) != WAIT_OBJECT_0) {
        rc = HVT_DRIVER_NOT_RESPONDING;
    } else if (replyWanted && reply) {
        MemoryBarrier();
        // Copied while the lock is held, since the next request overwrites the same map. A length
        // above H80_DATA_BYTES leaves data empty, which Ask reports as not responding.
        reply->code = map->code;
        uint32_t n = map->length;
        reply->data.clear();
        if (reply->code == H80_ANSWER_PRESENT && n <= H80_DATA_BYTES)
            reply->data.assign((const uint8_t*)map->data, (const uint8_t*)map->data + n);
    }
    ReleaseMutex(g_appLock);
    return rc;
}

}  // namespace zilib
