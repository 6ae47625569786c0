// The plug-in in the fake NX, a program of its own in front, against the real server
// with the simulated display model (type 29) and a configuration for the program that
// gives the application the buttons: it connects and registers the table with the
// editor, answers NX's button callback from the Modeling defaults, names its mapping on
// the device, and a press of button 17 doubles the overall speed.
#include <string>
#include <vector>
#include "hostonserver.h"

namespace {

const uint16_t kDisplayModel = 0xC625;

class NXServer : public ServerTest {};

TEST_F(NXServer, ThePluginConnectsAnswersNXAndRaisesTheSpeed)
{
    HostOnServer in(L"kvo_nx_host", L"kvonx", L"fakenx.exe", L"046D:C625:0310",
                    {{L"APP_CONTROLS_BUTTONS = FALSE", L"APP_CONTROLS_BUTTONS = TRUE"}});
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring dir = tvt::ScratchDir(L"kvo_nx_host_log");
    const std::wstring log = dir + L"\\host.txt";
    const std::string go(dir.begin(), dir.end());
    const std::string script = "load\r\nufsta\r\ninterface\r\napp UG_APP_MODELING Modeling\r\nbutton 1 1\r\n"
                               "note started\r\nawait " + go + "\\go\r\nexit\r\n";
    ASSERT_TRUE(tvt::WriteFileBytes(log + L".script", script.data(), script.size()));
    tvt::Process host;
    ASSERT_TRUE(in.StartHost(host, L"..\\bin\\KvoNX.dll", log));

    std::vector<std::string> lines = tvt::ReadFileLines(log);
    EXPECT_TRUE(tvt::HasLine(lines, "UF_MB_add_actions OnKvoAbout,OnKvoButtonMappingEditor,OnKvoDeviceSettings,"
                                    "OnKvoHelp,OnKvoHomepage -> 0"))
        << tvt::ReadFileBytes(log) << in.Log();
    EXPECT_TRUE(tvt::HasLine(lines, "interface -> 1 version=1 reserved=0 callbacks=3"));
    EXPECT_TRUE(tvt::HasLine(lines, "button 1 1 -> 1 UG_TOOLBOX_SKETCH"));
    EXPECT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "string=NX Modeling 1", 10000)) << in.Log();

    // button 17 of the device
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 1u << 16)));
    Sleep(150);
    ASSERT_TRUE(in.Play(simdev::Buttons(kDisplayModel, 0)));
    EXPECT_TRUE(WaitForText(in.Dir() + L"\\Tarnvik.log", "ZI_SYNC_ITEM_SCALE_OVERALL: item=14, hashCode=0x2cd, val=2.000000",
                            10000))
        << in.Log();

    const size_t before = in.Log().size();
    tvt::WriteFileBytes(dir + L"\\go", "", 0);
    DWORD code = 1;
    EXPECT_TRUE(host.Wait(20000, &code));
    // The host ended with the device closed. The server looks for window-message clients
    // that are gone when a window is in front: one comes to the front.
    tvt::Process front;
    ASSERT_TRUE(front.Start(tvt::Quote(tvt::TestDir() + L"\\arbwin.exe") + L" NXServerFront tvnxfront" +
                            std::to_wstring(GetCurrentProcessId())));
    bool closed = false;
    for (int i = 0; i < 100 && !closed; ++i) {
        closed = in.Log().find("KvoNX.dll on protocol 10.", before) != std::string::npos;   // "Closed application ..."
        if (!closed) Sleep(100);
    }
    front.Kill();
    EXPECT_TRUE(closed) << in.Log().substr(before);
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
