// Initialisation, connections and the device requests of the client library.
#include <string.h>
#include "zilib.h"
#include "zisynchash.h"

extern "C" {
// Keeps the table of this process's connections and turns the device calls into requests to the
// driver. A typical call checks its arguments, gets its slot through Find, packs the driver's
// handle and its fields into a Request, passes it to Send or Ask and stores the outcome through
// Result. ZiOpen fills a slot once the driver has answered and the ring is mapped; ZiClose and
// ZiTerminate empty it through CloseRing. HvtErrorVal is shared by the whole process, so it has to
// be read before the next call overwrites it.
int32_t HvtErrorVal = 0;
}

namespace zilib {

namespace {
Connection g_connections[ZILIB_MAX_CONNECTIONS];
}

int32_t Result(int32_t code) {
    HvtErrorVal = code;
    return code;
}

Connection* Slots() { return g_connections; }

// Slot index plus one, so that slot 0 becomes handle 1 and a null handle stays free to mean
// failure.
ZiHandle HandleOf(const Connection* c) { return (ZiHandle)(intptr_t)(c - g_connections + 1); }

Connection* Find(ZiHandle handle) {
    intptr_t i = (intptr_t)handle - 1;
    if (i < 0 || i >= ZILIB_MAX_CONNECTIONS || !g_connections[i].used) {
        Result(HVT_INVALID_HANDLE);
        return nullptr;
    }
    Connection* c = &g_connections[i];
    // A stamp other than the one saved in ZiOpen means another run of the driver, for which c->hdl
    // has no meaning. The slot stays taken until ZiClose or ZiTerminate frees it.
    if (c->driverGone || !Attached() || DriverStamp() != c->stamp) {
        Result(HVT_DRIVER_NOT_RUNNING);
        return nullptr;
    }
    return c;
}

// Also copes with a slot that ZiOpen filled only in part, since both members may be null.
// Assigning a fresh Connection clears used and so frees the slot; c->hdl is lost with it, so a
// close request that needs it has to go out first.
void CloseRing(Connection* c) {
    if (c->ring) UnmapViewOfFile(c->ring);
    if (c->mapping) CloseHandle(c->mapping);
    *c = Connection{};
}

int32_t OwnHashField() {
    char path[MAX_PATH] = {};
    // The null module means the executable of the process, so C:\tools\ziclient.exe gives
    // ziclient.exe to the hash.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    name = name ? name + 1 : path;
    return ZiSyncHashField(ZiSyncHash(name, sizeof path));
}

}  // namespace zilib

using namespace zilib;

namespace {

// A request that carries only the handle and wants no answer.
int32_t SendHandleOnly(ZiHandle handle, int32_t code) {
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Request r;
    r.U32(c->hdl);
    return Result(Send(code, r, false, nullptr));
}

// A request whose answer starts with a status word.
int32_t Ask(int32_t code, const Request& r, Reply* reply) {
    // Checks only the transport and the form of the answer. The status word at offset 0 is left to
    // the caller, who can rely on those four bytes being there, and HvtErrorVal is not set here.
    int32_t rc = Send(code, r, true, reply);
    if (rc != HVT_OK) return rc;
    if (reply->code == H80_SHORT_REQUEST) return HVT_INVALID_ARGUMENT;
    if (reply->code != H80_ANSWER_PRESENT || reply->data.size() < 4) return HVT_DRIVER_NOT_RESPONDING;
    return HVT_OK;
}

// Overwrites the last byte with a terminator, so a 128-byte field yields at most 127 characters
// even when it arrives completely filled. The source must hold the full field; callers check the
// reply size first.
void CopyField(char* out, const uint8_t* field, size_t bytes) {
    memcpy(out, field, bytes);
    out[bytes - 1] = 0;
}

// A request of the handle (and one more word) answered by a status and a 128-byte name.
int32_t AskName(ZiHandle handle, int32_t code, const uint32_t* word, char* name) {
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Request r;
    r.U32(c->hdl);
    if (word) r.U32(*word);
    Reply reply;
    int32_t rc = Ask(code, r, &reply);
    if (rc != HVT_OK) return Result(rc);
    if (reply.data.size() < 4 + ZI_NAME_BYTES) return Result(HVT_DRIVER_NOT_RESPONDING);
    CopyField(name, reply.data.data() + 4, ZI_NAME_BYTES);
    return Result((int32_t)reply.U32(0));
}

}  // namespace

