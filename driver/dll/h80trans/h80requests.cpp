// The request cycle: one request from the request map, its handler and its answer.
// Every field a client sends is bounded by the request's length before it is used.
#include <string.h>
#include "h80state.h"
#include "h80texts.h"

namespace {

// Reads the request's fields in order; a field is taken only when it ends within the request.
struct Reader {
    // Points into the caller's buffer, which must hold at least length bytes and outlive the
    // pointers that Bytes hands out.
    const uint8_t* data;
    uint32_t length;
    uint32_t pos = 0;
    // Subtracting from length, once pos is known not to exceed it, cannot wrap as pos + 4 could.
    // With length 6 and pos 4 just two bytes are left, so it returns false and pos stays 4.
    bool U32(uint32_t* out) {
        if (pos > length || length - pos < 4) return false;
        // Copied bytewise because a field may start at an odd offset, for example after a name of
        // five bytes.
        memcpy(out, data + pos, 4);
        pos += 4;
        return true;
    }
    bool I32(int32_t* out) { return U32((uint32_t*)out); }
    // Hands out a pointer into the request, not a copy. A count of 0 succeeds and moves nothing.
    bool Bytes(uint32_t n, const uint8_t** out) {
        if (pos > length || n > length - pos) return false;
        *out = data + pos;
        pos += n;
        return true;
    }
    uint32_t Left() const { return pos > length ? 0 : length - pos; }
};

// Builds the answer; it never grows beyond the answer area.
struct Answer {
    // Not initialised; the first length bytes alone are meaningful.
    uint8_t data[H80_DATA_BYTES];
    uint32_t length = 0;
    int32_t error = 0;    // a negative result instead of an answer
    // Tells an answer from none at all: a handler that puts nothing leaves this false, and a
    // waiting client then gets H80_NO_ANSWER.
    bool present = false;
    void Put(const void* p, uint32_t n) {
        // What does not fit is cut without an error: with 500 bytes in place, a field of 128 adds
        // 12. Handlers must therefore keep their layouts within 512 bytes.
        if (n > H80_DATA_BYTES - length) n = H80_DATA_BYTES - length;
        memcpy(data + length, p, n);
        length += n;
        present = true;
    }
    void U32(uint32_t v) { Put(&v, 4); }
    void I32(int32_t v) { Put(&v, 4); }
    // Put cuts n to the free space, at most 512, so it cannot read beyond z.
    void Zeros(uint32_t n) {
        uint8_t z[H80_DATA_BYTES] = {};
        Put(z, n);
    }
    // Discards what was already put; the client sees the code with length 0.
    void Fail(int32_t e) {
        error = e;
        present = true;
        length = 0;
    }
};

void Short(Answer& a) {
    H80Log(H80_TXT_UNDERFLOW);
    a.Fail(H80_SHORT_REQUEST);
}

// The handle of a request; logs the invalid-handle text when asked to.
H80Handle* Valid(uint32_t id, bool logInvalid) {
    // The flag decides about the log alone. An unknown id gives null either way, and the caller
    // must handle it.
    H80Handle* h = H80FindHandle(id);
    if (!h && logInvalid) H80Log(H80_TXT_INVALID_HANDLE);
    return h;
}

// The whole field is sent, so it is cleared first and the bytes behind the text stay zero. The
// local copy supplies a terminator even when the source has none within maxChars, and the last
// byte is forced to zero because the ANSI text may be longer than the wide one.
void WideToField(const wchar_t* text, size_t maxChars, char* field, int fieldBytes) {
    memset(field, 0, fieldBytes);
    wchar_t copy[256];
    size_t n = 0;
    while (n < maxChars && n < 255 && text[n]) {
        copy[n] = text[n];
        ++n;
    }
    copy[n] = 0;
    WideCharToMultiByte(CP_ACP, 0, copy, -1, field, fieldBytes - 1, nullptr, nullptr);
    field[fieldBytes - 1] = 0;
}

// Both pointers are read before the handle is dropped, since h must not be used after that. The
// app's connection is cleared only when it is still this one, so another connection stays in
// place.
void CloseHandleEntry(H80Handle* h) {
    OvAppHdl* app = h->app;
    H80Connection* c = h->connection;
    H80DropHandle(h);
    H80CloseConnection(c);
    if (app && app->openData.connection == c) app->openData.connection = nullptr;
    g_h80.ctl.OvCtlClose(app, OV_PROTOCOL_SHARED_MEMORY);
}

// The answer has the same five fields on success and failure: error, handle id, 0, connection
// number and message id. Failures after the fields are parsed give handle 0 and connection number
// -1; a malformed request gets the short-request error instead.
void Open(Reader& r, Answer& a) {
    uint32_t nameLength, unused, hasBlock, mode, window;
    const uint8_t* name;
    const uint8_t* block = nullptr;
    // The order of the conditions is the order of the fields in the request. The 8-byte block is
    // there only when hasBlock is nonzero, so mode and window move up without it.
    if (!r.U32(&nameLength) || !r.Bytes(nameLength, &name) || !r.U32(&unused) || !r.U32(&hasBlock) ||
        (hasBlock && !r.Bytes(8, &block)) || !r.U32(&mode) || !r.U32(&window)) {
        Short(a);
        return;
    }
    // The name must end within its field and not be longer than the protocol allows.
    const void* end = nameLength ? memchr(name, 0, nameLength) : nullptr;
    // A name length of 0 leaves end null and is refused. A name of 515 characters passes and, with
    // its terminator, just fits the 516 elements of the wide buffer below.
    if (!end || (const uint8_t*)end - name > H80_MAX_APP_NAME) {
        Short(a);
        return;
    }
    // Sign extension turns the 32-bit value back into a window handle on a 64-bit target.
    HWND hwnd = (HWND)(intptr_t)(int32_t)window;
    // A second open from the same window replaces the first connection.
    for (H80Handle* h = g_h80.handles; h;) {
        // Fetched first, because closing the entry drops h from the list.
        H80Handle* next = h->next;
        if (h->connection && h->connection->window == hwnd) CloseHandleEntry(h);
        h = next;
    }
    // Made before OvCtlOpen, because the open request carries it. Failure paths from here on have
    // to close it again.
    H80Connection* c = H80CreateConnection(hwnd);
    if (!c) {
        H80Log(H80_TXT_NO_CONNECTION);
        // The error field is 0 here; the client recognises the failure by handle 0 and connection
        // number -1.
        a.U32(0), a.U32(0), a.U32(0), a.I32(-1), a.U32(0);
        return;
    }
    wchar_t wide[H80_MAX_APP_NAME + 1];
    int chars = MultiByteToWideChar(CP_ACP, 0, (const char*)name, -1, wide, H80_MAX_APP_NAME + 1);
    // A name that cannot be converted becomes empty and the open goes on.
    if (chars <= 0) wide[0] = 0;
    wide[H80_MAX_APP_NAME] = 0;
    OvOpenRequest request = {};
    request.hWnd = hwnd;
    request.connection = c;
    request.rawMotion = block ? block[6] : 0;
    uint32_t error = 0;
    OvAppHdl* app = g_h80.ctl.OvCtlOpen(wide, mode, &request, OV_PROTOCOL_SHARED_MEMORY, &error);
    if (!app) {
        H80Log(H80_TXT_OPEN_FAILED);
        H80CloseConnection(c);
        a.U32(error), a.U32(0), a.U32(0), a.I32(-1), a.U32(0);
        return;
    }
    c->messageId = g_h80.messageId;
    // Without a block the value left by OvCtlOpen stands.
    if (block) app->openData.rawMotion = block[6];
    app->openData.connection = c;
    H80Handle* h = H80AddHandle(app, c);
    if (!h) {
        H80CloseConnection(c);
        g_h80.ctl.OvCtlClose(app, OV_PROTOCOL_SHARED_MEMORY);
        a.U32(HVT_NO_MEMORY), a.U32(0), a.U32(0), a.I32(-1), a.U32(0);
        return;
    }
    a.U32(error), a.U32(h->id), a.U32(0), a.I32(c->number), a.U32(g_h80.messageId);
}

void DeviceInfo(uint32_t id, Answer& a) {
    // Zeroed so that an invalid handle still gets the full layout of 148 bytes: five 32-bit fields
    // and the 128-byte firmware text.
    OvDeviceInfo info = {};
    uint32_t status;
    if (Valid(id, true)) {
        status = g_h80.ctl.OvCtlGetDeviceInfo(&info);
    } else {
        status = HVT_INVALID_HANDLE;
    }
    // Clients of this transport see type 28 as type 18; other types pass unchanged.
    if (info.type == 28) info.type = 18;
    char firmware[H80_NAME_FIELD_BYTES];
    WideToField(info.firmware, 127, firmware, sizeof(firmware));
    a.U32(status), a.I32(info.type), a.I32(info.buttons), a.I32(info.degreesOfFreedom), a.I32(info.canBeep);
    a.Put(firmware, sizeof(firmware));
}

// Sync packet of a request: header within the request, its size neither below the
// header nor beyond the request.
const ZiSyncPacket* TakePacket(Reader& r) {
    const uint8_t* p;
    if (r.Left() < ZI_SYNC_HEADER_BYTES) return nullptr;
    uint32_t size;
    // The size is read without moving pos, because Bytes then takes the packet as a whole, header
    // included. A size of 48 with 40 bytes left gives null.
    memcpy(&size, r.data + r.pos, 4);
    if (size < ZI_SYNC_HEADER_BYTES || size > r.Left() || !r.Bytes(size, &p)) return nullptr;
    return (const ZiSyncPacket*)p;
}

// Null when the server offers no such callback or no table is set; callers test for it.
OvUiTable* UiTable() {
    OvUiTable* ui = nullptr;
    if (g_h80.ctl.OvCtlGetUiTable) g_h80.ctl.OvCtlGetUiTable(&ui);
    return ui;
}

void SyncPacket(Reader& r, Answer& a) {
    uint32_t id;
    const ZiSyncPacket* in;
    if (!r.U32(&id) || !(in = TakePacket(r))) {
        Short(a);
        return;
    }
    alignas(8) uint8_t buffer[H80_DATA_BYTES];
    // The packet follows a 4-byte id, so it is not 8-byte aligned in the request. The copy is
    // aligned and writable, and the packet is at most 508 bytes, so it fits.
    memcpy(buffer, in, in->size);
    if (!Valid(id, true)) return;
    OvUiTable* ui = UiTable();
    if (ui && ui->OvUiHandleSyncPacket) ui->OvUiHandleSyncPacket((ZiSyncPacket*)buffer);
}

void SyncPacketReply(Reader& r, Answer& a) {
    uint32_t id;
    const ZiSyncPacket* in;
    if (!r.U32(&id) || !(in = TakePacket(r))) {
        Short(a);
        return;
    }
    // The reply may be longer than the question: it gets the whole answer area.
    alignas(8) uint8_t buffer[H80_DATA_BYTES - 4] = {};
    // The id takes 4 of the request's 512 bytes, so the packet cannot exceed the 508 bytes of this
    // buffer.
    memcpy(buffer, in, in->size);
    // Passes the capacity in; when the handler reports a buffer too small, the value it leaves
    // here goes to the client.
    uint32_t room = sizeof(buffer);
    int32_t result;
    if (Valid(id, true)) {
        OvUiTable* ui = UiTable();
        result = ui && ui->OvUiHandleSyncPacketReply ? ui->OvUiHandleSyncPacketReply((ZiSyncPacket*)buffer, &room)
                                                      : (int32_t)HVT_FAILED;
    } else {
        result = HVT_INVALID_HANDLE;
    }
    if (result == 0) {
        // The handler works in place, so this is the size of the reply. It is checked before the
        // copy; at its largest, 4 + 508 bytes fill the answer area exactly.
        uint32_t size = ((ZiSyncPacket*)buffer)->size;
        if (size > sizeof(buffer)) {
            a.U32(HVT_BUFFER_TOO_SMALL), a.U32(size);
            return;
        }
        a.U32(0), a.Put(buffer, size);
    } else if (result == HVT_BUFFER_TOO_SMALL) {
        a.U32(HVT_BUFFER_TOO_SMALL), a.U32(room);
    } else {
        a.I32(result);
    }
}

void DeviceImage(Reader& r, Answer& a) {
    uint32_t id, size;
    if (!r.U32(&id) || !r.U32(&size)) {
        Short(a);
        return;
    }
    const uint32_t room = H80_DATA_BYTES - 8;   // status and size come first
    wchar_t path[H80_DATA_BYTES];
    // The client's size is capped at 504: 1000 becomes 504, 100 stays 100.
    uint32_t chars = size < room ? size : room;
    int32_t result;
    if (Valid(id, true)) {
        path[0] = 0;
        result = g_h80.ctl.OvCtlGetDeviceImageFileName(path, &chars);
    } else {
        result = HVT_INVALID_HANDLE;
    }
    if (result != 0) {
        a.I32(result), a.U32(chars);
        return;
    }
    char ansi[room];
    path[room - 1] = 0;
    // The count includes the terminator, so status, size and text together stay within 512 bytes.
    // The result is 0 when the ANSI form does not fit.
    int n = WideCharToMultiByte(CP_ACP, 0, path, -1, ansi, room, nullptr, nullptr);
    if (n <= 0) {
        a.U32(HVT_BUFFER_TOO_SMALL), a.U32(chars);
        return;
    }
    a.U32(0), a.U32(chars), a.Put(ansi, (uint32_t)n);
}

// Four answers for the authenticity check, chosen by the device's firmware version.
void Verify(Reader& r, Answer& a) {
    uint32_t id, length;
    if (!r.U32(&id) || !r.U32(&length)) {
        Short(a);
        return;
    }
    if (!Valid(id, true)) return;   // no answer: the client sees -16
    static const char kAnswers[4][19] = {"Tarnvik:Marovin:A0", "Tarnvik:Marovin:B1", "Tarnvik:Marovin:C2",
                                         "Tarnvik:Marovin:D3"};
    OvDeviceInfo info = {};
    g_h80.ctl.OvCtlGetDeviceInfo(&info);
    // The mask keeps the index between 0 and 3 for any version, even a negative one: major 6 gives
    // 2, the third text. The 18 characters go out without their terminator.
    a.U32(0), a.U32(18), a.Put(kAnswers[(uint32_t)info.major & 3], 18);
}

// A case that leaves the answer untouched, such as a close or release, makes a waiting client
// receive H80_NO_ANSWER. Fields are read before the handle is looked up, so a short request is
// reported as short even when its handle is invalid.
void Handle(int32_t code, Reader& r, Answer& a, bool* shutdownAfter) {
    uint32_t id, v;
    switch (code) {
    case MMapQueryBufferSizes:
        a.U32(H80_DATA_BYTES), a.U32(H80_RING_BYTES);
        break;
    case MMapCheckVersion: {
        uint32_t major, minor;
        if (!r.U32(&major) || !r.U32(&minor)) return Short(a);
        a.I32(major == 1 && minor == 0 ? 0 : -1);
        break;
    }
    case MMapShutdownDriver:
        if (!r.U32(&id)) return Short(a);
        // Only a connected client may end the driver.
        if (!Valid(id, true)) {
            a.U32(HVT_INVALID_HANDLE);
            break;
        }
        // The shutdown is just noted here; H80ServeRequest carries it out after the answer has
        // been handed over.
        a.U32(0);
        *shutdownAfter = true;
        break;
    case MMapZiGetNumDevices:
        a.U32(1);
        break;
    case MMapZiGetDevicePort:
        if (!r.U32(&id)) return Short(a);
        // The zeros keep the answer at its full 272 bytes although the status says unsupported.
        a.U32(HVT_UNSUPPORTED), a.Zeros(268);
        break;
    case MMapZiGetDriverInfo:
        a.U32(0), a.U32(g_h80.version.major), a.U32(g_h80.version.minor), a.U32(g_h80.version.build);
        a.Put(g_h80.version.name, 128), a.Put(g_h80.version.date, 128);
        break;
    case MMapZiGetDataRate:
    case MMapZiGetSensitivity:
    case MMapZiGetTuning:
        a.U32(HVT_UNSUPPORTED);
        break;
    case MMapZiGetDataMode:
    case MMapZiGetUiMode:
        if (!r.U32(&id)) return Short(a);
        a.U32(HVT_UNSUPPORTED), a.U32(0);
        break;
    case MMapReserved109:
    case MMapReserved110:
    case MMapReserved111:
        break;
    case MMapZiSetDataMode:
        if (!r.U32(&id) || !r.U32(&v)) return Short(a);
        break;
    case MMapZiOpen:
        Open(r, a);
        break;
    case MMapZiClose: {
        if (!r.U32(&id)) return Short(a);
        H80Handle* h = Valid(id, false);
        if (h) CloseHandleEntry(h);
        break;
    }
    case MMapZiWrite: {
        const uint8_t* p;
        if (!r.U32(&id) || !r.U32(&v) || !r.Bytes(v, &p)) return Short(a);
        break;
    }
    case MMapZiConverse: {
        const uint8_t* p;
        uint32_t more;
        if (!r.U32(&id) || !r.U32(&v) || !r.Bytes(v, &p) || !r.U32(&more)) return Short(a);
        a.U32(HVT_UNSUPPORTED), a.U32(0), a.U32(0);
        break;
    }
    case MMapZiBeep: {
        if (!r.U32(&id)) return Short(a);
        const uint8_t* p = r.data + r.pos;
        // The text must end within the request, since strcmp and OvCtlBeep get it as a C string.
        // With no bytes left the search finds nothing and the request counts as short.
        const void* end = memchr(p, 0, r.Left());
        if (!end) return Short(a);
        H80Handle* h = Valid(id, false);
        if (!h) break;
        if (strcmp((const char*)p, H80_RAW_MOTION_QUERY) == 0) {
            // Raises 0 to 1 only, so a nonzero mode chosen at the open is kept.
            if (h->app->openData.rawMotion == 0) h->app->openData.rawMotion = 1;
        } else {
            g_h80.ctl.OvCtlBeep((const char*)p);
        }
        break;
    }
    case MMapZiRezero:
        if (!r.U32(&id)) return Short(a);
        if (Valid(id, false)) g_h80.ctl.OvCtlRezero();
        break;
    case MMapGrabDevice: {
        if (!r.U32(&id) || !r.U32(&v)) return Short(a);
        H80Handle* h = Valid(id, false);
        a.U32(h ? (uint32_t)g_h80.ctl.OvCtlGrabDevice(h->app, v) : (uint32_t)HVT_INVALID_HANDLE);
        break;
    }
    case MMapReleaseDevice: {
        if (!r.U32(&id)) return Short(a);
        H80Handle* h = Valid(id, false);
        if (h) g_h80.ctl.OvCtlReleaseDevice(h->app);
        break;
    }
    case MMapZiGetDeviceInfo:
        if (!r.U32(&id)) return Short(a);
        DeviceInfo(id, a);
        break;
    case MMapZiSetUiMode: {
        if (!r.U32(&id) || !r.U32(&v)) return Short(a);
        H80Handle* h = Valid(id, false);
        if (h) g_h80.ctl.OvCtlSetUIMode(h->app, v);
        break;
    }
    case MMapZiSyncPacket:
        SyncPacket(r, a);
        break;
    case MMapZiSyncPacketReply:
        SyncPacketReply(r, a);
        break;
    case MMapZiGetDeviceName: {
        if (!r.U32(&id)) return Short(a);
        OvDeviceInfo info = {};
        g_h80.ctl.OvCtlGetDeviceInfo(&info);
        char name[H80_NAME_FIELD_BYTES];
        WideToField(info.name, 127, name, sizeof(name));
        a.U32(0), a.Put(name, sizeof(name));
        break;
    }
    case MMapZiGetButtonName: {
        if (!r.U32(&id) || !r.U32(&v)) return Short(a);
        char name[H80_NAME_FIELD_BYTES] = {};
        uint32_t status = g_h80.ctl.OvCtlGetButtonName(v, name);
        name[sizeof(name) - 1] = 0;
        a.U32(status), a.Put(name, sizeof(name));
        break;
    }
    case MMapZiGetDeviceImageFileName:
        DeviceImage(r, a);
        break;
    case MMapZiFlushQueue: {
        if (!r.U32(&id)) return Short(a);
        H80Handle* h = Valid(id, true);
        // Two bytes are answered in either case, with sequence 0 for an unknown handle.
        uint16_t sequence = h ? H80FlushConnection(h->connection) : 0;
        a.Put(&sequence, 2);
        break;
    }
    case MMapZiiVerify:
        Verify(r, a);
        break;
    default:
        a.Fail(H80_UNKNOWN_REQUEST);
        break;
    }
}

void Release(HANDLE semaphore) {
    if (semaphore) ReleaseSemaphore(semaphore, 1, nullptr);
}

}  // namespace

