// A test against the fake driver in a process of its own: this thread is the host's
// user-interface thread, the test's window is the host's window. The driver announces
// two functions, -5 "Fit" and -9 "Panel", and a device of type 29 unless a test changes
// its script before starting it.
#pragma once
#include <algorithm>
#include <string>
#include <vector>
#include "driverlog.h"
#include "fakedriver.h"
#include "fwtest.h"
#include "hostwindow.h"

class DriverFixture : public ::testing::Test {
protected:
    explicit DriverFixture(const wchar_t* name) : driver(name) {}

    void SetUp() override
    {
        ASSERT_EQ(NULL, ::FindWindowW(L"VELARION_3D_CONTROLLER", NULL)) << "a driver window exists already";
        // The framework speaks window messages only: the fake serves no RPC endpoint, so
        // no other program's RPC call can land in its log.
        driver.Set(L"rpc", 0);
        driver.Set(L"functions", 2);
        driver.Set(L"function.1", L"-5,Fit");
        driver.Set(L"function.2", L"-9,Panel");
    }

    void StartDriver() { ASSERT_TRUE(driver.Start()); }

    bool WaitInbound(const std::string& line, DWORD timeoutMs = 5000)
    {
        return fwtest::PumpUntil([&] { return tvt::HasLine(driver.Inbound(), line); }, timeoutMs);
    }
    // The messages the driver received after the first `from`.
    std::vector<std::string> InboundFrom(size_t from)
    {
        std::vector<std::string> in = driver.Inbound();
        return std::vector<std::string>(in.begin() + std::min(from, in.size()), in.end());
    }
    size_t Inbound(const std::string& line)
    {
        size_t n = 0;
        for (const std::string& l : driver.Inbound())
            n += l == line;
        return n;
    }

    HostWindow host;
    FakeDriver driver;
};
