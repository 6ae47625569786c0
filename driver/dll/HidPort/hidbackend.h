// The seam between the USB layer and the platform's HID calls. The shipped layer
// links the Windows backend; a test build of the same sources links a simulator.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <vector>

namespace hidport {

// Attributes and top-level capabilities of one HID interface.
struct HidCaps {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t version = 0;             // firmware version, binary-coded decimal
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t inputReportLength = 0;   // bytes, report id included
    uint16_t outputReportLength = 0;
    uint16_t featureReportLength = 0;
    uint16_t buttonCount = 0;         // highest usage of the first input button capability
};

enum class ReadStatus {
    Ok,            // one report was read
    Stopped,       // the stop event was signalled; nothing is left pending
    Disconnected,  // the device is gone
    Failed,        // any other read error (see the error code)
};

// One opened HID interface. Closing it (destruction) leaves no I/O pending.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    virtual bool GetCaps(HidCaps* caps) = 0;
    // Reads one input report into buffer; returns when a report arrived, when stopEvent
    // is signalled or when the read failed.
    virtual ReadStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got, HANDLE stopEvent, DWORD* error) = 0;
    virtual bool SetFeature(const uint8_t* report, uint32_t length, DWORD* error) = 0;
    // Writes one output report, waiting at most timeoutMs for it to complete; a write
    // still pending then is cancelled and waited for before this returns.
    virtual bool WriteOutput(const uint8_t* report, uint32_t length, DWORD timeoutMs, DWORD* error) = 0;
    // Sets button usages (on) and optionally one value usage of a usage page in an output
    // report, placed as the interface's report descriptor says (link collection 0).
    virtual bool SetOutputUsages(uint8_t* report, uint32_t length, uint16_t usagePage, const uint16_t* usages,
                                 uint32_t count, uint16_t valueUsage, bool setValue, uint32_t value) = 0;
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // The paths of the present HID interfaces, in listing order. False when the listing
    // failed; paths then holds what was found before the failure.
    virtual bool ListInterfaces(std::vector<std::wstring>* paths) = 0;
    // Opens an interface for overlapped reading and writing; null when it cannot be opened.
    virtual std::unique_ptr<HidDevice> Open(const std::wstring& path) = 0;
};

// The backend linked into this build.
HidBackend& Backend();

}  // namespace hidport
