// One opened HID interface of the family: its reader and feature-writer threads, the
// feature reports waiting to be sent, and the latest state.
#pragma once
#include <windows.h>
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include "featurequeue.h"
#include "hidbackend.h"
#include "obstate.h"

namespace hidport {

class LcdDisplay;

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

    // Reopens the interface and starts its reader and writer; false when it cannot be
    // reopened (the record then produces nothing).
    bool Start();
    // Ends both threads, drops the feature reports not sent yet and closes the
    // interface; nothing is left pending.
    void Stop();

    // Queues a feature report for the writer thread (sent in queuing order); a report
    // that finds the list full, or the interface stopped, is dropped.
    void QueueFeature(const uint8_t* report, uint32_t length);
    // Sends a feature report from the calling thread, past the writer's list; false when
    // the interface is stopped or the device refused it.
    bool SendFeatureNow(const uint8_t* report, uint32_t length);
    // Writes an output report from the calling thread, waiting at most 5 seconds.
    bool WriteOutput(const uint8_t* report, uint32_t length, DWORD* error);
    // Sets usages in an output report with the interface's descriptor.
    bool SetOutputUsages(uint8_t* report, uint32_t length, uint16_t usagePage, const uint16_t* usages,
                         uint32_t count, uint16_t valueUsage, bool setValue, uint32_t value);

    void GetState(OBState* out);
    const HidCaps& Caps() const { return caps_; }
    const std::wstring& Path() const { return path_; }
    bool Reading() const { return reader_ != nullptr; }
    bool Running() const { return reader_ != nullptr || writer_ != nullptr; }
    HidDevice* Device() { return device_.get(); }

    int slot = -99;
    // The screen of the display-equipped model (null for the others).
    std::unique_ptr<LcdDisplay> display;

private:
    HidInterface(HidBackend& backend, std::wstring path, ReportSink& sink);
    static DWORD WINAPI ReaderMain(void* self);
    static DWORD WINAPI WriterMain(void* self);
    void WriteLoop();
    void ReadLoop();
    void Decoded(const uint8_t* report, uint32_t length);

    HidBackend& backend_;
    ReportSink& sink_;
    std::wstring path_;
    HidCaps caps_;
    std::unique_ptr<HidDevice> device_;
    SRWLOCK deviceLock_ = SRWLOCK_INIT;  // held shared while another thread sends through device_
    std::vector<uint8_t> input_;
    HANDLE stopEvent_ = nullptr;
    std::atomic<bool> stop_{false};
    HANDLE reader_ = nullptr;
    HANDLE writer_ = nullptr;
    HANDLE writerSemaphore_ = nullptr;  // counts queued feature reports
    FeatureQueue features_;
    SRWLOCK stateLock_ = SRWLOCK_INIT;
    OBState state_{};
};

}  // namespace hidport
