// The plug-in in the fake Photoshop, a program of its own in front, against the real
// server with a simulated USB device: the port reply is 0, and a push of the cap scrolls
// the document.
#include "hostonserver.h"

namespace {

class PhotoshopServer : public ServerTest {};

TEST_F(PhotoshopServer, APushOfTheCapScrollsTheDocument) {
    HostOnServer in(L"kvo_photoshop_host", L"kvops", L"fakephotoshop.exe");
    tvt::Process server;
    ASSERT_TRUE(in.Start(server, L"-log -quiet")) << in.Log();
    const std::wstring log = tvt::ScratchDir(L"kvo_photoshop_host_log") + L"\\host.txt";
    tvt::Process host;
    ASSERT_TRUE(in.StartHost(host, L"KvoPhotoshop.8li", log));

    // Only a USB port reply lets motion through; the pan arrives at the document frame.
    EXPECT_TRUE(in.PushUntil(log, 300, 0, 0, [](const std::string& l) { return l.rfind("hscroll 5 ", 0) == 0; }))
        << tvt::ReadFileBytes(log) << in.Log();
    ASSERT_NO_FATAL_FAILURE(in.ShutDownCleanly(server));
    host.Kill();
}

}  // namespace