extern "C" {

int32_t OVAPI ZiInitialize(void) { return Result(Attach()); }

void OVAPI ZiTerminate(void) {
    // Closes go out before Detach, because Send needs the request map. A driver that has gone or
    // restarted gets no request, but the ring is still unmapped here.
    for (int i = 0; i < ZILIB_MAX_CONNECTIONS; ++i) {
        Connection* c = &Slots()[i];
        if (!c->used) continue;
        if (!c->driverGone && Attached() && DriverStamp() == c->stamp) {
            Request r;
            r.U32(c->hdl);
            Send(MMapZiClose, r, false, nullptr);
        }
        CloseRing(c);
    }
    Detach();
    Result(HVT_OK);
}

int32_t OVAPI ZiGetNumDevices(void) {
    // Attaches on its own, so a prior ZiInitialize is not required. The first word of this answer
    // is the count itself, not a status, and -1 stands for failure with the reason in HvtErrorVal.
    int32_t rc = Attach();
    Reply reply;
    if (rc == HVT_OK) rc = Ask(MMapZiGetNumDevices, Request(), &reply);
    if (rc != HVT_OK) {
        Result(rc);
        return -1;
    }
    Result(HVT_OK);
    return (int32_t)reply.U32(0);
}

// The driver serves one device: id 1.
int32_t OVAPI ZiGetDeviceID(ZiHandle handle) {
    if (!Find(handle)) return -1;
    Result(HVT_OK);
    return 1;
}

int32_t OVAPI ZiDeviceIndex(int32_t index) {
    if (index != 0) {
        Result(HVT_INVALID_DEVICE);
        return -1;
    }
    Result(HVT_OK);
    return 1;
}

// Messages of the driver are read with ZiGetEvent; there is nothing to dispatch.
int32_t OVAPI ZiDispatch(ZiHandle, void*, void*, void*) { return Result(HVT_UNSUPPORTED); }

void OVAPI ZiOpenWinInit(ZiOpenData* open, HWND window) {
    if (!open) {
        Result(HVT_INVALID_ARGUMENT);
        return;
    }
    open->window = window;
    Result(HVT_OK);
}

ZiHandle OVAPI ZiOpen(const char* appName, int32_t deviceId, void*, int32_t mode, ZiOpenData* open) {
    if (!appName || !open || !IsWindow(open->window) || strnlen(appName, H80_MAX_APP_NAME + 1) > H80_MAX_APP_NAME) {
        Result(HVT_INVALID_ARGUMENT);
        return nullptr;
    }
    if (deviceId != -1 && deviceId != 1) {
        Result(HVT_INVALID_DEVICE);
        return nullptr;
    }
    int32_t rc = Attach();
    if (rc != HVT_OK) {
        Result(rc);
        return nullptr;
    }
    // The slot is looked for before the driver is asked, so a full table leaves no connection open
    // at the driver.
    Connection* c = nullptr;
    for (int i = 0; i < ZILIB_MAX_CONNECTIONS && !c; ++i)
        if (!Slots()[i].used) c = &Slots()[i];
    if (!c) {
        Result(HVT_NO_MEMORY);
        return nullptr;
    }
    // Name, an unused word, the device block (byte 6: motion as the UI layer gives it,
    // without the protocol's factor 32), the mode, the window, two unused words.
    uint32_t n = (uint32_t)strlen(appName) + 1;
    uint8_t block[8] = {0, 0, 0, 0, 0, 0, 1, 0};
    Request r;
    // The name is sent with its terminator and without padding: "ZiClient" takes 9 bytes, so the
    // next word starts at offset 13 and the whole request is 45 bytes.
    r.U32(n).Raw(appName, n).U32(0).U32(1).Raw(block, 8).U32((uint32_t)mode);
    // Window handles carry 32 significant bits also in 64-bit processes, so the cast loses
    // nothing.
    r.U32((uint32_t)(uintptr_t)open->window).U32(0).U32(0);
    Reply reply;
    rc = Ask(MMapZiOpen, r, &reply);
    if (rc != HVT_OK) {
        Result(rc);
        return nullptr;
    }
    // Reply::U32 gives 0 for a word beyond the data, so an answer with only an error word ends in
    // the failure branch through hdl == 0.
    uint32_t error = reply.U32(0), hdl = reply.U32(4);
    int number = (int32_t)reply.U32(12);
    if (hdl == 0 || number < 0 || number >= H80_MAX_CONNECTIONS) {
        Result(error ? (int32_t)error : HVT_FAILED);
        return nullptr;
    }
    wchar_t name[32];
    wsprintfW(name, L"HovantaMemMap%02d", number);
    c->mapping = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, name);
    if (c->mapping)
        c->ring = (H80ConnectionMap*)MapViewOfFile(c->mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(H80ConnectionMap));
    // The driver has already opened its side, and no handle will reach the caller to close it
    // with, so the close is sent here.
    if (!c->ring) {
        CloseRing(c);
        Request close;
        close.U32(hdl);
        Send(MMapZiClose, close, false, nullptr);
        Result(HVT_INTERNAL);
        return nullptr;
    }
    c->used = true;
    c->hdl = hdl;
    c->number = number;
    c->window = open->window;
    c->stamp = DriverStamp();
    Result(HVT_OK);
    return HandleOf(c);
}

