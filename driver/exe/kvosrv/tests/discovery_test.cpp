// Which ports and device layers the server tries before its device scan, in which order,
// what it asks the user, and what it stores. Runs while a serial port of the prefix
// (TV_SERIALSIM_COM) can be opened, so the port search has a serial port to try. Two
// fake device layers: HidPort.dll (USB models) and SerFake.dll (serial models), each
// answering only on the ports its "ports" setting lists.
#include "install.h"
#include "hvtini.h"
#include <functional>
#include <sstream>
#include <vector>

namespace {

const DWORD kOk = 0;
DWORD Code(int code) { return (DWORD)code; }

std::wstring ComPort() {
    wchar_t buffer[16] = {};
    if (!GetEnvironmentVariableW(L"TV_SERIALSIM_COM", buffer, 16)) return L"";
    return std::wstring(L"COM") + buffer;
}
std::wstring HidPortName() {
    wchar_t buffer[16] = {};
    if (!GetEnvironmentVariableW(L"TV_SERIALSIM_COM", buffer, 16)) return L"";
    return std::wstring(L"HID") + buffer;
}
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// "layer:port" for every open in the call record, in order.
std::vector<std::string> Opens(const std::string& calls) {
    std::vector<std::string> out;
    std::istringstream in(calls);
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find(": OvDevOpen port=");
        if (at == std::string::npos) continue;
        size_t port = at + 17;
        size_t end = line.find(" type=", port);
        out.push_back(line.substr(0, at) + ":" + line.substr(port, end - port));
    }
    return out;
}

std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// The registered device as the settings library reads it.
struct Registered { bool present; std::wstring port, name; int32_t type; };
Registered ReadRegistered() {
    Registered r = {};
    wchar_t port[HVT_COMM_PORT_CHARS] = {}, name[128] = {};
    r.present = OvInitGetNumDevices() > 0 && OvInitGetDevInfoW(1, port, name, 128, &r.type) == 0;
    r.port = port;
    r.name = name;
    return r;
}

std::wstring ConfigRetVal() {
    std::wstring v;
    if (!tvt::RegReadString(HKEY_LOCAL_MACHINE, HVT_SETTINGS_KEY, L"ConfigRetVal", &v)) return L"(none)";
    return v;
}

class DiscoveryTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ASSERT_FALSE(ComPort().empty()) << "run this program through with_serialsim.py";
    }
};

// USB fake: a Roamett (25); serial fake: a serial Draftel (20). Neither answers anywhere
// until a case says so; the transport ends a server that got that far.
void Prepare(Install& in) {
    in.AddFake(L"OvDev\\HidPort.dll", L"OvDev\\SerFake.dll");
    in.Set(L"HidPort", L"mask", L"0x02000000");
    in.Set(L"HidPort", L"ports", L"-");
    in.Set(L"HidPort", L"name", L"Fake Roamett");
    in.Set(L"SerFake", L"mask", L"0x00100000");
    in.Set(L"SerFake", L"type", L"20");
    in.Set(L"SerFake", L"name", L"Fake Draftel");
    in.Set(L"SerFake", L"ports", L"-");
    in.Set(L"faketrans", L"onInit", L"shutdown");
}

struct OrderCase {
    const char* name;
    std::function<void(Install&)> prepare;   // fakes and settings
    std::wstring args;
    const wchar_t* press;                    // button pressed in every dialog; null: -quiet run
    int code;
    std::vector<std::string> opens;          // with "$COM"/"$HID" for the mapped serial port
    int dialogs;
};

// The serial ports of the prefix that open for reading and writing, as "HIDn", "COMn".
std::vector<std::string> OpenablePorts() {
    std::vector<std::string> out;
    for (int n = 1; n <= 12; ++n) {
        std::wstring name = L"\\\\.\\COM" + std::to_wstring(n);
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) continue;
        CloseHandle(h);
        out.push_back("HID" + std::to_string(n));
        out.push_back("COM" + std::to_string(n));
    }
    return out;
}

