// The real server with this layer, the simulated USB device and the window-message
// transport: a device button mapped to a driver function runs inside the layer and
// never reaches the application, while a button mapped to an application function
// arrives as a button press.
#include "ui_server_install.h"
#include <vector>

namespace {

struct ButtonInstall : ovt::UiServerInstall {
    ButtonInstall() : UiServerInstall(L"ovui_buttons", L"ovui") {
        AddVwmTransport();
        // The client's own configuration: button 1 is its application button 1, button 2
        // rezeroes the device.
        AddConfig(L"vwmclient.scg", L"Button client", L"vwmclient.exe", L"VWM_TRANSPORT",
                  {{L"BUTTON_2_USER = { APP_BUTTON_2, HOLD }", L"BUTTON_2_USER = { REZERO, HOLD }"}});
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
    ASSERT_TRUE(in.MoveAndRest());   // ends the client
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

    in.ShutDownCleanly(server);
}

}  // namespace
