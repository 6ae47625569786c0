// The notification window: unplugging and plugging in again, a second device of the same
// model, a device of another model, suspend and resume, cancelled removals, and swapping
// devices in a loop while events flow and the LED timer runs.
#include <atomic>
#include <mutex>
#include <utility>
#include "device_fixture.h"

using namespace hidtest;

namespace {

// Tests send device-change and power messages to the layer's notification window and compare three
// results: the simulator's open handle counts, the number of stored interfaces, and the pairs of
// slot and change code that the hook appends to g_changes. A simulated device is plugged or
// unplugged first and the matching broadcast follows, because the layer acts on the message. The
// list is shared between the hook and the test, so both reach it under g_changesLock.
std::mutex g_changesLock;
std::vector<std::pair<int, int>> g_changes;
// The lock lets the hook append while a test copies or clears the list, whichever thread the hook
// runs on.
void RecordChange(int slot, int what) {
    std::lock_guard<std::mutex> lock(g_changesLock);
    g_changes.emplace_back(slot, what);
}
// Returns a copy made under the lock, so a comparison never walks a vector that the hook is
// growing.
std::vector<std::pair<int, int>> Changes() {
    std::lock_guard<std::mutex> lock(g_changesLock);
    return g_changes;
}

class HotplugTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(g_changesLock);
            g_changes.clear();
        }
        // Installed only after the list is emptied, so pairs left by an earlier test do not count
        // in this one.
        hidport::SetDeviceChangeHook(RecordChange);
    }
};

using Changes_t = std::vector<std::pair<int, int>>;

TEST_F(HotplugTest, TheWindowExistsWhileTheLayerIsOpen) {
    OpenOn(0x046D, 0xC621, 0x0200);
    HWND w = hidport::NotificationWindow();
    ASSERT_NE(w, nullptr);
    wchar_t cls[64] = {}, title[64] = {};
    GetClassNameW(w, cls, 64);
    GetWindowTextW(w, title, 64);
    EXPECT_STREQ(cls, L"OBHID Message Window");
    EXPECT_STREQ(title, L"DevNotify");
    EXPECT_FALSE(IsWindowVisible(w));
    OvDevClose();
    // The handle saved before the close is checked here: the window must really be destroyed, not
    // just forgotten by the layer.
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(hidport::NotificationWindow(), nullptr);
}

TEST_F(HotplugTest, UnpluggedAndPluggedIntoTheSamePort) {
    int id = OpenOn(0x046D, 0xC621, 0x0200);
    // Opening this model sends three feature reports. They are awaited here so that the check
    // after the replug can skip exactly three of the six.
    FeaturesWhen(id, 3);
    ASSERT_TRUE(MotionFrom(id, 11));
    ASSERT_EQ(SimDevUnplug(id), 0);
    EXPECT_EQ(Broadcast(DBT_DEVICEREMOVECOMPLETE, DevicePath(id)), TRUE);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
    // The handle is closed but the record keeps its slot, which is how the returning device can be
    // restarted in place.
    EXPECT_EQ(hidport::StoredInterfaces(), 1);
    ASSERT_EQ(SimDevReplug(id), 0);
    ClearLog();
    EXPECT_EQ(Broadcast(DBT_DEVICEARRIVAL, DevicePath(id)), TRUE);
    EXPECT_EQ(SimDevOpenHandles(id), 1);
    // Restarted in place and set up again, with its beeps.
    EXPECT_EQ(After(FeaturesWhen(id, 6), 3), (Reports{{6, 3}, {5, 11}, {5, 11}}));
    // The log was cleared after the removal and is compared as a whole, so one extra line during
    // the restart would fail the test.
    EXPECT_EQ(Logged(), L"OvDev: Beeping the device\n");
    // Slot 0 reports code 2 for the removal and then code 1 for the arrival.
    EXPECT_EQ(Changes(), (Changes_t{{0, 2}, {0, 1}}));
    EXPECT_TRUE(MotionFrom(id, 22));
}

TEST_F(HotplugTest, LowerCasePathsAreMatched) {
    int id = OpenOn(0x046D, 0xC621, 0x0200);
    std::wstring path = DevicePath(id);
    // The broadcast spells the path differently from the simulator. With a case-sensitive
    // comparison no record would match and the handle count would stay at 1.
    for (wchar_t& c : path) c = (wchar_t)towlower(c);
    ASSERT_EQ(SimDevUnplug(id), 0);
    Broadcast(DBT_DEVICEREMOVECOMPLETE, path);
    EXPECT_EQ(SimDevOpenHandles(id), 0);
}

