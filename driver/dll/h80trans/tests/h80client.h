// A raw client of the shared-memory protocol: writes requests into the request map byte
// by byte and reads the answer and its ring. Used in-process and by h80client.exe.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "h80layout.h"

namespace h80test {

struct Reply {
    int32_t code = 0;          // 1 answer present, <0 error, 0 no reply seen
    std::vector<uint8_t> data;
    uint32_t U32(size_t offset) const {
        uint32_t v = 0;
        if (offset + 4 <= data.size()) memcpy(&v, data.data() + offset, 4);
        return v;
    }
};

// Request bytes built field by field.
struct Request {
    std::vector<uint8_t> bytes;
    Request& U32(uint32_t v) {
        bytes.insert(bytes.end(), (uint8_t*)&v, (uint8_t*)&v + 4);
        return *this;
    }
    Request& Raw(const void* p, size_t n) {
        bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n);
        return *this;
    }
    Request& Text(const std::string& s) { return Raw(s.c_str(), s.size() + 1); }
};

class Client {
public:
    ~Client() { Disconnect(); }
    bool Connect();
    void Disconnect();
    // Sends a request; when `service` is set it is called instead of waiting for the
    // driver (in-process tests run the driver's side themselves). `lengthOverride`
    // writes a length other than the request's own.
    Reply Send(int32_t code, const Request& request, bool replyWanted = true, void (*service)() = nullptr,
               int64_t lengthOverride = -1);
    H80RequestMap* Map() { return map_; }

private:
    HANDLE mapping_ = nullptr, appLock_ = nullptr, dvrPoke_ = nullptr, appPoke_ = nullptr;
    H80RequestMap* map_ = nullptr;
};

// Open request fields: name, unused, device-block flag (+ block), mode, window, two unused.
Request OpenRequest(const std::string& name, HWND window, int rawMotion = -1, uint32_t mode = 1);

struct Entry {
    uint16_t sequence;
    uint16_t length;
    std::vector<uint8_t> payload;
};

// One connection's ring as the application sees it.
class Ring {
public:
    ~Ring() { Close(); }
    bool Open(int number);
    void Close();
    H80ConnectionMap* View() { return view_; }
    bool Read(Entry* entry);   // takes the next entry and moves the tail on

private:
    HANDLE mapping_ = nullptr;
    H80ConnectionMap* view_ = nullptr;
};

}  // namespace h80test
