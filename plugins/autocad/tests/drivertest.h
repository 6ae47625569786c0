// The application in the fake AutoCAD with the fake driver in a process of its own.
#pragma once
#include <algorithm>
#include <string>
#include <vector>
#include "acadtest.h"
#include "fakedriver.h"

namespace acadtest {

inline std::string Num(long long v) { return std::to_string(v); }
inline std::string Num(HWND h) { return Num((long long)(LONG_PTR)h); }

inline size_t CountLines(const std::vector<std::string>& lines, const std::string& line) {
    return (size_t)std::count(lines.begin(), lines.end(), line);
}

class DriverTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(nullptr, FindWindowW(L"VELARION_3D_CONTROLLER", nullptr)) << "a driver window exists already";
    }
    void TearDown() override {
        HostTest::TearDown();
        driver.Stop();
    }
    void StartDriver() { ASSERT_TRUE(driver.Start()); }
    // The messages the driver received.
    // The messages the fake received, without its RPC calls.
    std::vector<std::string> Inbound() const {
        std::vector<std::string> messages;
        for (const std::string& l : driver.Inbound())
            if (l.compare(0, 4, "rpc ") != 0) messages.push_back(l);
        return messages;
    }
    bool WaitInbound(const std::string& line, size_t count = 1, DWORD ms = 5000) {
        return PumpUntil([&] { return CountLines(Inbound(), line) >= count; }, ms);
    }
    size_t InboundCount(const std::string& line) const { return CountLines(Inbound(), line); }
    std::string Command(const std::string& command) { return driver.Command(command); }

    FakeDriver driver{L"acadkvo17"};
};

}  // namespace acadtest
