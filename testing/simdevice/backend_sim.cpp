/*
 * Adapts the C calls of simdevice.h to the HidBackend and HidDevice interfaces. A path from
 * ListInterfaces goes into Open, which wraps the simulator's handle in a SimDevice; that object
 * passes reads, feature reports and output reports on by handle and closes the handle when
 * destroyed. No device state is kept here, so two objects opened on one path share the simulated
 * device's input queue.
 */
#include "backend_sim.h"
#include "simdevice.h"
#include "simreports.h"

namespace hidport {
namespace {

class SimDevice : public HidDevice {
public:
    explicit SimDevice(int handle) : handle_(handle) {}
    ~SimDevice() override { SimDevClose(handle_); }

    bool GetCaps(HidCaps* caps) override {
        SimDeviceSpec spec;
        if (!SimDevGetSpec(handle_, &spec)) return false;
        caps->vendorId = spec.vendorId;
        caps->productId = spec.productId;
        caps->version = spec.version;
        caps->usagePage = spec.usagePage;
        caps->usage = spec.usage;
        caps->inputReportLength = spec.inputReportLength;
        // The simulator's spec has no field for these two lengths or the button count, so they are
        // the same for every device.
        caps->outputReportLength = 2;
        caps->featureReportLength = 7;
        caps->buttonCount = 0;
        return true;
    }

    ReadStatus Read(uint8_t* buffer, uint32_t length, uint32_t* got, HANDLE stopEvent, DWORD* error) override {
        *error = 0;
        switch (SimDevRead(handle_, buffer, length, got, stopEvent)) {
        case SIMDEV_READ_OK: return ReadStatus::Ok;
        case SIMDEV_READ_STOPPED: return ReadStatus::Stopped;
        case SIMDEV_READ_GONE: *error = ERROR_DEVICE_NOT_CONNECTED; return ReadStatus::Disconnected;
        default: *error = ERROR_GEN_FAILURE; return ReadStatus::Failed;
        }
    }

    bool SetFeature(const uint8_t* report, uint32_t length, DWORD* error) override {
        // Can block for as long as the device is stalled; false also covers a device removed
        // during that wait.
        if (SimDevSetFeature(handle_, report, length)) return true;
        *error = ERROR_DEVICE_NOT_CONNECTED;
        return false;
    }

    bool WriteOutput(const uint8_t* report, uint32_t length, DWORD timeoutMs, DWORD* error) override {
        if (SimDevWriteOutput(handle_, report, length)) return true;
        *error = ERROR_DEVICE_NOT_CONNECTED;
        return false;
    }

    bool SetOutputUsages(uint8_t* report, uint32_t length, uint16_t usagePage, const uint16_t* usages,
                         uint32_t count, uint16_t valueUsage, bool setValue, uint32_t value) override {
        for (uint32_t i = 0; i < count; ++i)
            if (!simdev::SetOutputUsage(report, length, usagePage, usages[i], 1)) return false;
        // Reached only when each usage was accepted. The value usage is touched only if setValue
        // is true.
        return !setValue || simdev::SetOutputUsage(report, length, usagePage, valueUsage, value);
    }

private:
    int handle_;
};

class Simulated : public HidBackend {
public:
    bool ListInterfaces(std::vector<std::wstring>* paths) override {
        int ids[64];
        int n = SimDevList(ids, 64);
        // SimDevList answers the number of plugged devices, not of ids written: with 70 plugged, n
        // is 70 but ids holds 64, hence the second bound.
        for (int i = 0; i < n && i < 64; ++i) {
            wchar_t path[260];
            // A device cleared since the listing has no path any more and is left out.
            if (SimDevPath(ids[i], path, 260)) paths->push_back(path);
        }
        return true;
    }

    std::unique_ptr<HidDevice> Open(const std::wstring& path) override {
        int handle = SimDevOpen(path.c_str());
        if (!handle) return nullptr;
        return std::unique_ptr<HidDevice>(new SimDevice(handle));
    }
};

}  // namespace

HidBackend& SimulatedBackend() {
    static Simulated backend;
    return backend;
}

}  // namespace hidport
