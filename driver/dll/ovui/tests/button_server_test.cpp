// The real server with this layer, the simulated USB device and the window-message
// transport: a device button mapped to a driver function runs inside the layer and
// never reaches the application, while a button mapped to an application function
// arrives as a button press.
#include "siminstall.h"
#include <sstream>
#include <vector>
#include "config_files.h"
#include "simdevice.h"
#include "simreports.h"

namespace {

const uint16_t kProduct = 0xC623;   // a Roamett: buttons 1 and 2 in the low bits of report 3

void Replace(std::wstring& text, const std::wstring& from, const std::wstring& to) {
    size_t at = text.find(from);
    ASSERT_NE(std::wstring::npos, at) << std::string(from.begin(), from.end());
    text.replace(at, from.size(), to);
}

struct ButtonInstall : SimDeviceInstall {
    ButtonInstall() : SimDeviceInstall(L"ovui_buttons", L"ovui", L"046D:C623:0100") {
        Remove(L"OvTrans\\faketrans.dll");
        Remove(L"OvUi\\fakeui.dll");
        AddFile(tvt::BinDir() + L"\\OvUi\\ovui.dll", L"OvUi\\ovui.dll");
        // The executable-name finder: without it the server names applications by their titles.
        AddFile(tvt::BinDir() + L"\\ovfenNT.dll", L"ovfenNT.dll");
        AddFile(tvt::BinDir() + L"\\OvTrans\\vwmtrans.dll", L"OvTrans\\vwmtrans.dll");
        CreateDirectoryW((Dir() + L"\\en_us\\profiles").c_str(), nullptr);
        CreateDirectoryW((Dir() + L"\\en_us\\profiles\\default").c_str(), nullptr);
        std::wstring factory = tvt::BinDir() + L"\\en_us\\profiles\\default\\any.scg";
        AddFile(factory, L"en_us\\profiles\\default\\any.scg");
        // The client's own configuration: button 1 is its application button 1, button 2
        // rezeroes the device.
        std::wstring text = ovt::ReadUtf16(factory);
        if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
        Replace(text, L"APPLICATION_NAME = \"Any application\"", L"APPLICATION_NAME = \"Button client\"");
        Replace(text, L"EXECUTABLES = { \"*.*\" }", L"EXECUTABLES = { \"vwmclient.exe\" }");
        Replace(text, L"TRANSPORT_PROTOCOL = NO_TRANSPORT", L"TRANSPORT_PROTOCOL = VWM_TRANSPORT");
        Replace(text, L"BUTTON_2_USER = { APP_BUTTON_2, HOLD }", L"BUTTON_2_USER = { REZERO, HOLD }");
        EXPECT_TRUE(ovt::WriteUtf16(Dir() + L"\\en_us\\profiles\\default\\vwmclient.scg", text));
    }
    // Press and release one device button (raw bit of report 3), paced like a hand.
    bool Click(uint32_t raw) {
        bool ok = Play(simdev::Buttons(kProduct, raw));
        Sleep(150);
        ok = ok && Play(simdev::Buttons(kProduct, 0));
        Sleep(150);
        return ok;
    }
};

class UiButtonsServer : public ServerTest {};

TEST_F(UiButtonsServer, DriverFunctionIsConsumedAndApplicationButtonArrives) {
    ButtonInstall in;
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    std::wstring out = tvt::ScratchDir(L"ovui_buttons_client") + L"\\client.txt";
    tvt::Process client;
    ASSERT_TRUE(client.Start(tvt::Quote(tvt::TestDir() + L"\\vwmclient.exe") + L" front " + tvt::Quote(out) + L" 0"));
    ASSERT_TRUE(WaitForText(out, "registered", 10000)) << tvt::ReadFileBytes(out);
    // The layer has loaded the client's configuration once the server chose it as target.
    ASSERT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "vwmclient.scg", 10000)) << in.Log();
    Sleep(300);

    ASSERT_TRUE(in.Click(0x2));   // button 2: rezero, a driver function
    ASSERT_TRUE(in.Click(0x1));   // button 1: application button 1
    // Motion and the return to rest end the client.
    ASSERT_TRUE(in.Play(simdev::Translation(200, 0, 0)));
    Sleep(200);
    ASSERT_TRUE(in.Play(simdev::Translation(0, 0, 0)) && in.Play(simdev::Rotation(0, 0, 0)));
    DWORD code = 99;
    EXPECT_TRUE(client.Wait(20000, &code));
    client.Kill();
    std::vector<std::string> got = tvt::ReadFileLines(out);
    std::vector<std::string> presses, releases;
    for (const std::string& l : got) {
        if (l.compare(0, 6, "press ") == 0) presses.push_back(l.substr(0, l.find(' ', 6)));
        if (l.compare(0, 8, "release ") == 0) releases.push_back(l);
    }
    EXPECT_EQ((std::vector<std::string>{"press 1"}), presses) << tvt::ReadFileBytes(out);
    EXPECT_EQ((std::vector<std::string>{"release 1"}), releases) << tvt::ReadFileBytes(out);
    std::string log = in.Log();
    EXPECT_NE(std::string::npos, log.find("Rezeroing the device")) << log;

    ASSERT_TRUE(server.Running()) << in.Log();
    EXPECT_EQ(0u, in.Run(L"-shutdown -quiet"));
    EXPECT_TRUE(server.Wait(10000, &code));
    EXPECT_EQ(0u, code);
}

}  // namespace