// The first device is never unplugged. The arrival alone makes the layer let go of it and put the
// second one in its slot, so one interface stays stored.
TEST_F(HotplugTest, SecondDeviceOfTheSameModelTakesOver) {
    int first = OpenOn(0x046D, 0xC621, 0x0200);
    FeaturesWhen(first, 3);
    int second = Plug(0x046D, 0xC621, 0x0200);
    EXPECT_EQ(Broadcast(DBT_DEVICEARRIVAL, DevicePath(second)), TRUE);
    EXPECT_EQ(hidport::StoredInterfaces(), 1);
    EXPECT_EQ(SimDevOpenHandles(first), 0);
    EXPECT_EQ(SimDevOpenHandles(second), 1);
    EXPECT_EQ(FeaturesWhen(second, 100, 200), Reports());  // silently: no set-up, no beep
    // There is no code 2 before the arrival, since no removal was broadcast for the first device.
    EXPECT_EQ(Changes(), (Changes_t{{0, 1}}));
    EXPECT_TRUE(MotionFrom(second, 33));
    // Commands go to the new device.
    EXPECT_EQ(OvDevRezero(), 0u);
    // The second device had received no feature report until now, so the rezero command is the
    // first in its list.
    EXPECT_EQ(FeaturesWhen(second, 1), (Reports{{7, 0}}));
}

LRESULT CALLBACK ServerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // WM_QUIT normally ends a message loop and is not dispatched to a window procedure, so this
    // mark shows that the message was sent to the window itself. A window property lets the test
    // read it back without a shared variable.
    if (m == WM_QUIT) SetPropW(w, L"quit", (HANDLE)1);
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(HotplugTest, AnotherModelAsksTheServerToQuit) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ServerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Hovanta Driver Class";
    RegisterClassW(&wc);
    // The window has to exist before the arrival is broadcast, as it stands in for the server that
    // is asked to quit.
    HWND server = CreateWindowW(L"Hovanta Driver Class", L"Hovanta Driver Window", 0, 0, 0, 0, 0, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(server, nullptr);
    int first = OpenOn(0x046D, 0xC621, 0x0200);
    int other = Plug(0x046D, 0xC603, 0x0226);
    Broadcast(DBT_DEVICEARRIVAL, DevicePath(other));
    EXPECT_EQ(GetPropW(server, L"quit"), (HANDLE)1);
    EXPECT_EQ(DebugLogText(),
              "The Tarnvik driver currently does not allow hot swapping to a different Kvo device.  You must now "
              "restart the driver.\r\n");
    // The refused model is neither stored nor opened, and the first device stays in service.
    EXPECT_EQ(hidport::StoredInterfaces(), 1);
    EXPECT_EQ(SimDevOpenHandles(other), 0);
    EXPECT_EQ(SimDevOpenHandles(first), 1);
    EXPECT_EQ(Changes(), Changes_t());
    // The property is removed while the window still exists, and the class can be unregistered
    // only once its last window is gone.
    RemovePropW(server, L"quit");
    DestroyWindow(server);
    UnregisterClassW(L"Hovanta Driver Class", wc.hInstance);
}

TEST_F(HotplugTest, SuspendAndResume) {
    int id = OpenOn(0x046D, 0xC603, 0x0226);
    FeaturesWhen(id, 2);
    EXPECT_EQ(Power(PBT_APMQUERYSUSPEND), TRUE);
    EXPECT_EQ(Power(PBT_APMSUSPEND), TRUE);
    // The list holds every output report since the open. Resuming writes {4, 0x03} once more,
    // which is why the later check skips two.
    EXPECT_EQ(Outputs(id), (Reports{{4, 0x03}, {4, 0x00}}));
    EXPECT_EQ(SimDevOpenHandles(id), 0);
    EXPECT_EQ(Power(PBT_APMRESUMESUSPEND), TRUE);
    EXPECT_EQ(SimDevOpenHandles(id), 1);
    EXPECT_EQ(After(Outputs(id), 2), (Reports{{4, 0x03}}));
    EXPECT_EQ(After(FeaturesWhen(id, 4), 2), (Reports{{5, 11}, {5, 11}}));
}

TEST_F(HotplugTest, CancelledRemovalRestartsTheDevice) {
    for (WPARAM query : {(WPARAM)DBT_DEVICEQUERYREMOVE, (WPARAM)DBT_QUERYCHANGECONFIG}) {
        // Each query has its own cancel message, and neither carries a device path: lParam is 0,
        // so the layer has to act without one.
        WPARAM cancel = query == DBT_DEVICEQUERYREMOVE ? DBT_DEVICEQUERYREMOVEFAILED : DBT_CONFIGCHANGECANCELED;
        int id = OpenOn(0x046D, 0xC621, 0x0200);
        {
            // SetUp clears the list once per test, but each round compares the whole list, so the
            // second round needs it empty again.
            std::lock_guard<std::mutex> lock(g_changesLock);
            g_changes.clear();
        }
        FeaturesWhen(id, 3);
        EXPECT_EQ(SendMessageW(hidport::NotificationWindow(), WM_DEVICECHANGE, query, 0), TRUE);
        EXPECT_EQ(SimDevOpenHandles(id), 0);
        EXPECT_EQ(SendMessageW(hidport::NotificationWindow(), WM_DEVICECHANGE, cancel, 0), TRUE);
        EXPECT_EQ(SimDevOpenHandles(id), 1);
        EXPECT_EQ(After(FeaturesWhen(id, 6), 3), (Reports{{6, 3}, {5, 11}, {5, 11}}));
        EXPECT_EQ(Changes(), (Changes_t{{0, 2}, {0, 1}}));
        EXPECT_TRUE(MotionFrom(id, 44));
        // Closing and clearing here lets the next round open its own device with no other one
        // attached.
        OvDevClose();
        SimDevClear();
    }
}

