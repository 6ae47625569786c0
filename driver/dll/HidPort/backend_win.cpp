/*
 * Implements the HidBackend and HidDevice interfaces with Windows calls. ListInterfaces yields
 * device paths, Open turns one into an object that owns the device handle, and reports then pass
 * through that object. Reads share one event kept for the object's lifetime, so only one Read may
 * run at a time; each write creates its own event and can run beside a read. A pending request is
 * waited out before its OVERLAPPED, a local variable, goes out of scope.
 */
#include "backend_win.h"
#include <setupapi.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

namespace hidport {
namespace {

class WindowsDevice : public HidDevice {
public:
    // Takes ownership of the handle. If the event cannot be created, nothing is reported here;
    // each Read then fails with ERROR_NOT_ENOUGH_MEMORY.
    explicit WindowsDevice(HANDLE handle) : handle_(handle) {
        readEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    // No Read or WriteOutput may still be running on another thread, since they use the handle
    // closed here.
    ~WindowsDevice() override {
        CancelIo(handle_);
        CloseHandle(handle_);
        if (readEvent_) CloseHandle(readEvent_);
    }

    // Fills caps only when the attributes, the preparsed data and the capabilities were all
    // obtained; on false the caller's struct is unchanged.
    bool GetCaps(HidCaps* caps) override {
        HIDD_ATTRIBUTES attributes = {};
        attributes.Size = sizeof(attributes);
        if (!HidD_GetAttributes(handle_, &attributes)) return false;
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(handle_, &preparsed)) return false;
        HIDP_CAPS hidCaps = {};
        bool ok = HidP_GetCaps(preparsed, &hidCaps) == HIDP_STATUS_SUCCESS;
        if (ok) {
            caps->vendorId = attributes.VendorID;
            caps->productId = attributes.ProductID;
            caps->version = attributes.VersionNumber;
            caps->usagePage = hidCaps.UsagePage;
            caps->usage = hidCaps.Usage;
            caps->inputReportLength = hidCaps.InputReportByteLength;
            caps->outputReportLength = hidCaps.OutputReportByteLength;
            caps->featureReportLength = hidCaps.FeatureReportByteLength;
            caps->buttonCount = 0;
            if (hidCaps.NumberInputButtonCaps > 0) {
                HIDP_BUTTON_CAPS button = {};
                // Only one button capability is asked for, and its highest usage serves as the
                // count: a range of 1 to 31 gives 31. If the query fails the count stays 0 and the
                // call still succeeds.
                USHORT count = 1;
                if (HidP_GetButtonCaps(HidP_Input, &button, &count, preparsed) == HIDP_STATUS_SUCCESS && count > 0)
                    caps->buttonCount = button.IsRange ? button.Range.UsageMax : button.NotRange.Usage;
            }
        }
        HidD_FreePreparsedData(preparsed);
        return ok;
    }

    ReadStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got, HANDLE stopEvent, DWORD* error) override {
        *got = 0;
        *error = 0;
        if (!readEvent_) return Fail(ERROR_NOT_ENOUGH_MEMORY, error);
        // The event is manual-reset and stays signaled after a completed read, so it is cleared
        // before reuse.
        ResetEvent(readEvent_);
        OVERLAPPED ov = {};
        ov.hEvent = readEvent_;
        DWORD done = 0;
        if (ReadFile(handle_, buffer, length, &done, &ov)) {
            *got = done;
            return ReadStatus::Ok;
        }
        DWORD e = GetLastError();
        if (e != ERROR_IO_PENDING) return Fail(e, error);
        // The read event comes first because the lowest signaled index wins: a report that is
        // already complete is delivered even when a stop is requested too.
        HANDLE waits[2] = {readEvent_, stopEvent};
        DWORD w = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (w != WAIT_OBJECT_0) {
            // Stopping: nothing may stay pending on the buffer.
            CancelIo(handle_);
            // TRUE waits until the request has really ended. A report that completes in this
            // moment is dropped.
            GetOverlappedResult(handle_, &ov, &done, TRUE);
            return ReadStatus::Stopped;
        }
        if (!GetOverlappedResult(handle_, &ov, &done, FALSE)) return Fail(GetLastError(), error);
        *got = done;
        return ReadStatus::Ok;
    }

    bool SetFeature(const uint8_t* report, uint32_t length, DWORD* error) override {
        if (HidD_SetFeature(handle_, const_cast<uint8_t*>(report), length)) return true;
        *error = GetLastError();
        return false;
    }

