// Settings sync through the whole driver: the real server with this layer, the
// simulated USB device and the window-message transport, the application a client in a
// process of its own. The client reads and changes the configuration, malformed packets
// change nothing, the change survives an application switch (auto-save) and comes back
// from the user's file, reloading discards a later change, and the last change is saved
// when the client ends. A function picked on the server's button page reaches the client.
#include "ui_server_install.h"
#include <stdio.h>
#include <algorithm>
#include <string>
#include <vector>
#include "hvtsrvres.h"
#include "zisynchash.h"

namespace {

using ovt::UiServerInstall;

const wchar_t kClientScg[] = L"vwmclient.scg";

struct SyncInstall : UiServerInstall {
    SyncInstall() : UiServerInstall(L"ovui_sync_server", L"ovsync") {
        AddVwmTransport();
        AddConfig(kClientScg, L"Sync client", L"vwmclient.exe", L"VWM_TRANSPORT",
                  {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    }
};

// Hex text of little-endian 32-bit words, padded with zero bytes to `bytes`.
std::string PacketHex(const std::vector<int32_t>& words, size_t bytes = 0) {
    std::vector<uint8_t> raw(std::max(bytes, words.size() * 4));
    memcpy(raw.data(), words.data(), words.size() * 4);
    std::string hex;
    char two[3];
    for (uint8_t b : raw) {
        snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

// The words a function answer carries for its label: UTF-16 with its NUL, padded.
std::string LabelWords(const std::wstring& label) {
    std::wstring padded = label + std::wstring(label.size() % 2 ? 1 : 2, L'\0');
    std::string words;
    for (size_t i = 0; i + 1 < padded.size(); i += 2)
        words += " " + std::to_string((int32_t)((uint32_t)padded[i] | ((uint32_t)padded[i + 1] << 16)));
    return words;
}

// The lines of `got` after the first one equal to `from` (and before the next one equal
// to `to`).
std::vector<std::string> After(const std::vector<std::string>& got, const std::string& from, const std::string& to = "") {
    auto begin = std::find(got.begin(), got.end(), from);
    if (begin == got.end()) return {};
    return std::vector<std::string>(begin + 1, std::find(begin + 1, got.end(), to));
}

std::string FirstRecv(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (l.compare(0, 5, "recv ") == 0) return l;
    return "";
}

bool HasButtonLine(const std::wstring& text, const std::wstring& key, const std::wstring& function) {
    for (size_t at = text.find(key); at != std::wstring::npos; at = text.find(key, at + 1)) {
        std::wstring line = text.substr(at, text.find(L'\n', at) - at);
        if (line.find(function) != std::wstring::npos) return true;
    }
    return false;
}

class UiSyncServer : public ovt::UserProfilesServerTest {};

TEST_F(UiSyncServer, ClientChangesAreSavedOnSwitchAndCloseReadBackAndReloaded) {
    SyncInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    tvt::DialogWatcher yes(server.Pid(), L"Yes");
    const std::wstring dir = tvt::ScratchDir(L"ovui_sync_client");
    const std::wstring out = dir + L"\\sync.txt", pressed = dir + L"\\pressed", switched = dir + L"\\switched",
                       alone = dir + L"\\alone", done = dir + L"\\done";
    const int32_t h = ZiSyncHash("vwmclient.exe", 260);
    const std::string hs = std::to_string(h & 0xFFFF), narrowDir(dir.begin(), dir.end());
    const std::string script =
        "get 1 0\nwait 1\n"
        "get 4 0\nwait 1\n"
        "get 5 16\n"    // the whole packet arrives while the get is sent
        "get 6 2\nwait 1\n"
        "get 11 3\nwait 1\n"
        "until " + narrowDir + "\\pressed\n"
        // Button 2 becomes the sixteenth driver function (rezero); dominant axis on.
        "set 6 0x00100002\n"
        "get 6 2\nwait 1\n"
        "set 11 0x00010003\nwait 1\n"
        "get 11 3\nwait 1\n"
        // Malformed packets: short, size beyond the data, larger than a packet can be,
        // buttons outside the device, a function index past the list, a filter code
        // outside 1..3, another application's hash.
        "copy " + PacketHex({24, h, 3}) + "\n"
        "copy " + PacketHex({64, h, 3, 6, 2, 1}) + "\n"
        "copy " + PacketHex({5124, h, 3, 6, 2, 1}, 5124) + "\n"
        "set 6 0x00010063\n"
        "get 6 99\n"
        "set 6 0x00010000\n"
        "copy " + PacketHex({24, h, 3, 6, 70000, 1}) + "\n"
        "set 6 0x00ff0002\n"
        "get 11 9\n"
        "hash 0x1234\nset 6 0x00010002\nset 11 0x00000003\nget 6 2\n"
        "hash " + hs + "\n"
        "get 6 2\nwait 1\n"
        "get 11 3\nwait 1\n"
        "until " + narrowDir + "\\switched\n"
        "front\nwait 2\n"   // the layer reads the configuration again: axes state and a query
        "get 6 2\nwait 1\n"
        "get 11 3\nwait 1\n"
        // A change that is not saved, then reloading (answered with Yes) brings back the
        // saved assignment.
        "until " + narrowDir + "\\alone\n"
        "set 6 0x00010002\n"
        "get 6 2\nwait 1\n"
        "cmd 21 57\n"
        "get 6 2\nwait 1\n"
        "until " + narrowDir + "\\done\n"
        // Dominant axis off again, then the client ends: saved as it closes.
        "set 11 0x00000003\nwait 1\n";
    tvt::Process client, other;
    ASSERT_TRUE(ovt::StartSyncClient(client, dir, script, out));

    // Before the change, button 2 is the client's application button 2.
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\pressed", 20000)) << tvt::ReadFileBytes(out) << in.Log();
    ASSERT_TRUE(in.Click(0x2));
    EXPECT_TRUE(WaitForText(out, "release 2", 5000)) << tvt::ReadFileBytes(out);
    ASSERT_TRUE(tvt::WriteFileBytes(pressed, "", 0));

    // Another application comes to the front: the changed configuration is saved as the
    // user's own file.
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\switched", 20000)) << tvt::ReadFileBytes(out) << in.Log();
    const std::wstring otherExe = dir + L"\\vwmother.exe", otherOut = dir + L"\\other.txt";
    ASSERT_TRUE(CopyFileW((tvt::TestDir() + L"\\vwmclient.exe").c_str(), otherExe.c_str(), FALSE));
    ASSERT_TRUE(other.Start(tvt::Quote(otherExe) + L" front " + tvt::Quote(otherOut) + L" 0"));
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "OvUi->AutoSave: Wrote Config File ", 15000)) << in.Log();
    std::vector<std::wstring> saved = ovt::UserProfileFiles();
    ASSERT_EQ(1u, saved.size()) << in.Log();
    std::wstring text = ovt::ReadUtf16(saved[0]);
    EXPECT_NE(std::wstring::npos, text.find(L"EXECUTABLES = { \"vwmclient.exe\" }"));
    EXPECT_NE(std::wstring::npos, text.find(L"APPLICATION_NAME = \"Sync client - "));
    EXPECT_TRUE(HasButtonLine(text, L"BUTTON_2_USER", L"REZERO")) << std::string(text.begin(), text.end());
    EXPECT_TRUE(HasButtonLine(text, L"BUTTON_1_USER", L"APP_BUTTON_1"));
    EXPECT_NE(std::wstring::npos, text.find(L"HPFM_BEG_USER = {  ON,"));   // dominant axis on
    EXPECT_EQ(std::wstring::npos, ovt::ReadUtf16(in.Dir() + L"\\en_us\\profiles\\default\\" + kClientScg).find(L"Sync client - "));
    ASSERT_TRUE(tvt::WriteFileBytes(switched, "", 0));

    // The client in front again reads its configuration back from the user's file. The
    // other application goes, so that nothing but the client can come to the front when
    // the question before reloading closes.
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\alone", 20000)) << tvt::ReadFileBytes(out) << in.Log();
    other.Kill();
    ASSERT_TRUE(tvt::WriteFileBytes(alone, "", 0));

    // After reloading, button 2 rezeroes the device instead of reaching the client.
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\done", 20000)) << tvt::ReadFileBytes(out) << in.Log();
    size_t rezeroes = CountOf(in.Log(), "Rezeroing the device");
    ASSERT_TRUE(in.Click(0x2));
    Sleep(300);
    EXPECT_EQ(rezeroes + 1, CountOf(in.Log(), "Rezeroing the device")) << in.Log();
    ASSERT_TRUE(tvt::WriteFileBytes(done, "", 0));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    EXPECT_EQ(0u, code) << tvt::ReadFileBytes(out);
    client.Kill();
    // The client's last change is saved into its file once the server finds it gone,
    // which it looks for when a window is in front.
    tvt::Process next;
    ASSERT_TRUE(next.Start(tvt::Quote(tvt::TestDir() + L"\\arbwin.exe") + L" SyncNextWindow tvsyncnext" +
                           std::to_wstring(GetCurrentProcessId())));
    const std::string wrote = "OvUi->AutoSave: Wrote Config File ";
    for (int i = 0; i < 100 && CountOf(in.Log(), wrote) < 2; ++i) Sleep(100);
    next.Kill();
    EXPECT_EQ(2u, CountOf(in.Log(), wrote)) << in.Log();
    EXPECT_EQ(saved, ovt::UserProfileFiles());
    EXPECT_NE(std::wstring::npos, ovt::ReadUtf16(saved[0]).find(L"HPFM_BEG_USER = { OFF,"));

    const std::vector<std::string> got = tvt::ReadFileLines(out);
    const std::string all = tvt::ReadFileBytes(out);
    const std::string recvSet = "recv set item=";
    // Reads: version 1.0, 44 driver functions and no macros, the sixteenth function,
    // button 2 on the client's own application function, dominant axis off.
    for (const std::string& line : std::vector<std::string>{
             "get 1 -> 1", recvSet + "1 hash=" + hs + " l=10000",
             "get 4 -> 1", recvSet + "4 hash=" + hs + " l=2c",
             "get 5 -> 1", "recv copy 40 " + std::to_string(h) + " 3 5 16 27" + LabelWords(L"Rezero"),
             "get 6 -> 1", recvSet + "6 hash=" + hs + " l=2",
             "get 11 -> 1", recvSet + "11 hash=" + hs + " l=3"})
        EXPECT_TRUE(tvt::HasLine(got, line)) << line << "\n" << all;
    EXPECT_NE(std::string::npos, all.find("\npress 2 ")) << all;

    // The changes: the set is answered, a later get shows it, and the filter change is
    // reported back to the client by the layer before anything is asked.
    std::vector<std::string> rest = After(got, "set 6 -> 1");
    ASSERT_FALSE(rest.empty()) << all;
    EXPECT_EQ(recvSet + "6 hash=" + hs + " l=100002", FirstRecv(rest)) << all;
    EXPECT_EQ(recvSet + "11 hash=" + hs + " l=10003", FirstRecv(After(got, "set 11 -> 1", "get 11 -> 1"))) << all;

    // Every malformed packet is refused and the configuration stays as the client set it.
    rest = After(got, "get 11 -> 1");
    rest = After(rest, "get 11 -> 1");
    const std::vector<std::string> refused = {"copy -> 0", "copy -> 0", "copy -> 0", "set 6 -> 0", "get 6 -> 0",
                                              "set 6 -> 0", "copy -> 0", "set 6 -> 0", "get 11 -> 0", "set 6 -> 0",
                                              "set 11 -> 0", "get 6 -> 0", "get 6 -> 1"};
    std::vector<std::string> results;
    for (const std::string& l : rest)
        if (l.find(" -> ") != std::string::npos && results.size() < refused.size()) results.push_back(l);
    EXPECT_EQ(refused, results) << all;
    rest = After(rest, "get 6 -> 1");
    EXPECT_EQ(recvSet + "6 hash=" + hs + " l=100002", FirstRecv(rest)) << all;
    EXPECT_EQ(recvSet + "11 hash=" + hs + " l=10003", FirstRecv(After(rest, "get 11 -> 1"))) << all;

    // After the switch back the layer queried the client and answers from the file read
    // again.
    rest = After(got, "front -> 1");
    ASSERT_FALSE(rest.empty()) << all;
    EXPECT_EQ(recvSet + "12 hash=" + hs + " l=3f", FirstRecv(rest)) << all;
    EXPECT_TRUE(tvt::HasLine(After(got, "front -> 1", "get 11 -> 1"), "recv command item=2 hash=" + hs + " l=0"))
        << all;
    EXPECT_TRUE(tvt::HasLine(After(rest, "get 6 -> 1", "get 11 -> 1"), recvSet + "6 hash=" + hs + " l=100002")) << all;
    EXPECT_EQ(recvSet + "11 hash=" + hs + " l=10003", FirstRecv(After(rest, "get 11 -> 1"))) << all;
    EXPECT_TRUE(tvt::HasLine(After(rest, "set 6 -> 1", "cmd 21 -> 1"), recvSet + "6 hash=" + hs + " l=10002")) << all;
    EXPECT_TRUE(tvt::HasLine(After(rest, "cmd 21 -> 1"), recvSet + "6 hash=" + hs + " l=100002")) << all;
    EXPECT_FALSE(tvt::HasLine(After(rest, "cmd 21 -> 1"), recvSet + "6 hash=" + hs + " l=10002")) << all;
    std::vector<tvt::DialogInfo> boxes = yes.Seen();
    EXPECT_EQ(1u, boxes.size());   // the question before reloading, and nothing else

    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    std::string log = in.Log();
    EXPECT_NE(std::string::npos, log.find("vwmtrans: refused a WM_COPYDATA sync packet")) << log;
}

// A function picked in a button's list on the server's button page reaches the
// application as item 6 (button 2, driver function 16: rezero), and the device's button
// then runs it.
TEST_F(UiSyncServer, FunctionPickedOnThePageReachesTheClientAndRuns) {
    SyncInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring dir = tvt::ScratchDir(L"ovui_sync_pick");
    const std::wstring out = dir + L"\\sync.txt", picked = dir + L"\\picked";
    const std::string hs = std::to_string(ZiSyncHash("vwmclient.exe", 260) & 0xFFFF), narrowDir(dir.begin(), dir.end());
    const std::string script = "get 4 0\nwait 1\nuntil " + narrowDir + "\\picked\n";
    tvt::Process client;
    ASSERT_TRUE(ovt::StartSyncClient(client, dir, script, out));
    ASSERT_TRUE(WaitForText(out, "until " + narrowDir + "\\picked", 20000)) << tvt::ReadFileBytes(out) << in.Log();

    HWND frame = ovt::WaitForProcessDialog(server.Pid(), IDC_FRAME_CLOSE, false, 10000);
    ASSERT_NE(nullptr, frame) << in.Log();
    HWND page = FindWindowExW(frame, nullptr, L"#32770", nullptr);
    HWND combo = GetDlgItem(page, IDC_BUTTON_COMBO_FIRST + 1);   // button 2
    ASSERT_NE(nullptr, combo);
    LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"Rezero");
    ASSERT_GE(index, 0);
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    ASSERT_TRUE(PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_COMBO_FIRST + 1, CBN_SELCHANGE), (LPARAM)combo));
    EXPECT_TRUE(WaitForText(out, "recv set item=6 hash=" + hs + " l=100002", 10000)) << tvt::ReadFileBytes(out) << in.Log();

    size_t rezeroes = CountOf(in.Log(), "Rezeroing the device");
    ASSERT_TRUE(in.Click(0x2));
    for (int i = 0; i < 50 && CountOf(in.Log(), "Rezeroing the device") == rezeroes; ++i) Sleep(100);
    EXPECT_EQ(rezeroes + 1, CountOf(in.Log(), "Rezeroing the device")) << in.Log();
    ASSERT_TRUE(tvt::WriteFileBytes(picked, "", 0));
    client.Wait(20000, nullptr);
    client.Kill();
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
}

}  // namespace
