// A scripted port for the layer's logic: hands out prepared chunks on reads and records
// every write, log line and pause.
#pragma once
#include <deque>
#include <string>
#include <vector>
#include "serstate.h"

namespace sertest {

class FakeIo : public serport::Io {
public:
    std::deque<std::string> chunks;     // what successive reads return
    std::vector<std::string> writes;
    std::vector<std::wstring> logs;
    std::vector<unsigned> sleeps;
    size_t reads = 0;

    int Read(char* buf, size_t n) override {
        ++reads;
        if (chunks.empty()) return 0;
        std::string& c = chunks.front();
        const size_t k = c.size() < n ? c.size() : n;
        c.copy(buf, k);
        c.erase(0, k);
        if (c.empty()) chunks.pop_front();
        return static_cast<int>(k);
    }
    void Write(const char* bytes, size_t n) override { writes.emplace_back(bytes, n); }
    void Log(const wchar_t* text) override { logs.emplace_back(text); }
    void Sleep(unsigned ms) override { sleeps.push_back(ms); }

    std::string AllWrites() const {
        std::string all;
        for (const std::string& w : writes) all += w;
        return all;
    }
};

// A layer state as after a successful open (a dummy wait handle marks it open).
inline void OpenState(serport::LayerState& s, int32_t type = 14, int major = 5, int minor = 49) {
    serport::ResetLayerState(s);
    s.device.waitHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x1234));
    s.device.type = type;
    s.device.buttons = type == 21 ? 12 : type == 15 ? 11 : type == 20 ? 4 : 9;
    s.device.canBeep = 1;
    s.device.major = major;
    s.device.minor = minor;
    s.device.stateBits = OV_STATE_ROTATIONS | OV_STATE_TRANSLATIONS;
}

}  // namespace sertest