int32_t OVAPI ZiClose(ZiHandle handle) {
    // The handle is checked here and not with Find, which would refuse a connection whose driver
    // has gone and so keep its slot taken. The slot is freed even if the close request fails; the
    // returned code tells of that failure.
    intptr_t i = (intptr_t)handle - 1;
    if (i < 0 || i >= ZILIB_MAX_CONNECTIONS || !Slots()[i].used) return Result(HVT_INVALID_HANDLE);
    Connection* c = &Slots()[i];
    int32_t rc = HVT_OK;
    if (!c->driverGone && Attached() && DriverStamp() == c->stamp) {
        Request r;
        r.U32(c->hdl);
        rc = Send(MMapZiClose, r, false, nullptr);
    }
    CloseRing(c);
    return Result(rc);
}

int32_t OVAPI ZiBeep(ZiHandle handle, const char* pattern) {
    if (!pattern) return Result(HVT_INVALID_ARGUMENT);
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    // n counts the terminator. If none is found within H80_DATA_BYTES - 8 characters, n comes out
    // one above that limit and the pattern is refused, so Raw does not read past the text.
    size_t n = strnlen(pattern, H80_DATA_BYTES - 8) + 1;
    if (n > H80_DATA_BYTES - 8) return Result(HVT_INVALID_ARGUMENT);
    Request r;
    r.U32(c->hdl).Raw(pattern, n);
    return Result(Send(MMapZiBeep, r, false, nullptr));
}

int32_t OVAPI ZiRezero(ZiHandle handle) { return SendHandleOnly(handle, MMapZiRezero); }
int32_t OVAPI ZiReleaseDevice(ZiHandle handle) { return SendHandleOnly(handle, MMapReleaseDevice); }

int32_t OVAPI ZiGrabDevice(ZiHandle handle, int32_t exclusive) {
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Request r;
    r.U32(c->hdl).U32((uint32_t)exclusive);
    Reply reply;
    int32_t rc = Ask(MMapGrabDevice, r, &reply);
    return Result(rc != HVT_OK ? rc : (int32_t)reply.U32(0));
}

int32_t OVAPI ZiSetUiMode(ZiHandle handle, int32_t mode) {
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Request r;
    r.U32(c->hdl).U32((uint32_t)mode);
    return Result(Send(MMapZiSetUiMode, r, false, nullptr));
}

int32_t OVAPI ZiGetDevicePort(int32_t deviceId, void* port) {
    if (!port) return Result(HVT_INVALID_ARGUMENT);
    int32_t rc = Attach();
    if (rc != HVT_OK) return Result(rc);
    Request r;
    r.U32((uint32_t)deviceId);
    Reply reply;
    rc = Ask(MMapZiGetDevicePort, r, &reply);
    return Result(rc != HVT_OK ? rc : (int32_t)reply.U32(0));
}

int32_t OVAPI ZiGetDriverInfo(ZiVersionInfo* info) {
    if (!info) return Result(HVT_INVALID_ARGUMENT);
    int32_t rc = Attach();
    Reply reply;
    if (rc == HVT_OK) rc = Ask(MMapZiGetDriverInfo, Request(), &reply);
    if (rc != HVT_OK) return Result(rc);
    // Layout: status at 0, three version words at 4, 8 and 12, name at 16 and date at 144, 272
    // bytes in all.
    if (reply.data.size() < 16 + 256) return Result(HVT_DRIVER_NOT_RESPONDING);
    info->major = reply.U32(4);
    info->minor = reply.U32(8);
    info->build = reply.U32(12);
    CopyField(info->name, reply.data.data() + 16, sizeof info->name);
    CopyField(info->date, reply.data.data() + 144, sizeof info->date);
    return Result((int32_t)reply.U32(0));
}

void OVAPI ZiGetLibraryInfo(ZiVersionInfo* info) {
    if (!info) {
        Result(HVT_INVALID_ARGUMENT);
        return;
    }
    *info = ZiVersionInfo{};
    info->major = 1;
    info->minor = 0;
    info->build = 0;
    lstrcpynA(info->name, "Tarnvik Client Library", sizeof info->name);
    lstrcpynA(info->date, __DATE__, sizeof info->date);
    Result(HVT_OK);
}

