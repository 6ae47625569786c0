// A host application for the framework's whole-driver test: a visible main window that
// takes the foreground, with the driver link on it in a process of its own. Every call
// the link makes into its device half is written to the log, one line each.
//
//   kvotesthost.exe LOG
//
// It runs until its main window is closed.
#include "hostprocess.h"
#include "testlink.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    HostProcess host;
    if (!host.Start(argv[1], L"Framework test host"))
        return 3;
    RecordingLink link;
    if (!link.Connect(::GetModuleHandleW(NULL), host.main, NULL))
        return 5;
    host.Append("connect");
    size_t written = 0;
    host.Run([&] {
        for (; written < link.calls.size(); ++written) {
            host.Append(link.calls[written]);
            if (link.calls[written] == "NotifyConnected")
                host.Append("type " + std::to_string(link.GetDeviceInfo().GetDeviceType()));
        }
    });
    link.Disconnect();
    host.Append("end");
    return 0;
}