TEST_F(HotplugTest, BroadcastsThatConcernNoRecord) {
    int id = OpenOn(0x046D, 0xC621, 0x0200);
    EXPECT_EQ(Broadcast(DBT_DEVICEREMOVECOMPLETE, L"\\\\?\\HID#VID_1234&PID_0001#NONE"), TRUE);
    EXPECT_EQ(Broadcast(DBT_DEVICEARRIVAL, L"\\\\?\\HID#VID_1234&PID_0001#NONE"), TRUE);
    // The path belongs to the served device, so only the unknown event code keeps the layer from
    // acting.
    EXPECT_EQ(Broadcast(0x7FFF, DevicePath(id)), TRUE);
    // A broadcast of another device type is not read as an interface.
    DEV_BROADCAST_HDR port = {sizeof(port), DBT_DEVTYP_PORT, 0};
    // The message carries a bare header with no path behind it, so reading a path from it would
    // run past the end of the structure.
    EXPECT_EQ(SendMessageW(hidport::NotificationWindow(), WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, (LPARAM)&port), TRUE);
    EXPECT_EQ(SimDevOpenHandles(id), 1);
    EXPECT_EQ(Changes(), Changes_t());
    EXPECT_TRUE(MotionFrom(id, 55));
}

// Borrowed pointers: both atomics must outlive the thread that reads them.
struct Mover {
    std::atomic<int>* served;
    std::atomic<bool>* stop;
};

// Moves the cap of whichever device is served, until stopped.
DWORD WINAPI MoveCap(void* p) {
    Mover* args = static_cast<Mover*>(p);
    int v = 1;
    while (!*args->stop) {
        // The value runs from 1 to 300 and never reaches 0: v = 299 gives 300 and v = 300 gives 1.
        // Each translation therefore differs from the cap at rest.
        simdev::Report t = simdev::Translation(v++ % 300 + 1, 0, 0), r = simdev::Rotation(0, 0, 0);
        // Read once per pass, so both reports of a pair go to the same device even if the test
        // swaps devices in between.
        int id = args->served->load();
        SimDevQueueInput(id, t.data(), (uint32_t)t.size());
        SimDevQueueInput(id, r.data(), (uint32_t)r.size());
        Sleep(1);
    }
    return 0;
}

// Devices of one model are swapped again and again while a thread moves the cap of
// whichever is served and the LED timer writes to slot 0: events keep flowing and no
// thread touches a deleted record.
TEST_F(HotplugTest, SwappingInALoopWhileEventsFlow) {
    // Interval and LED setting are made before the open, and the check after it confirms that the
    // timer is running during the swaps.
    hidport::SetLedRefreshInterval(2);
    ASSERT_EQ(OvInitSetDisableLEDs(0), 0u);
    std::atomic<int> served{OpenOn(0x046D, 0xC623, 0x0326)};
    ASSERT_TRUE(hidport::LedRefreshRunning());
    std::atomic<bool> stop{false};
    Mover args{&served, &stop};
    HANDLE mover = CreateThread(nullptr, 0, MoveCap, &args, 0, nullptr);
    ASSERT_NE(mover, nullptr);
    for (int round = 0; round < 30; ++round) {
        int old = served.load();
        int next = Plug(0x046D, 0xC623, 0x0326);
        // Even rounds leave the old device plugged in, so the arrival itself has to replace it.
        // Odd rounds remove it first.
        if (round % 2) {
            // Unplugged first, then a new one arrives.
            SimDevUnplug(old);
            Broadcast(DBT_DEVICEREMOVECOMPLETE, DevicePath(old));
        }
        Broadcast(DBT_DEVICEARRIVAL, DevicePath(next));
        served = next;
        ASSERT_EQ(SimDevOpenHandles(old), 0) << round;
        ASSERT_EQ(SimDevOpenHandles(next), 1) << round;
        ASSERT_EQ(hidport::StoredInterfaces(), 1) << round;
        ASSERT_TRUE(hidport::LedRefreshRunning());
        ZiHvtEvent e;
        bool motion = false;
        for (int i = 0; i < 200 && !motion; ++i) motion = Next(&e, 2000) && e.type == ZI_EVENT_MOTION;
        ASSERT_TRUE(motion) << round;
        // In even rounds this takes away the replaced device. In odd rounds it is already
        // unplugged, and the result is ignored.
        SimDevUnplug(old);
    }
    stop = true;
    // The thread uses the local variables stop, served and args, so it must have ended before they
    // go out of scope.
    WaitForSingleObject(mover, INFINITE);
    CloseHandle(mover);
    EXPECT_EQ(OvDevClose(), 0u);
    EXPECT_FALSE(hidport::LedRefreshRunning());
}

}  // namespace
