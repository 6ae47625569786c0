// The add-in on the whole driver: the real server with the window-message transport, the
// UI layer, its English resources and a simulated Helmora (type 29); the fake SolidWorks
// in a process of its own, in front, with a configuration for its executable, loading
// the add-in as installed: once with the service callbacks taking the motion, once with
// the add-in's own motion handler moving the fake view, once with the add-in's button
// actions sending the keys its mapping panel and its stored configuration give.
#include <math.h>
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>
#include "ui_server_install.h"
#include "vwmrpcclient.h"

namespace {

struct HostInstall : ovt::UiServerInstall {
    HostInstall() : UiServerInstall(L"vlnsw_host", L"vlnsw", L"046D:C625:0310") {
        AddVwmTransport();
        // The application's buttons are its own: the layer asks it for its settings.
        AddConfig(L"fakeswhost.scg", L"Fake SolidWorks", L"fakeswhost.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

// The buttons whose assignment the driver reported to the link (distinct).
std::vector<int> AssignedButtons(const std::vector<std::string>& lines) {
    std::vector<int> buttons;
    for (const std::string& l : Starting(lines, "msg SyncSetEvent ")) {
        int hash = 0, item = 0;
        long long lParam = 0;
        if (sscanf(l.c_str(), "msg SyncSetEvent hash=%d item=%d l=%lld", &hash, &item, &lParam) != 3 || item != 6)
            continue;
        int button = (int)(lParam & 0xFFFF);
        if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) buttons.push_back(button);
    }
    std::sort(buttons.begin(), buttons.end());
    return buttons;
}

bool LastMotion(const std::wstring& log, int* axes) {
    std::vector<std::string> motion = Starting(tvt::ReadFileLines(log), "motion ");
    if (motion.empty()) return false;
    return sscanf(motion.back().c_str(), "motion %d %d %d %d %d %d", &axes[0], &axes[1], &axes[2], &axes[3],
                  &axes[4], &axes[5]) == 6;
}

class AddinServer : public ServerTest {
protected:
    // The fake SolidWorks with the installed add-in, its log in a scratch folder of that
    // name; mode "view" leaves the motion to the add-in.
    bool StartHost(tvt::Process* host, const wchar_t* scratch, std::wstring* log, const std::wstring& mode = L"") {
        *log = tvt::ScratchDir(scratch) + L"\\host.txt";
        return host->Start(tvt::Quote(tvt::TestDir() + L"\\fakeswhost.exe") + L" " +
                           tvt::Quote(tvt::BinDir() + L"\\vlnsw20u.dll") + L" " + tvt::Quote(*log) +
                           (mode.empty() ? L"" : L" " + mode));
    }
    // The server, then the fake SolidWorks in front: returns once the link has the device
    // type and the layer took the host's configuration.
    void StartBoth(HostInstall& in, tvt::Process& server, tvt::Process& host, const wchar_t* scratch,
                   std::wstring* log, const std::wstring& mode) {
        ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
        ASSERT_TRUE(StartHost(&host, scratch, log, mode));
        std::string got = tvt::WaitForFileText(*log, "msg CommandEvent 27705 29", 20000);
        ASSERT_NE(std::string::npos, got.find("msg CommandEvent 27705 29")) << got << in.Log();
        ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "fakeswhost.scg", 10000)) << in.Log();
    }
    // Waits for the settings exchange to reach the assignment of every button.
    void WaitForAssignments(HostInstall& in, const std::wstring& log) {
        std::vector<int> all(21);
        for (int b = 0; b < 21; ++b) all[b] = b + 1;
        bool exchanged = false;
        for (int i = 0; i < 200 && !exchanged; ++i) {
            Sleep(100);
            exchanged = AssignedButtons(tvt::ReadFileLines(log)) == all;
        }
        ASSERT_TRUE(exchanged) << tvt::ReadFileBytes(log) << in.Log();
    }
    // The frame closes: the add-in exits, the host ends, then the server.
    void CloseBoth(HostInstall& in, tvt::Process& server, tvt::Process& host, const std::wstring& log) {
        PostMessageW(FindWindowW(L"FakeSolidWorksFrame", nullptr), WM_CLOSE, 0, 0);
        std::string got = tvt::WaitForFileText(log, "end", 15000);
        EXPECT_NE(std::string::npos, got.find("exit 1")) << got;
        EXPECT_TRUE(host.Wait(5000));
        ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    }
};

TEST_F(AddinServer, TheAddinStartsSilentlyRunsTheExchangeAndHandsMotionToTheCallback) {
    HostInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    std::wstring log;
    tvt::Process host;
    ASSERT_TRUE(StartHost(&host, L"vlnsw_server_host", &log));

    // Silent: InitUserDLL3 returns its date code with no message box on the way (the
    // banner is the only dialog).
    std::string got = tvt::WaitForFileText(log, "service ", 20000);
    std::string dialogs;
    for (const tvt::DialogInfo& d : tvt::FindDialogs(host.Pid())) {
        dialogs += std::string(d.title.begin(), d.title.end()) + ": " + std::string(d.text.begin(), d.text.end()) + "\n";
        EXPECT_EQ(L"Marovin Add-in for SolidWorks Banner", d.title);
    }
    ASSERT_NE(std::string::npos, got.find("service 0 0 0")) << got << dialogs << in.Log();
    int code = 0;
    ASSERT_EQ(1, sscanf(Starting(tvt::ReadFileLines(log), "init ")[0].c_str(), "init %d", &code));
    EXPECT_GT(code, 2000000);

    // The device type, then the settings exchange on the driver's replies up to the
    // assignment of every button.
    got = tvt::WaitForFileText(log, "msg CommandEvent 27705 29", 10000);
    ASSERT_NE(std::string::npos, got.find("msg CommandEvent 27705 29")) << got << in.Log();
    ASSERT_NO_FATAL_FAILURE(WaitForAssignments(in, log));
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    // The order of the replies: the query, the count, the scale and the filters, then the
    // assignments (asked for once the last function name came).
    std::vector<std::string> sync = Starting(lines, "msg Sync");
    auto first = [&](const std::string& what) {
        return std::find_if(sync.begin(), sync.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_LT(first("SyncCommandEvent hash="), first("item=4 ")) << tvt::ReadFileBytes(log);
    EXPECT_LT(first("item=4 "), first("item=14 ")) << tvt::ReadFileBytes(log);
    EXPECT_LT(first("item=14 "), first("item=11 ")) << tvt::ReadFileBytes(log);
    EXPECT_LT(first("item=11 "), first("item=6 ")) << tvt::ReadFileBytes(log);
    // The host is in front and its configuration is the layer's.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "fakeswhost.scg", 10000)) << in.Log();
    Sleep(300);

    // A push of the cap reaches the registered callback with the values of the driver's
    // RPC interface.
    ASSERT_TRUE(in.Play(simdev::Translation(300, 300, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "motion ", 10000);
    ASSERT_NE(std::string::npos, got.find("motion ")) << got << in.Log();
    void* binding = nullptr;
    ASSERT_EQ(0u, VwmRpcBind(nullptr, &binding));
    bool same = false;
    int last[6] = {}, rpc6[6] = {};
    for (int i = 0; i < 100 && !same; ++i) {
        Sleep(50);
        int16_t rpc[6] = {};
        if (VwmRpcGetMotion(binding, rpc) != 0 || !LastMotion(log, last)) continue;
        for (int a = 0; a < 6; ++a) rpc6[a] = rpc[a];
        same = std::equal(last, last + 6, rpc6) && (last[0] || last[2]);
    }
    VwmRpcUnbind(&binding);
    EXPECT_TRUE(same) << tvt::ReadFileBytes(log);
    EXPECT_GT(last[0], 0) << tvt::ReadFileBytes(log);
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    got = tvt::WaitForFileText(log, "motion 0 0 0 0 0 0", 10000);
    EXPECT_NE(std::string::npos, got.find("motion 0 0 0 0 0 0")) << got;

    // The frame closes: the add-in exits.
    CloseBoth(in, server, host, log);
}

// The last "view" line of the host's log: translation, scale, orientation[0], changes
// begun and ended, preference 119.
struct ViewLine {
    double t[3], scale, o0;
    int begun, ended, preference;
};
bool LastView(const std::wstring& log, ViewLine* v) {
    std::vector<std::string> lines = Starting(tvt::ReadFileLines(log), "view ");
    return !lines.empty() && sscanf(lines.back().c_str(), "view %lf %lf %lf %lf %lf %d %d %d", &v->t[0], &v->t[1],
                                    &v->t[2], &v->scale, &v->o0, &v->begun, &v->ended, &v->preference) == 8;
}

TEST_F(AddinServer, ACapPushMovesTheViewAndLettingGoEndsTheGesture) {
    HostInstall in;
    tvt::Process server, host;
    std::wstring log;
    ASSERT_NO_FATAL_FAILURE(StartBoth(in, server, host, L"vlnsw_server_view", &log, L"view"));
    Sleep(300);
    ViewLine v = {};
    ASSERT_TRUE(LastView(log, &v)) << tvt::ReadFileBytes(log);
    ASSERT_EQ(0.0, v.t[0]);
    ASSERT_EQ(1, v.preference);

    // A push along x: the view pans along x by whole steps of 7 / 327680 per unit of the
    // driver's value, neither zooms nor turns, and preference 119 is off.
    ASSERT_TRUE(in.Play(simdev::Translation(300, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    bool moved = false;
    for (int i = 0; i < 100 && !moved; ++i) {
        Sleep(50);
        moved = LastView(log, &v) && v.t[0] != 0 && v.preference == 0;
    }
    ASSERT_TRUE(moved) << tvt::ReadFileBytes(log) << in.Log();
    const double units = v.t[0] / (7.0 / 327680.0);
    EXPECT_NEAR(units, floor(units + 0.5), 1e-6) << tvt::ReadFileBytes(log);
    EXPECT_EQ(0.0, v.t[1]);
    EXPECT_EQ(0.0, v.t[2]);
    EXPECT_EQ(1.0, v.scale);
    EXPECT_EQ(1.0, v.o0);
    EXPECT_EQ(1, v.begun);
    EXPECT_EQ(0, v.ended);

    // Letting go ends the gesture: the view change closes and preference 119 is back.
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        Sleep(50);
        ended = LastView(log, &v) && v.ended == 1 && v.preference == 1;
    }
    EXPECT_TRUE(ended) << tvt::ReadFileBytes(log);
    EXPECT_EQ(1, v.begun);

    CloseBoth(in, server, host, log);
}

// The add-in's button configurations as it stores them: configuration 0 current for
// each document type, the part's buttons 1 to 15 each given a key of its own.
const wchar_t kTree[] = L"Software\\Marovin\\Marovin Add-In for SolidWorks";
struct KeyName {
    int key;
    const wchar_t* name;
};
const KeyName kButtonKeys[15] = {
    {8, L"Backspace"},   {9, L"Tab"},       {32, L"Spacebar"},    {13, L"Enter"},       {33, L"Page Up"},
    {34, L"Page Down"},  {35, L"End"},      {36, L"Home"},        {37, L"Arrow Left"},  {38, L"Arrow Up"},
    {39, L"Arrow Right"}, {40, L"Arrow Down"}, {45, L"Insert"},   {46, L"Delete"},      {27, L"Esc"},
};

void SetValue(HKEY key, const wchar_t* name, DWORD value) {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
void SetValue(HKEY key, const wchar_t* name, const std::wstring& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// The tree is the prefix's (the host runs in a process of its own): written for one test
// and removed after it.
struct ButtonKeys {
    ~ButtonKeys() { RegDeleteTreeW(HKEY_CURRENT_USER, kTree); }
    void Write();
};

void ButtonKeys::Write() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTree);
    for (const wchar_t* type : {L"Part", L"Assembly", L"Drawing"}) {
        const std::wstring path = std::wstring(kTree) + L"\\" + type;
        HKEY key = nullptr, config = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr));
        SetValue(key, nullptr, 8);
        SetValue(key, L"CurrentConfiguration", 0);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(key, L"0", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &config, nullptr));
        SetValue(config, nullptr, 0);
        SetValue(config, L"Title", std::wstring(L"SolidWorks ") + type + L" 0");
        for (int b = 1; b <= 21; ++b) {
            wchar_t name[16];
            swprintf(name, 16, L"Button%02d", b);
            const bool keyed = std::wstring(type) == L"Part" && b <= 15;
            SetValue(config, name, keyed ? std::wstring(L"Keyboard\n") + kButtonKeys[b - 1].name : std::wstring());
            SetValue(config, (std::wstring(name) + L".ID").c_str(), 0);
        }
        RegCloseKey(config);
        RegCloseKey(key);
    }
}

TEST_F(AddinServer, AButtonGivenAKeyInThePanelSendsItWhenTheDevicesButtonIsPressed) {
    ButtonKeys keys;
    ASSERT_NO_FATAL_FAILURE(keys.Write());
    HostInstall in;
    tvt::Process server, host;
    std::wstring log;
    ASSERT_NO_FATAL_FAILURE(StartBoth(in, server, host, L"vlnsw_server_keys", &log, L"keys"));
    // The driver reports every button as the application's: the records keep their keys.
    ASSERT_NO_FATAL_FAILURE(WaitForAssignments(in, log));

    // The panel gave the part's button 1 "Enter" (in place of the stored Backspace): the
    // Helmora's first button sends it, down on the press and up on the release.
    std::string got = tvt::WaitForFileText(log, "panel ", 10000);
    ASSERT_NE(std::string::npos, got.find("panel Enter on 1")) << got << in.Log();
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC625, 1)));
    got = tvt::WaitForFileText(log, "key down 13", 10000);
    ASSERT_NE(std::string::npos, got.find("msg ButtonPressEvent 1 1\nkey down 13\n")) << got << in.Log();
    EXPECT_EQ(std::string::npos, got.find("key up 13")) << got;
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC625, 0)));
    got = tvt::WaitForFileText(log, "key up 13", 10000);
    EXPECT_NE(std::string::npos, got.find("msg ButtonReleaseEvent 1 0\nkey up 13\n")) << got << in.Log();
    EXPECT_EQ(std::string::npos, got.find("key down 8")) << got;
    // Another button, the key of the stored configuration.
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC625, 4)));
    got = tvt::WaitForFileText(log, "msg ButtonPressEvent 3", 10000);
    ASSERT_TRUE(in.Play(simdev::Buttons(0xC625, 0)));
    got = tvt::WaitForFileText(log, "key up 32", 10000);
    EXPECT_NE(std::string::npos, got.find("msg ButtonPressEvent 3 4\nkey down 32\n")) << got << in.Log();
    EXPECT_NE(std::string::npos, got.find("msg ButtonReleaseEvent 3 0\nkey up 32\n")) << got << in.Log();

    CloseBoth(in, server, host, log);
}

}  // namespace