// Copies the request out of shared memory, lets Handle work on the copy and writes the result
// back. The application semaphore is released once per request, either right after the copy or
// after the answer is in the map.
void H80ServeRequest() {
    H80RequestMap* map = g_h80.map;
    if (!map) return;
    int32_t code = map->code;
    uint32_t replyWanted = map->replyWanted;
    uint32_t length = map->length;
    // Handlers work on this private copy and on values read once from the map, so a client writing
    // to the map meanwhile cannot change a length after it was checked.
    alignas(8) uint8_t request[H80_DATA_BYTES];
    bool tooLong = length > H80_DATA_BYTES;
    memcpy(request, (const void*)map->data, tooLong ? H80_DATA_BYTES : length);
    // Must come after the copy, because the released client may overwrite the map at once.
    if (!replyWanted) Release(g_h80.appPoke);   // the client goes on; the answer is dropped

    Answer answer;
    bool shutdownAfter = false;
    // A length above 512 is answered with the short-request error and no field of it is read.
    if (tooLong) {
        Short(answer);
    } else {
        Reader reader{request, length};
        Handle(code, reader, answer, &shutdownAfter);
    }

    if (replyWanted) {
        if (!answer.present) answer.Fail(H80_NO_ANSWER);
        if (answer.error) {
            map->length = 0;
            map->code = answer.error;
        } else {
            memcpy(map->data, answer.data, answer.length);
            map->length = answer.length;
            map->code = H80_ANSWER_PRESENT;
        }
        // Makes the answer visible to other processors before the client is woken to read it.
        MemoryBarrier();
        Release(g_h80.appPoke);
    }
    // Comes last so that a client waiting for its answer is released before the server begins to
    // stop.
    if (shutdownAfter) g_h80.ctl.OvCtlShutdown();
}
