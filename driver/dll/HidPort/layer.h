// The USB layer's process-wide state: the device table, the pacing thread, the LED
// refresh timer and the notification window's handling. The device table is guarded by
// one lock: the server thread holds it while it changes, starts or stops a record; the
// pacing and timer threads hold it while they use slot 0.
#pragma once
#include <windows.h>
#include <atomic>
#include <memory>
#include <string>
#include "eventqueue.h"
#include "hidcommands.h"
#include "hidinterface.h"
#include "hidmodels.h"
#include "ledtimer.h"
#include "notifywindow.h"
#include "ovdevlayer.h"
#include "pacing.h"

namespace hidport {

const int kSlots = 16;

class Layer : public PacerHost, public ReportSink, public DeviceEvents {
public:
    Layer();
    bool Open() const { return info_.waitHandle != INVALID_HANDLE_VALUE; }

    // PacerHost
    bool Slot0State(OBState* out) override;
    void Queue(const ZiHvtEvent& event) override { queue_->Push(event); }
    void SignalWaitHandle() override;
    int32_t Orientation() override { return orientation_.load(); }
    void SetOrientation(int32_t value) override { orientation_ = value; }

    // ReportSink
    void OnReport(int slot, const OBState& state) override;
    void Log(const wchar_t* text) override;
    void LogF(const wchar_t* format, ...);

    // DeviceEvents (the notification window, on the server thread)
    void Suspend() override;
    void Resume() override;
    void QueryRemove() override;
    void RemovalCancelled() override;
    bool Arrival(const std::wstring& path) override;
    void RemoveComplete(const std::wstring& path) override;

    void Init(const OvCtlFunctionTable* table, const wchar_t* const* cmdLine);
    HvtErrorCode OpenDevice(OvDeviceInfo* info);
    HvtErrorCode Close();
    void Cleanup();
    int Enumerate();
    HvtErrorCode Parse(ZiHvtEvent* out);
    void Refresh(OvDeviceInfo* out);

    // Device commands (server thread).
    HvtErrorCode Beep(const char* pattern);
    HvtErrorCode Rezero();
    HvtErrorCode OutOfBand(const ZiHvtEvent& event);
    void InitDevice();
    void AllLedsOff();
    // LED state of the device in slot 0 from the state bits.
    void ShowStateLeds();

    // The LED refresh timer runs while slot 0 holds a model that asks for it.
    void UpdateTimer();
    static void LedRefresh(void* layer);

    int FindByPath(const std::wstring& path);
    void DeviceChanged(int slot, int what);

    OvDeviceInfo info_;
    std::unique_ptr<HidInterface> slots_[kSlots];
    std::unique_ptr<EventQueue> queue_{new EventQueue()};
    PacingClock* clock_ = nullptr;
    void (*forbidden_)() = nullptr;
    void (*deviceChangeHook_)(int slot, int what) = nullptr;
    DWORD timerIntervalMs_ = 5000;
    DWORD closeLedPauseMs_ = 500;
    bool rezero_ = true;
    bool curve_ = true;
    bool ledEnable_ = false;  // set by the LEDs out-of-band command; kept across opens
    OvCtlFunctionTable ctl_{};
    CRITICAL_SECTION tableLock_;
    LedMemory leds_;
    IntervalTimer timer_;

private:
    static DWORD WINAPI PacingMain(void* pacer);
    void StopPacing();
    void Refuse();

    std::atomic<OvCtlLogFn> log_{nullptr};
    std::atomic<HANDLE> waitHandle_{INVALID_HANDLE_VALUE};
    // Sets of the wait handle so far, counted after each (pacing thread); whether Parse
    // has reset it since the device opened, and the count it read before (server thread).
    std::atomic<uint32_t> signals_{0};
    bool waitHandleReset_ = false;
    uint32_t signalsAtReset_ = 0;
    std::atomic<int32_t> orientation_{0};
    std::atomic<ReportHook> hook_{ReportHook::None};
    std::atomic<Pacer*> pacer_{nullptr};
    std::unique_ptr<Pacer> pacerOwner_;
    HANDLE pacingThread_ = nullptr;
};

Layer& TheLayer();

// Device types with LED state (and the filter-state out-of-band command).
bool HasLedState(int32_t type);

// Holds the device-table lock for a scope.
class TableLock {
public:
    explicit TableLock(Layer& layer) : lock_(&layer.tableLock_) { EnterCriticalSection(lock_); }
    ~TableLock() { LeaveCriticalSection(lock_); }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

private:
    CRITICAL_SECTION* lock_;
};

}  // namespace hidport
