// One opened HID interface of the family: its reader thread and latest state.
#pragma once
#include <windows.h>
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include "hidbackend.h"
#include "obstate.h"

namespace hidport {

// Receives each decoded report of every interface (on the interface's reader thread).
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void OnReport(int slot, const OBState& state) = 0;
    virtual void Log(const wchar_t* text) = 0;
};

class HidInterface {
public:
    // Opens the interface and reads its capabilities, then starts it; null when the
    // path cannot be opened or its capabilities cannot be read.
    static std::unique_ptr<HidInterface> Create(HidBackend& backend, const std::wstring& path, ReportSink& sink);
    ~HidInterface();
    HidInterface(const HidInterface&) = delete;
    HidInterface& operator=(const HidInterface&) = delete;

    // Reopens the interface and starts its reader; false when it cannot be reopened
    // (the record then produces nothing).
    bool Start();
    // Ends the reader and closes the interface; nothing is left pending.
    void Stop();

    void GetState(OBState* out);
    const HidCaps& Caps() const { return caps_; }
    const std::wstring& Path() const { return path_; }
    bool Reading() const { return reader_ != nullptr; }
    HidDevice* Device() { return device_.get(); }

    int slot = -99;

private:
    HidInterface(HidBackend& backend, std::wstring path, ReportSink& sink);
    static DWORD WINAPI ReaderMain(void* self);
    void ReadLoop();
    void Decoded(const uint8_t* report, uint32_t length);

    HidBackend& backend_;
    ReportSink& sink_;
    std::wstring path_;
    HidCaps caps_;
    std::unique_ptr<HidDevice> device_;
    std::vector<uint8_t> input_;
    HANDLE stopEvent_ = nullptr;
    std::atomic<bool> stop_{false};
    HANDLE reader_ = nullptr;
    SRWLOCK stateLock_ = SRWLOCK_INIT;
    OBState state_{};
};

}  // namespace hidport
