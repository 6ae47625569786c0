// An opened USB layer over simulated devices, with what each device received.
#pragma once
#include <windows.h>
#include <dbt.h>
#include <string>
#include <vector>
#include "hidlayer.h"
#include "layer_fixture.h"

namespace hidtest {

using Bytes = std::vector<uint8_t>;
using Reports = std::vector<Bytes>;

inline Reports Features(int id) {
    Reports all;
    for (int i = 0; i < SimDevFeatureCount(id); ++i) {
        uint8_t buffer[64];
        int n = SimDevFeatureReport(id, i, buffer, sizeof(buffer));
        // A failed read (negative n) still adds an empty entry, so index i here stays report i of
        // the device.
        all.emplace_back(buffer, buffer + (n < 0 ? 0 : n));
    }
    return all;
}

inline Reports Outputs(int id) {
    Reports all;
    for (int i = 0; i < SimDevOutputCount(id); ++i) {
        uint8_t buffer[64];
        int n = SimDevOutputReport(id, i, buffer, sizeof(buffer));
        all.emplace_back(buffer, buffer + (n < 0 ? 0 : n));
    }
    return all;
}

// Keeps what arrived since an earlier count: with 6 reports and from 4, the last two. A from at or
// past the end gives an empty list instead of an iterator out of range.
inline Reports After(const Reports& all, size_t from) {
    return from >= all.size() ? Reports() : Reports(all.begin() + from, all.end());
}

// Feature reports are sent by a writer thread: waits until the device received count
// of them (and a little longer, so that one too many would show).
inline Reports FeaturesWhen(int id, size_t count, DWORD timeoutMs = 3000) {
    // Running out of time is no error here: the caller gets whatever arrived and its own
    // comparison fails. A count out of reach, such as 100 with 300 ms, therefore just collects
    // everything sent in that time.
    DWORD start = GetTickCount();
    while ((size_t)SimDevFeatureCount(id) < count && GetTickCount() - start < timeoutMs) Sleep(5);
    Sleep(50);
    return Features(id);
}

inline std::wstring DevicePath(int id) {
    wchar_t path[260] = {};
    SimDevPath(id, path, 260);
    return path;
}

// Sends the notification window a device-interface broadcast, as Windows does.
inline LRESULT Broadcast(WPARAM event, const std::wstring& path) {
    // The structure already holds one character of dbcc_name, which leaves room for the terminator
    // copied below.
    std::vector<uint8_t> buffer(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t), 0);
    auto* item = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(buffer.data());
    item->dbcc_size = (DWORD)buffer.size();
    item->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    memcpy(item->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    // SendMessageW returns only once the window procedure has handled the message, so a test can
    // check the outcome straight away.
    return SendMessageW(hidport::NotificationWindow(), WM_DEVICECHANGE, event, (LPARAM)item);
}

inline LRESULT Power(WPARAM event) { return SendMessageW(hidport::NotificationWindow(), WM_POWERBROADCAST, event, 0); }

class DeviceTest : public testing::Test {
protected:
    void SetUp() override {
        SimDevClear();
        ClearLog();
        OvDriverVersion v = Version();
        const wchar_t* cmd = L"";
        ASSERT_EQ(OvDevInit(Table(), &v, &cmd), 0u);
        hidport::SetQueueCapacity(1024);
        hidport::SetCloseLedPause(0);
        debugLog_ = tvt::ScratchDir(L"hidcmd") + L"\\debug.log";
        ASSERT_TRUE(tvt::RegWriteString(HKEY_LOCAL_MACHINE, L"software\\Marovin\\Tarnvik", L"HidDebugLog", debugLog_));
    }
    // Also runs after a failed ASSERT. The hook, interval, pause and action are set through free
    // functions, not fixture members, so a test's values would carry over to the next one if not
    // put back here.
    void TearDown() override {
        OvDevClose();
        OvDevTerm();
        SimDevClear();
        hidport::SetDeviceChangeHook(nullptr);
        hidport::SetLedRefreshInterval(5000);
        hidport::SetCloseLedPause(500);
        hidport::SetForbiddenDeviceAction(nullptr);
    }

    // Plugs one device and opens the layer on it.
    int OpenOn(uint16_t vid, uint16_t pid, uint16_t version) {
        int id = Plug(vid, pid, version);
        // EXPECT, since ASSERT cannot be used in a function that returns a value; the id comes
        // back even if the open fails.
        EXPECT_EQ(OvDevOpen(&info_), 0u);
        return id;
    }

    // Parses before waiting, so an event already queued is returned at once. The check of spent
    // against timeoutMs comes before the subtraction, which would otherwise wrap to a huge
    // unsigned wait.
    bool Next(ZiHvtEvent* e, DWORD timeoutMs = 5000) {
        DWORD start = GetTickCount();
        for (;;) {
            if (OvDevParse(e) == HVT_EVENT) return true;
            DWORD spent = GetTickCount() - start;
            if (spent >= timeoutMs) return false;
            WaitForSingleObject(info_.waitHandle, timeoutMs - spent);
        }
    }
    // Moves the cap of a separate-report device and waits for the motion event.
    bool MotionFrom(int id, int tx) {
        simdev::Report t = simdev::Translation(tx, 0, 0), r = simdev::Rotation(0, 0, 0);
        SimDevQueueInput(id, t.data(), (uint32_t)t.size());
        SimDevQueueInput(id, r.data(), (uint32_t)r.size());
        ZiHvtEvent e;
        // Drops other events on the way. Each call of Next has its own 5 seconds, and an earlier
        // motion with the same tx would match too, so pass a distinct value.
        while (Next(&e))
            if (e.type == ZI_EVENT_MOTION && e.u.motion.tx == tx) return true;
        return false;
    }
    std::string DebugLogText() { return tvt::ReadFileBytes(debugLog_); }

    tvt::RegistrySandbox sandbox_;
    OvDeviceInfo info_ = UsbInfo();
    std::wstring debugLog_;
};

}  // namespace hidtest