    // Blocks until the write ends or is cancelled after timeoutMs. The error is set only on
    // failure.
    bool WriteOutput(const uint8_t* report, uint32_t length, DWORD timeoutMs, DWORD* error) override {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!event) {
            *error = GetLastError();
            return false;
        }
        OVERLAPPED ov = {};
        ov.hEvent = event;
        DWORD done = 0;
        bool ok = WriteFile(handle_, report, length, &done, &ov) != FALSE;
        if (!ok) {
            DWORD e = GetLastError();
            if (e == ERROR_IO_PENDING) {
                // CancelIo affects only requests of the calling thread, so a Read pending on
                // another thread goes on. The result is fetched either way: a write that finished
                // just before the cancel still counts as done.
                if (WaitForSingleObject(event, timeoutMs) != WAIT_OBJECT_0) CancelIo(handle_);
                ok = GetOverlappedResult(handle_, &ov, &done, TRUE) != FALSE;
                if (!ok) *error = GetLastError();
            } else {
                *error = e;
            }
        }
        CloseHandle(event);
        return ok;
    }

    // Changes only the report in memory; sending it is left to WriteOutput. With no usages and no
    // value to set, the report stays as it is and the result is true.
    bool SetOutputUsages(uint8_t* report, uint32_t length, uint16_t usagePage, const uint16_t* usages,
                         uint32_t count, uint16_t valueUsage, bool setValue, uint32_t value) override {
        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(handle_, &preparsed)) return false;
        bool ok = true;
        if (count > 0) {
            USAGE list[16];
            // The list holds 16 usages; of 20 given, the first 16 are set.
            ULONG n = count < 16 ? count : 16;
            for (ULONG i = 0; i < n; ++i) list[i] = usages[i];
            ok = HidP_SetUsages(HidP_Output, usagePage, 0, list, &n, preparsed, reinterpret_cast<PCHAR>(report),
                                length) == HIDP_STATUS_SUCCESS;
        }
        if (ok && setValue)
            ok = HidP_SetUsageValue(HidP_Output, usagePage, 0, valueUsage, value, preparsed,
                                    reinterpret_cast<PCHAR>(report), length) == HIDP_STATUS_SUCCESS;
        HidD_FreePreparsedData(preparsed);
        return ok;
    }

private:
    // Passes the code on and tells an unplugged device apart from other failures.
    static ReadStatus Fail(DWORD e, DWORD* error) {
        *error = e;
        return e == ERROR_DEVICE_NOT_CONNECTED ? ReadStatus::Disconnected : ReadStatus::Failed;
    }

    HANDLE handle_;
    HANDLE readEvent_ = nullptr;
};

class Windows : public HidBackend {
public:
    // Appends to paths without clearing it; on false, the paths found before the failure remain in
    // it.
    bool ListInterfaces(std::vector<std::wstring>* paths) override {
        GUID hidGuid;
        HidD_GetHidGuid(&hidGuid);
        HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE) return false;
        bool ok = true;
        for (DWORD index = 0;; ++index) {
            SP_DEVICE_INTERFACE_DATA data = {};
            data.cbSize = sizeof(data);
            if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
                // Running out of items is the normal end of the loop; any other error makes the
                // listing fail.
                ok = GetLastError() == ERROR_NO_MORE_ITEMS;
                break;
            }
            DWORD size = 0;
            // This call has no buffer and is expected to fail; it only supplies the size needed.
            SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
            if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
                ok = false;
                break;
            }
            std::vector<uint8_t> buffer(size);
            auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
            // The API wants the size of the fixed structure here, not that of the whole buffer.
            detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) {
                ok = false;
                break;
            }
            paths->push_back(detail->DevicePath);
        }
        SetupDiDestroyDeviceInfoList(set);
        return ok;
    }

    // Sharing lets other programs keep the device open as well. The overlapped flag is required by
    // the waits in Read and WriteOutput. Returns null when the device cannot be opened.
    std::unique_ptr<HidDevice> Open(const std::wstring& path) override {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
        if (h == INVALID_HANDLE_VALUE) return nullptr;
        return std::unique_ptr<HidDevice>(new WindowsDevice(h));
    }
};

}  // namespace

HidBackend& WindowsBackend() {
    // Created on the first call; every caller gets the same object.
    static Windows backend;
    return backend;
}

}  // namespace hidport
