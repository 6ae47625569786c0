// The add-in's test build loaded by the fake SolidWorks on this thread (a single-threaded
// apartment), with the recording user-interface seams installed in it, the registry in a
// sandbox and, when a test starts it, the fake driver.
#pragma once
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "fakedriver.h"
#include "fakesw.h"
#include "stahost.h"
#include "swhostlayer.h"
#include "tvtest.h"
#include "uirecorder.h"
#include "vwmprotocol.h"

namespace swtest {

const int kHash = 0x1C3D;

inline std::string Num(long long v) { return std::to_string(v); }
inline std::string Num(HWND h) { return Num((long long)(LONG_PTR)h); }
inline std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The bytes of a text as the sync packets carry it (UTF-16, little-endian), in hex.
inline std::string WideHex(const std::wstring& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (wchar_t c : text) {
        const unsigned v = static_cast<unsigned>(c);
        for (unsigned byte : {v & 0xFFu, v >> 8}) {
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
    }
    return hex;
}

inline DWORD FloatBits(float f) {
    DWORD bits = 0;
    memcpy(&bits, &f, 4);
    return bits;
}

inline std::wstring AddinPath() { return tvt::TestDir() + L"\\swaddin\\vlnsw20u.dll"; }

// The messages of the add-in's string table (vlnsw20u.rc) as the tests expect them.
const wchar_t kNoDriver[] =
    L"Marovin Motion Controller driver (Tarnvik) not found.\nPlease start the driver now.\nYou do not have to shut "
    L"down SolidWorks.";
const wchar_t kHost2006[] =
    L"Error initialising the Marovin Add-in for SolidWorks.\nPlease make sure you are using SolidWorks 2006 SP2 or "
    L"higher.";
const wchar_t kHost2001[] =
    L"Error initialising the Marovin Add-in for SolidWorks.\nPlease make sure you are using SolidWorks 2001 or higher.";

class Host : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(apartment_.Result()));
        ASSERT_EQ(nullptr, FindWindowW(VWM_WINDOW_CLASS, nullptr)) << "a driver window exists already";
        driver.Set(L"hash", kHash);
        driver.Set(L"device_type", 29);
        driver.Set(L"functions", 0);
        driver.Set(L"scale", L"1.0");
    }
    void TearDown() override { Unload(); }

    // A fresh fake host of that revision with the add-in loaded and the seams installed.
    void Load(const std::wstring& revision = L"15.0.0") {
        Unload();
        host = std::make_unique<fakesw::FakeSolidWorks>(revision);
        ASSERT_TRUE(host->Load(AddinPath())) << GetLastError();
        ui = std::make_unique<uirecord::UiRecorder>(&host->Log());
        ASSERT_TRUE(ui->InstallInto(host->Module()));
    }
    // Load and InitUserDLL3: its result.
    int Start(const std::wstring& revision = L"15.0.0") {
        Load(revision);
        return host ? host->Init() : -9999;
    }
    // ExitUserDLL (when started), the seams out, the add-in unloaded, the host gone.
    void Unload() {
        if (!host) return;
        if (host->Module()) host->Exit();
        ui.reset();
        host.reset();
    }
    void StartDriver() { ASSERT_TRUE(driver.Start()); }
    // The driver's query command and the exchange up to the filter answers.
    void Query() {
        ASSERT_EQ("ok", driver.Command("post SyncCommandEvent " + Num((kHash << 16) | 2) + " 0"));
        ASSERT_TRUE(Until([&] { return OutCount("SyncSetEvent hash=" + Num(kHash) + " item=11 l=3 ") > 0 ||
                                       OutCount("SyncSetEvent hash=" + Num(kHash) + " item=11 l=65539 ") > 0; }))
            << DriverLog();
        Pump(200);
    }

    bool Until(const std::function<bool()>& done, DWORD ms = 5000) { return comhost::PumpMessages(ms, done); }
    void Pump(DWORD ms) { comhost::PumpMessages(ms); }

    size_t InCount(const std::string& line) {
        std::vector<std::string> in = driver.Inbound();
        return std::count(in.begin(), in.end(), line);
    }
    size_t InPrefix(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& l : driver.Inbound()) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    size_t OutCount(const std::string& prefix) {
        size_t n = 0;
        for (const std::string& l : driver.Log()) n += l.compare(0, 4 + prefix.size(), "out " + prefix) == 0;
        return n;
    }
    std::string DriverLog() {
        std::string text;
        for (const std::string& l : driver.Log()) text += "  " + l + "\n";
        return text;
    }
    std::string HostLog() {
        std::string text;
        if (host)
            for (const std::string& l : host->Log().Lines()) text += "  " + l + "\n";
        return text;
    }
    std::vector<std::wstring> Messages() {
        std::vector<std::wstring> texts;
        for (const auto& m : ui->MessageBoxes()) texts.push_back(m.text);
        return texts;
    }

    // Text packets sent to the driver holding the text, with its terminator.
    size_t SentText(const std::wstring& text) {
        const std::string hex = WideHex(text) + "0000";
        size_t n = 0;
        for (const std::string& l : driver.Inbound()) n += l.compare(0, 8, "copydata") == 0 && l.find(hex) != std::string::npos;
        return n;
    }

    // The link's window: in a view or on the desktop.
    HWND LinkWindow(HWND parent = nullptr) { return FindWindowExW(parent, nullptr, L"KvoSwLinkWindow", nullptr); }
    // The driver's value of a device-type answer for the link.
    void TellDeviceType(int type) {
        ASSERT_EQ("ok", driver.Command("post CommandEvent " + Num(VWM_CMD_DEVICE_TYPE) + " " + Num(type)));
        Pump(200);
    }

    comhost::Apartment apartment_;
    tvt::RegistrySandbox sandbox_;
    FakeDriver driver{L"vlnsw_host"};
    std::unique_ptr<fakesw::FakeSolidWorks> host;
    std::unique_ptr<uirecord::UiRecorder> ui;
};

}  // namespace swtest
