// A test of the device with a recording controller against the fake driver: the device
// (start-up timers shortened), its controller, and waits on what either side received.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "driverfixture.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "testcontroller.h"

class TestDevice : public CKvoDevice {
public:
    explicit TestDevice(DWORD startMs = 150, DWORD requestMs = 400)
    {
        m_dwStartDelay = startMs;
        m_dwRequestDelay = requestMs;
    }
};

class DeviceFixture : public DriverFixture {
protected:
    explicit DeviceFixture(const wchar_t* name) : DriverFixture(name) {}
    void TearDown() override
    {
        device.reset();
        CKvoDeviceInterface::Close();
    }

    // Starts the driver and connects a device with the controller.
    void ConnectDevice(DWORD startMs = 150, DWORD requestMs = 400)
    {
        ASSERT_NO_FATAL_FAILURE(StartDriver());
        device.reset(new TestDevice(startMs, requestMs));
        ASSERT_TRUE(device->SetController(&controller));
        ASSERT_TRUE(device->Connect(::GetModuleHandleW(NULL), host.hwnd, NULL));
        client = device->GetClientWindow();
    }
    bool WaitCall(const std::string& call, size_t count = 1, DWORD timeoutMs = 5000)
    {
        return fwtest::PumpUntil([&] { return controller.Count(call) >= count; }, timeoutMs);
    }
    // Waits until the driver has received `count` more messages than `from`, and a little
    // longer for any that should not come.
    std::vector<std::string> Received(size_t from, size_t count)
    {
        fwtest::PumpUntil([&] { return driver.Inbound().size() >= from + count; }, 5000);
        fwtest::PumpFor(200);
        return InboundFrom(from);
    }
    std::string Dump()
    {
        std::string s = "controller:";
        for (const std::string& c : controller.calls)
            s += "\n  " + c;
        s += "\ndriver:";
        for (const std::string& l : driver.Log())
            s += "\n  " + l;
        return s;
    }

    RecordingController controller;
    std::unique_ptr<TestDevice> device;
    HWND client = NULL;
};