// Every run starts with the server's own start-up probe of its USB layer; "$COM"/"$HID"
// name the simulated serial port, and "$SEARCH" the port list after "USB": each fake on
// each port that opens, in order ("$SEARCH_TO_COM": up to the serial fake on the simulated port).
std::vector<std::string> Expand(const std::vector<std::string>& v) {
    std::vector<std::string> out = {"HidPort:USB"};
    for (std::string s : v) {
        size_t at;
        if (s == "$SEARCH" || s == "$SEARCH_TO_COM") {
            std::string last = "SerFake:" + Narrow(ComPort());
            bool done = false;
            for (const std::string& port : OpenablePorts())
                for (const char* layer : {"HidPort:", "SerFake:"}) {
                    if (done) break;
                    out.push_back(layer + port);
                    done = s == "$SEARCH_TO_COM" && out.back() == last;
                }
            continue;
        }
        if ((at = s.find("$COM")) != std::string::npos) s.replace(at, 4, Narrow(ComPort()));
        if ((at = s.find("$HID")) != std::string::npos) s.replace(at, 4, Narrow(HidPortName()));
        out.push_back(s);
    }
    return out;
}

void RegisterMissing() { ASSERT_EQ(1, OvInitAddDevice(L"COM9", L"Old Draftel", 20)); }

TEST_F(DiscoveryTest, OrderOfTheSearch) {
    auto serialAnswers = [](Install& in) { in.Set(L"SerFake", L"ports", ComPort()); };
    // The full search after the USB port: USB again, then HIDn and COMn of every port that opens.
    const std::vector<std::string> search = {"HidPort:USB", "SerFake:USB", "$SEARCH_TO_COM"};
    const std::vector<std::string> searchAll = {"HidPort:USB", "SerFake:USB", "$SEARCH"};
    auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const OrderCase cases[] = {
        {"registered serial device still answers: no search, no warning",
         [](Install& in) {
             in.Set(L"SerFake", L"ports", ComPort());
             OvInitAddDevice(ComPort().c_str(), L"Fake Draftel", 20);
             OvInitSetSearchWarnOpt(1);
         },
         L"-log", L"OK", 0, {"SerFake:$COM", "SerFake:$COM"}, 0},
        {"first start: USB, then the port list, without a warning",
         serialAnswers, L"-log", L"OK", 0,
         with({"HidPort:USB", "SerFake:USB"}, with(search, {"SerFake:$COM"})), 0},
        {"device on USB: found before any warning",
         [](Install& in) {
             in.Set(L"HidPort", L"ports", L"USB");
             RegisterMissing();
         },
         L"-log", L"OK", 0, {"SerFake:COM9", "HidPort:USB", "HidPort:USB"}, 0},
        {"registered device missing, warning answered with Cancel",
         [=](Install& in) { serialAnswers(in); RegisterMissing(); },
         L"-log", L"Cancel", -15, {"SerFake:COM9", "HidPort:USB", "SerFake:USB"}, 1},
        {"registered device missing, warning answered with Retry",
         [=](Install& in) { serialAnswers(in); RegisterMissing(); },
         L"-log", L"Retry", 0,
         with({"SerFake:COM9", "HidPort:USB", "SerFake:USB"}, with(search, {"SerFake:$COM"})), 1},
        {"stored choice 1 aborts without asking",
         [=](Install& in) { serialAnswers(in); RegisterMissing(); OvInitSetSearchWarnOpt(1); },
         L"-log", L"OK", -15, {"SerFake:COM9", "HidPort:USB", "SerFake:USB"}, 0},
        {"-searchWarnDlg shows the warning despite stored choice 1",
         [=](Install& in) { serialAnswers(in); RegisterMissing(); OvInitSetSearchWarnOpt(1); },
         L"-log -searchWarnDlg", L"Cancel", -15, {"SerFake:COM9", "HidPort:USB", "SerFake:USB"}, 1},
        {"stored choice 2 searches without asking",
         [=](Install& in) { serialAnswers(in); RegisterMissing(); OvInitSetSearchWarnOpt(2); },
         L"-log", L"OK", 0,
         with({"SerFake:COM9", "HidPort:USB", "SerFake:USB"}, with(search, {"SerFake:$COM"})), 0},
        {"-quiet never warns, and stored choice 1 does not abort",
         [=](Install& in) { serialAnswers(in); RegisterMissing(); OvInitSetSearchWarnOpt(1); },
         L"-log -quiet", nullptr, 0,
         with({"SerFake:COM9", "HidPort:USB", "SerFake:USB"}, with(search, {"SerFake:$COM"})), 0},
        {"nothing answers anywhere", [](Install&) {}, L"-log -quiet", nullptr, -15,
         with({"HidPort:USB", "SerFake:USB"}, searchAll), 0},
        {"a device that is no longer supported ends the server",
         [](Install& in) { in.Set(L"HidPort", L"ports", L""); in.Set(L"HidPort", L"openResult", L"19"); },
         L"-log", L"OK", -16, {"HidPort:USB"}, 1},   // after the start-up probe, which takes any answer
        {"-com skips the discovery", [](Install& in) { in.Set(L"SerFake", L"ports", L"COM1:"); },
         L"-log -quiet -com 1 -dev 20", nullptr, 0,
         {"SerFake:COM1:"}, 0},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        tvt::WipeSuiteKeys();
        Install in(L"disc_order");
        Prepare(in);
        c.prepare(in);
        tvt::Process p;
        ASSERT_TRUE(p.Start(tvt::Quote(in.Exe()) + L" " + c.args, in.Dir()));
        DWORD code = 0;
        std::vector<tvt::DialogInfo> seen;
        {
            std::unique_ptr<tvt::DialogWatcher> watcher;
            if (c.press) watcher.reset(new tvt::DialogWatcher(p.Pid(), c.press));
            if (!p.Wait(30000, &code)) {
                p.Kill();
                FAIL() << "server did not end\n" << in.Log();
            }
            if (watcher) seen = watcher->Seen();
        }
        EXPECT_EQ(Code(c.code), code) << in.Log();
        EXPECT_EQ(Join(Expand(c.opens)), Join(Opens(in.Calls()))) << in.Calls();
        EXPECT_EQ((size_t)c.dialogs, seen.size());
    }
}

