// Keyboard macros through the whole driver: a device button of the simulated USB device
// runs a macro longer than one keyboard-macro record; the records reach the keyboard
// transport (a fake of protocol 50) whole and in order, also for an application of the
// window-message transport, which itself carries none of them.
#include "ui_server_install.h"
#include <string>
#include <vector>

namespace {

const int kKeys = 225;   // 450 key events: more than one record holds
const size_t kRecords = (kKeys * 2 + 423) / 424;

// The macro's text: each key pressed and released, with an extra value to tell them apart.
std::wstring MacroText() {
    std::wstring text;
    for (int k = 1; k <= kKeys; ++k) {
        std::wstring key = std::to_wstring(k) + L":" + std::to_wstring(k % 10);
        text += L"+" + key + L" -" + key + L" ";
    }
    return text;
}

// The key events as the fake transport records them ("kind:value:extra").
std::vector<std::string> ExpectedKeys() {
    std::vector<std::string> keys;
    for (int k = 1; k <= kKeys; ++k) {
        std::string key = std::to_string(k) + ":" + std::to_string(k % 10);
        keys.push_back("4:" + key);
        keys.push_back("3:" + key);
    }
    return keys;
}

ovt::TextEdits MacroOnButton1() {
    return {{L"MACRO_MECHANISM = 0", L"MACRO_MECHANISM = 3"},
            {L"   { KEY_END, \"End\", 102 }\n   }\n",
             L"   { KEY_END, \"End\", 102 }\n   }\n\nBUTTON_CHARACTERS =\n   {\n   { LONG_MACRO, \"Long macro\", \"" +
                 MacroText() + L"\" }\n   }\n"},
            {L"BUTTON_1_USER = { APP_BUTTON_1, HOLD }", L"BUTTON_1_USER = { LONG_MACRO, HOLD }"}};
}

struct MacroInstall : ovt::UiServerInstall {
    MacroInstall() : UiServerInstall(L"ovui_macros", L"ovmacro") {
        AddVwmTransport();
        AddFake(L"OvTrans\\faketrans.dll", L"OvTrans\\faketrans.dll");
        Set(L"faketrans", L"protocol", L"50");
        Set(L"faketrans", L"mask", L"0x100");
        Set(L"faketrans", L"description", L"Keyboard macros");
        // The same macro on button 1 for an application of the keyboard transport and
        // for one of the window-message transport.
        AddConfig(L"arbwin.scg", L"Macro host", L"arbwin.exe", L"WIN32_KEYBOARD", MacroOnButton1());
        AddConfig(L"vwmclient.scg", L"Window client", L"vwmclient.exe", L"VWM_TRANSPORT", MacroOnButton1());
    }
};

// The "macro ..." lines of the fake transport's record, and the key events they carry.
std::vector<std::string> MacroLines(const std::string& calls) {
    std::vector<std::string> lines;
    for (size_t at = calls.find("faketrans: macro "); at != std::string::npos; at = calls.find("faketrans: macro ", at + 1))
        lines.push_back(calls.substr(at + 11, calls.find_first_of("\r\n", at) - at - 11));
    return lines;
}

std::vector<std::string> KeysOf(const std::string& line) {
    std::vector<std::string> keys;
    size_t at = line.find("keys=");
    if (at == std::string::npos) return keys;
    for (size_t from = at + 5; from <= line.size();) {
        size_t comma = line.find(',', from);
        if (comma == std::string::npos) comma = line.size();
        if (comma > from) keys.push_back(line.substr(from, comma - from));
        from = comma + 1;
    }
    return keys;
}

// Waits until the keyboard transport holds `total` macro records; the last kRecords of
// them went to the window of class `target` and carry the macro's key events in order.
void CheckMacroRecords(const ovt::UiServerInstall& in, const std::string& target, size_t total) {
    std::vector<std::string> lines;
    for (int i = 0; i < 50 && (lines = MacroLines(in.Calls())).size() < total; ++i) Sleep(100);
    ASSERT_EQ(total, lines.size()) << in.Calls();
    std::vector<std::string> keys;
    for (size_t i = total - kRecords; i < total; ++i) {
        EXPECT_EQ(0u, lines[i].find("macro mechanism=3 count=")) << lines[i];
        std::vector<std::string> part = KeysOf(lines[i]);
        EXPECT_NE(std::string::npos, lines[i].find("count=" + std::to_string(part.size()) + " ")) << lines[i];
        keys.insert(keys.end(), part.begin(), part.end());
    }
    EXPECT_EQ(ExpectedKeys(), keys);
    const std::string calls = in.Calls();
    EXPECT_EQ(kRecords, CountOf(calls, "OvTransSendEvent type=8 class=" + target + " ")) << calls;
    // Nothing but the macro's records reaches the keyboard transport.
    EXPECT_EQ(CountOf(calls, "OvTransSendEvent type="), CountOf(calls, "OvTransSendEvent type=8 ")) << calls;
}

class UiMacroServer : public ServerTest {};

TEST_F(UiMacroServer, MacroReachesTheKeyboardTransportWholeAndInOrder) {
    MacroInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = in.Dir() + L"\\Tarnvik.log";

    // A plain application window in front gets a connection of the keyboard transport.
    std::wstring front = L"tvmacrofront" + std::to_wstring(GetCurrentProcessId());
    tvt::Process host;
    ASSERT_TRUE(host.Start(tvt::Quote(tvt::TestDir() + L"\\arbwin.exe") + L" MacroHostWindow " + front));
    ASSERT_TRUE(WaitForText(log, "arbwin.scg", 15000)) << in.Log() << in.Calls();
    Sleep(300);
    ASSERT_TRUE(in.Click(0x1));
    CheckMacroRecords(in, "MacroHostWindow", kRecords);

    // An application of the window-message transport in front: the keyboard transport
    // comes along with its connection and carries the macro to its window; the
    // window-message transport carries none of it.
    const std::wstring out = tvt::ScratchDir(L"ovui_macro_client") + L"\\client.txt";
    tvt::Process client;
    ASSERT_TRUE(client.Start(tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe") + L" front " + tvt::Quote(out) + L" 0"));
    ASSERT_TRUE(WaitForText(out, "registered", 10000)) << tvt::ReadFileBytes(out);
    ASSERT_TRUE(WaitForText(log, "Open accepted on protocol 10", 15000)) << in.Log();
    Sleep(300);
    ASSERT_TRUE(in.Click(0x1));
    CheckMacroRecords(in, "VwmClientWindow", 2 * kRecords);
    ASSERT_TRUE(in.MoveAndRest());   // ends the client
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    client.Kill();
    host.Kill();
    const std::string got = tvt::ReadFileBytes(out);
    EXPECT_NE(std::string::npos, got.find("motion ")) << got;
    EXPECT_EQ(std::string::npos, got.find("press ")) << got;
    EXPECT_EQ(2 * kRecords, MacroLines(in.Calls()).size()) << in.Calls();

    in.ShutDownCleanly(server);
}

}  // namespace
