/*
 * Runs two threads per interface: a reader that decodes input reports into state_ and hands a copy
 * to the sink, and a writer that sends the queued feature reports. Create reads the capabilities
 * first, since they size the input buffer, and then calls Start, which opens the path again for
 * the threads. Stop sets stop_, wakes both threads, joins them and only then closes the device
 * they use. deviceLock_ keeps the device open while SendFeatureNow uses it, and stateLock_ keeps
 * readers of state_ from seeing a half-decoded report.
 */
#include "hidinterface.h"
#include <strsafe.h>
#include <algorithm>
#include <cwctype>
#include "hidreport.h"
#include "lcddisplay.h"

namespace hidport {
namespace {
// A failed read is retried after this pause, so a device that keeps failing costs nothing.
const DWORD kReadRetryMs = 100;
// The writer looks at its stop flag at least this often.
const DWORD kWriterPollMs = 10;
const DWORD kOutputTimeoutMs = 5000;
}

HidInterface::HidInterface(HidBackend& backend, std::wstring path, ReportSink& sink)
    : backend_(backend), sink_(sink), path_(std::move(path)) {
    // Path() returns this upper-case form, so a path compared with it must be upper-cased too.
    std::transform(path_.begin(), path_.end(), path_.begin(), [](wchar_t c) { return (wchar_t)std::towupper(c); });
    // Made once, before any thread that uses them starts.
    stopEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    writerSemaphore_ = CreateSemaphoreW(nullptr, 0, (LONG)FeatureQueue::kCapacity, nullptr);
}

std::unique_ptr<HidInterface> HidInterface::Create(HidBackend& backend, const std::wstring& path, ReportSink& sink) {
    std::unique_ptr<HidInterface> self(new HidInterface(backend, path, sink));
    if (!self->stopEvent_ || !self->writerSemaphore_) return nullptr;
    self->device_ = backend.Open(path);
    if (!self->device_ || !self->device_->GetCaps(&self->caps_)) return nullptr;
    // At least one byte, so the buffer has storage even when the reported input length is 0.
    self->input_.assign(std::max<size_t>(self->caps_.inputReportLength, 1), 0);
    self->Start();
    return self;
}

// Defined here because destroying display needs the full LcdDisplay type, which the header only
// declares.
HidInterface::~HidInterface() {
    Stop();
    display.reset();
    if (stopEvent_) CloseHandle(stopEvent_);
    if (writerSemaphore_) CloseHandle(writerSemaphore_);
}

bool HidInterface::Start() {
    if (Running()) Stop();
    stop_ = false;
    // The event is manual-reset and Stop leaves it signalled; without this a new reader would be
    // told to stop at once.
    ResetEvent(stopEvent_);
    AcquireSRWLockExclusive(&deviceLock_);
    device_.reset();
    device_ = backend_.Open(path_);
    bool opened = device_ != nullptr;
    ReleaseSRWLockExclusive(&deviceLock_);
    if (!opened) return false;
    reader_ = CreateThread(nullptr, 0, ReaderMain, this, 0, nullptr);
    writer_ = CreateThread(nullptr, 0, WriterMain, this, 0, nullptr);
    // If only one thread was made, Stop joins it and closes the device, so no half-running
    // interface remains.
    if (!reader_ || !writer_) {
        Stop();
        return false;
    }
    return true;
}

void HidInterface::Stop() {
    stop_ = true;
    if (stopEvent_) SetEvent(stopEvent_);
    // Wakes the writer now instead of at the end of its 10 ms wait.
    if (writerSemaphore_) ReleaseSemaphore(writerSemaphore_, 1, nullptr);
    for (HANDLE* thread : {&reader_, &writer_}) {
        if (!*thread) continue;
        WaitForSingleObject(*thread, INFINITE);
        CloseHandle(*thread);
        *thread = nullptr;
    }
    features_.Clear();
    // The exclusive lock waits for a SendFeatureNow in progress to finish before the device is
    // freed.
    AcquireSRWLockExclusive(&deviceLock_);
    device_.reset();
    ReleaseSRWLockExclusive(&deviceLock_);
}

void HidInterface::QueueFeature(const uint8_t* report, uint32_t length) {
    if (!writer_ || stop_) return;
    if (!features_.Push(report, length)) return;
    ReleaseSemaphore(writerSemaphore_, 1, nullptr);
    Sleep(1);
}

bool HidInterface::SendFeatureNow(const uint8_t* report, uint32_t length) {
    AcquireSRWLockShared(&deviceLock_);
    DWORD error = 0;
    // device_ is tested with the lock held, because Stop frees it under the same lock.
    bool sent = device_ && !stop_ && device_->SetFeature(report, length, &error);
    ReleaseSRWLockShared(&deviceLock_);
    return sent;
}

bool HidInterface::WriteOutput(const uint8_t* report, uint32_t length, DWORD* error) {
    *error = 0;
    if (!device_) {
        *error = ERROR_DEVICE_NOT_CONNECTED;
        return false;
    }
    return device_->WriteOutput(report, length, kOutputTimeoutMs, error);
}

bool HidInterface::SetOutputUsages(uint8_t* report, uint32_t length, uint16_t usagePage, const uint16_t* usages,
                                   uint32_t count, uint16_t valueUsage, bool setValue, uint32_t value) {
    return device_ && device_->SetOutputUsages(report, length, usagePage, usages, count, valueUsage, setValue, value);
}

DWORD WINAPI HidInterface::WriterMain(void* self) {
    static_cast<HidInterface*>(self)->WriteLoop();
    return 0;
}

void HidInterface::WriteLoop() {
    std::vector<uint8_t> report;
    while (!stop_) {
        // The result is not needed: after a timeout or a surplus count, Pop finds the list empty
        // and the loop waits again.
        WaitForSingleObject(writerSemaphore_, kWriterPollMs);
        if (stop_) break;
        if (!features_.Pop(&report)) continue;
        DWORD error = 0;
        // Stop joins this thread before it frees device_, so the pointer stays valid here without
        // deviceLock_.
        device_->SetFeature(report.data(), (uint32_t)report.size(), &error);  // a failure is not retried
    }
    features_.Clear();
}

void HidInterface::GetState(OBState* out) {
    AcquireSRWLockShared(&stateLock_);
    *out = state_;
    ReleaseSRWLockShared(&stateLock_);
}

DWORD WINAPI HidInterface::ReaderMain(void* self) {
    static_cast<HidInterface*>(self)->ReadLoop();
    return 0;
}

void HidInterface::ReadLoop() {
    bool failing = false;
    while (!stop_) {
        uint32_t got = 0;
        DWORD error = 0;
        ReadStatus status = device_->Read(input_.data(), (uint32_t)input_.size(), &got, stopEvent_, &error);
        if (status == ReadStatus::Ok) {
            failing = false;
            // The length is capped at the buffer size, so decoding cannot run past input_.
            if (!stop_) Decoded(input_.data(), std::min<uint32_t>(got, (uint32_t)input_.size()));
        } else if (status == ReadStatus::Stopped) {
            break;
        } else if (status == ReadStatus::Disconnected) {
            // Ends both loops, but the thread handles stay set, so Running() remains true until
            // Stop joins them.
            stop_ = true;
        } else {
            // Only the first failure in a row is logged; a good read arms the message again.
            if (!failing) {
                wchar_t text[512];
                StringCchPrintfW(text, 512, L"OvDev: Read error %lu on %s\n", error, path_.c_str());
                sink_.Log(text);
                failing = true;
            }
            // Waiting on the stop event instead of sleeping lets Stop cut the pause short.
            WaitForSingleObject(stopEvent_, kReadRetryMs);
        }
    }
}

void HidInterface::Decoded(const uint8_t* report, uint32_t length) {
    OBState copy;
    AcquireSRWLockExclusive(&stateLock_);
    bool used = DecodeReport(caps_.vendorId, caps_.productId, caps_.version, report, length,
                             (uint16_t)GetTickCount(), &state_);
    copy = state_;
    ReleaseSRWLockExclusive(&stateLock_);
    // Called after the lock is released, since a sink that called GetState under it would
    // deadlock.
    if (used) sink_.OnReport(slot, copy);
}

}  // namespace hidport