TEST_F(DiscoveryTest, TheWarningDialogStoresTheChoiceAndAbortLogsWhy) {
    // A radio button stores its choice at once, also when the dialog then ends with Cancel.
    Install in(L"disc_warn");
    Prepare(in);
    RegisterMissing();
    tvt::Process p;
    ASSERT_TRUE(p.Start(tvt::Quote(in.Exe()) + L" -log", in.Dir()));
    HWND dialog = nullptr;
    for (int i = 0; i < 200 && !dialog; ++i) {
        for (const tvt::DialogInfo& d : tvt::FindDialogs(p.Pid())) dialog = d.hwnd;
        if (!dialog) Sleep(50);
    }
    ASSERT_NE(nullptr, dialog) << in.Log();
    EXPECT_EQ((LRESULT)BST_CHECKED, SendDlgItemMessageW(dialog, 1212, BM_GETCHECK, 0, 0));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(1213, BN_CLICKED), 0);
    int32_t stored = -1;
    EXPECT_EQ(0u, OvInitGetSearchWarnOpt(&stored));
    EXPECT_EQ(1, stored);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    DWORD code = 0;
    ASSERT_TRUE(p.Wait(10000, &code));
    EXPECT_EQ(Code(-15), code);

    // The next start aborts without asking and says why in the log.
    in.Set(L"SerFake", L"ports", ComPort());
    EXPECT_EQ(Code(-15), in.Run(L"-log"));
    std::string log = in.Log();
    EXPECT_NE(std::string::npos, log.find("OvCtl: The device indicated in the registry was not found. \r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("The driver is aborting because of the \"Search Warning Option\" value saved"))
        << log;
    EXPECT_NE(std::string::npos, log.find("This will give the user the chance to change his preference.\r\n")) << log;
}

