// The plug-in in the fake Acrobat, a program of its own in front, against the real server
// with a simulated USB device: the port reply is 0, and a push of the cap scrolls the
// page view.
#include <algorithm>
#include "hostonserver.h"

namespace {

class AcrobatServer : public ServerTest {};

TEST_F(AcrobatServer, APushOfTheCapScrollsThePageView) {
    HostOnServer in(L"kvo_acrobat_host", L"kvoacro", L"fakeacrobat.exe");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_acrobat_host_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(in.StartHost(host, L"KvoAcrobat.api", log));
    // The plug-in announced its two windows.
    std::vector<std::string> lines = tvt::ReadFileLines(log);
    EXPECT_EQ(2, std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("wrap ", 0) == 0; }));

    // At rest the view is scrolled to where it is (the aperture's top left, 0 0).
    EXPECT_TRUE(in.PushUntil(log, 300, 0, 0,
                             [](const std::string& l) { return l.rfind("scroll ", 0) == 0 && l != "scroll 0 0"; }))
        << tvt::ReadFileBytes(log) << in.Log();
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
