// The client library's own state: the request map of the shared-memory protocol, the
// connections this process opened, and the helpers the entry points share.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <vector>
#include "h80layout.h"
#include "hvtdata.h"
#include "hvterror.h"
#include "zi.h"

namespace zilib {

#define ZILIB_MAX_CONNECTIONS 32
#define ZILIB_WAIT_MS 5000

// One open connection: its ring and the window that receives its notifications.
struct Connection {
    bool used = false;
    bool driverGone = false;   // the driver announced its end
    uint32_t hdl = 0;          // the driver's handle
    int number = -1;           // the ring's name number
    HANDLE mapping = nullptr;
    H80ConnectionMap* ring = nullptr;
    HWND window = nullptr;
    int64_t stamp = 0;         // the driver's stamp when it was opened
};

// An answer of the driver: code 1 with data, or a negative code.
struct Reply {
    int32_t code = 0;
    std::vector<uint8_t> data;
    uint32_t U32(size_t offset) const;
};

// Request fields in order.
struct Request {
    std::vector<uint8_t> bytes;
    Request& U32(uint32_t v);
    Request& Raw(const void* p, size_t n);
};

// Sets the library's result code and returns it.
int32_t Result(int32_t code);

// The request map of a running driver; HVT_OK or why it cannot be reached.
int32_t Attach();
void Detach();
bool Attached();
int64_t DriverStamp();
UINT MessageId();
// Sends one request; HVT_OK with the driver's reply (code 1 or negative) or a library error.
int32_t Send(int32_t code, const Request& request, bool replyWanted, Reply* reply);

// The connection of a handle, or null (HvtErrorVal then says why).
Connection* Find(ZiHandle handle);
ZiHandle HandleOf(const Connection* c);
Connection* Slots();
void CloseRing(Connection* c);

// The executable-name hash that the driver stamps on this process's sync packets.
int32_t OwnHashField();

}  // namespace zilib