TEST_F(DiscoveryTest, WithoutTheDialogTemplateTheWarningCountsAsRetry) {
    // A locale library without dialog 173: the search goes on.
    Install in(L"disc_notemplate");
    Prepare(in);
    in.Remove(L"en_us\\KvoSrv.dll");
    in.Remove(L"de_de\\KvoSrv.dll");
    in.Set(L"SerFake", L"ports", ComPort());
    RegisterMissing();
    // Without any locale library only -quiet runs on, and -quiet never warns; so the
    // locale library is one without any resources.
    in.AddFile(tvt::BinDir() + L"\\hvtini.dll", L"en_us\\KvoSrv.dll");
    tvt::Process p;
    ASSERT_TRUE(p.Start(tvt::Quote(in.Exe()) + L" -log", in.Dir()));
    tvt::DialogWatcher ok(p.Pid(), L"OK");
    DWORD code = 0;
    ASSERT_TRUE(p.Wait(30000, &code));
    EXPECT_EQ(kOk, code) << in.Log();
    EXPECT_EQ(0u, ok.Seen().size());
    EXPECT_EQ(ComPort(), ReadRegistered().port);
}

TEST_F(DiscoveryTest, TheFoundDeviceBecomesTheRegisteredDevice) {
    Install in(L"disc_store");
    Prepare(in);
    in.Set(L"SerFake", L"ports", ComPort());
    ASSERT_EQ(kOk, in.Run(L"-log -quiet"));
    Registered r = ReadRegistered();
    ASSERT_TRUE(r.present);
    EXPECT_EQ(ComPort(), r.port);
    EXPECT_EQ(L"Fake Draftel", r.name);
    EXPECT_EQ(20, r.type);
    EXPECT_EQ(L"1", ConfigRetVal());
    std::string log = in.Log();
    EXPECT_NE(std::string::npos, log.find("OvCtl: Retrieved device information from the registry.\r\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("Error adding device information")) << log;

    // Nothing found: ConfigRetVal says so.
    in.Set(L"SerFake", L"ports", L"-");
    EXPECT_EQ(Code(-15), in.Run(L"-log -quiet"));
    EXPECT_EQ(L"-1", ConfigRetVal());
}

TEST_F(DiscoveryTest, AStoreThatFailsKeepsTheFoundDeviceInMemory) {
    // "Device 1" cannot be deleted (it has a subkey), so the found device would land in
    // "Device 2": the registered device does not describe it, the scan uses the kept one.
    Install in(L"disc_keep");
    Prepare(in);
    in.Set(L"HidPort", L"ports", L"USB");
    RegisterMissing();
    HKEY sub;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, HVT_SETTINGS_KEY L"\\Device 1\\pinned", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &sub, nullptr));
    RegCloseKey(sub);
    ASSERT_EQ(kOk, in.Run(L"-log -quiet"));
    std::string log = in.Log();
    EXPECT_NE(std::string::npos, log.find("OvCtl: Error adding device information to registry.\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("OvCtl: User not Administrator.  Permissions force driver")) << log;
    EXPECT_NE(std::string::npos, log.find("OvCtl: Attempting to open Roamett (25) on USB.\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("Device Name: Fake Roamett\r\n")) << log;
    EXPECT_EQ(L"0", ConfigRetVal());
    EXPECT_EQ(L"COM9", ReadRegistered().port);   // the old record is left as it was
}

TEST_F(DiscoveryTest, OnlyTheFirstEightLibrariesTakePart) {
    Install in(L"disc_nine");
    Prepare(in);
    in.Remove(L"OvDev\\SerFake.dll");
    // HidPort.dll and L0..L7 sort as nine libraries; only L7, the ninth, answers.
    for (int i = 0; i < 8; ++i) {
        std::wstring name = L"L" + std::to_wstring(i);
        in.AddFake(L"OvDev\\HidPort.dll", L"OvDev\\" + name + L".dll");
        in.Set(name, L"ports", i == 7 ? L"USB,COM2:" : L"-");
    }
    EXPECT_EQ(Code(-15), in.Run(L"-log -quiet"));
    std::string calls = in.Calls();
    EXPECT_NE(std::string::npos, calls.find("L6: OvDevOpen port=USB")) << calls;
    EXPECT_EQ(std::string::npos, calls.find("L7: ")) << calls;

    // The device scan itself still tries all nine.
    EXPECT_EQ(kOk, in.Run(L"-log -quiet -com 2"));
    EXPECT_NE(std::string::npos, in.Calls().find("L7: OvDevOpen port=COM2:")) << in.Calls();
}

}  // namespace
