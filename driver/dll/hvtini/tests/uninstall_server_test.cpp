// Stopping the driver before an uninstall, against the real server in a test installation
// whose folder is the suite's home directory.
#include "hvtini.h"
#include "install.h"

namespace {

// UninstInitialize on a thread of its own, so that a call that never returns fails the
// test instead of hanging it.
class UninstallCall {
public:
    UninstallCall() { thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr); }
    ~UninstallCall() {
        if (!Returned(0)) {
            // A server the call is waiting for is ended, then the call returns.
            if (HWND w = DriverWindow()) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, pid)) {
                    TerminateProcess(h, 1);
                    CloseHandle(h);
                }
            }
            WaitForSingleObject(thread_, 30000);
        }
        CloseHandle(thread_);
    }
    bool Returned(DWORD timeoutMs) { return WaitForSingleObject(thread_, timeoutMs) == WAIT_OBJECT_0; }
    int32_t result = 99;

private:
    static DWORD WINAPI Run(void* self) {
        // The installation package calls the entry by name.
        using Entry = int32_t(WINAPI*)(HWND, HANDLE, LONG);
        auto entry = reinterpret_cast<Entry>(GetProcAddress(GetModuleHandleW(L"hvtini.dll"), "UninstInitialize"));
        static_cast<UninstallCall*>(self)->result = entry ? entry(nullptr, nullptr, 0) : -99;
        return 0;
    }
    HANDLE thread_;
};

class Uninstall : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ASSERT_EQ(0u, OvInitSetHomeDir(in_.Dir().c_str()));
        ASSERT_EQ(0u, OvInitSetVersion(L"5.9.2"));
    }
    Install in_{L"uninst_srv"};
};

TEST_F(Uninstall, EndsTheRunningDriverAndReturns) {
    tvt::Process server;
    ASSERT_TRUE(in_.Start(server, L"-quiet"));
    UninstallCall call;
    ASSERT_TRUE(call.Returned(30000));
    EXPECT_EQ(0, call.result);
    DWORD code = 99;
    ASSERT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(nullptr, DriverWindow());
}

TEST_F(Uninstall, WithNoDriverRunningReturnsAtOnceAndStartsNone) {
    UninstallCall call;
    ASSERT_TRUE(call.Returned(20000)) << "the started server did not end";
    EXPECT_EQ(0, call.result);
    EXPECT_EQ(nullptr, DriverWindow());
    EXPECT_FALSE(in_.HasLog());   // the started program forwarded nothing and logged nothing
}

}  // namespace