int32_t OVAPI ZiGetDeviceInfo(ZiHandle handle, ZiDeviceData* info) {
    if (!info) return Result(HVT_INVALID_ARGUMENT);
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Request r;
    r.U32(c->hdl);
    Reply reply;
    int32_t rc = Ask(MMapZiGetDeviceInfo, r, &reply);
    if (rc != HVT_OK) return Result(rc);
    if (reply.data.size() < 20 + 128) return Result(HVT_DRIVER_NOT_RESPONDING);
    *info = ZiDeviceData{};
    info->type = (int32_t)reply.U32(4);
    info->buttons = (int32_t)reply.U32(8);
    info->degreesOfFreedom = (int32_t)reply.U32(12);
    info->canBeep = (int32_t)reply.U32(16);
    CopyField(info->firmware, reply.data.data() + 20, sizeof info->firmware);
    return Result((int32_t)reply.U32(0));
}

int32_t OVAPI ZiGetDeviceName(ZiHandle handle, char* name) {
    if (!name) return Result(HVT_INVALID_ARGUMENT);
    return AskName(handle, MMapZiGetDeviceName, nullptr, name);
}

int32_t OVAPI ZiGetButtonName(ZiHandle handle, int32_t button, char* name) {
    if (!name || button <= 0) return Result(HVT_INVALID_ARGUMENT);
    const uint32_t number = (uint32_t)button;
    return AskName(handle, MMapZiGetButtonName, &number, name);
}

int32_t OVAPI ZiGetDeviceImageFileName(ZiHandle handle, char* path, int32_t* length) {
    if (!path || !length || *length <= 0) return Result(HVT_INVALID_ARGUMENT);
    Connection* c = Find(handle);
    if (!c) return HvtErrorVal;
    Request r;
    r.U32(c->hdl).U32((uint32_t)*length);
    Reply reply;
    int32_t rc = Ask(MMapZiGetDeviceImageFileName, r, &reply);
    if (rc != HVT_OK) return Result(rc);
    int32_t status = (int32_t)reply.U32(0);
    if (status != 0) {
        if (reply.data.size() >= 8) *length = (int32_t)reply.U32(4);
        return Result(status);
    }
    // The text starts at byte 8 and need not be terminated; the bounded strnlen keeps to the bytes
    // of the reply. With 9 characters *length must be at least 10, else it is set to 10 and path
    // is left alone.
    const char* text = reply.data.size() > 8 ? (const char*)reply.data.data() + 8 : "";
    size_t n = strnlen(text, reply.data.size() > 8 ? reply.data.size() - 8 : 0);
    if ((int32_t)n + 1 > *length) {
        *length = (int32_t)n + 1;
        return Result(HVT_BUFFER_TOO_SMALL);
    }
    memcpy(path, text, n);
    path[n] = 0;
    *length = (int32_t)n + 1;
    return Result(HVT_OK);
}

// The suite's company artwork is not part of this library.
HICON OVAPI ZiGetCompanyIcon(void) {
    Result(HVT_UNSUPPORTED);
    return nullptr;
}

int32_t OVAPI ZiGetCompanyLogoFileName(char*, int32_t*) { return Result(HVT_UNSUPPORTED); }

// The code is the index, so the texts must stay in the order of the error codes. Codes 0 to 22
// have one; -1 or 23 gives "Unknown error." The strings are static and must not be freed.
const char* OVAPI HvtErrorString(int32_t code) {
    static const char* const kTexts[] = {
        "No error.",
        "Error -- function failed.",
        "Invalid Tarnvik handle.",
        "Invalid device ID.",
        "Invalid argument value.",
        "Event is a Tarnvik event.",
        "Event is a Tarnvik event but it should be skipped.",
        "Event is not a Tarnvik event.",
        "Tarnvik driver is not running or has been restarted.",
        "Tarnvik driver is not responding.",
        "The function is unsupported by this version of the library.",
        "Tarnvik input library has not been initialized.",
        "Tarnvik driver is incorrect for this Tarnvik version.",
        "Internal Tarnvik error.",
        "The transport protocol is unknown.",
        "Unable to allocate enough memory.",
        "The Tarnvik client library is not loaded.",
        "The device is not open.",
        "Not found.",
        "The device is no longer supported.",
        "The buffer is too small.",
        "The settings packet is not for this application.",
        "Already connected on a preferred protocol.",
    };
    if (code < 0 || code >= (int32_t)(sizeof kTexts / sizeof kTexts[0])) return "Unknown error.";
    return kTexts[code];
}

}  // extern "C"
