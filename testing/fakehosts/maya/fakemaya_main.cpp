// The fake Maya as a program of its own, for tests with the real driver: a visible main
// window in front, the dummy window, the plug-in loaded into it, and its log written to a
// file as it goes ("started" once the plug-in is in). Whenever the plug-in runs
// "_KvoOnDeviceChanged", the program asks what a script procedure would ask there:
// "_KvoDeviceType", "_KvoButtonLabels -q" and "_KvoNumberOfButtons" (their "run" lines).
//
//   fakemaya.exe PLUGIN LOG
//   fakemaya.exe -windows     (another Maya: only its windows, no plug-in)
//
// It runs until its main window is closed; then it unloads the plug-in, writes "end" and
// exits with 0. Exit 2: usage; 3: the plug-in did not load; 4: no windows.
#include <windows.h>
#include <string>
#include "fakemaya.h"

int wmain(int argc, wchar_t** argv)
{
    fakemaya::Host& host = fakemaya::Host::Get();
    if (argc == 2 && std::wstring(argv[1]) == L"-windows") {
        if (!host.Open(true, true, false))
            return 4;
        host.RunLoop();
        host.Close();
        return 0;
    }
    if (argc != 3)
        return 2;
    if (!host.Open(true, true, true))
        return 4;
    host.SetLogFile(argv[2]);
    ::SetForegroundWindow(host.MainWindow());
    host.onExecute = [&host](const std::string& text) {
        if (text != "_KvoOnDeviceChanged")
            return;
        host.Run("_KvoDeviceType");
        host.Run("_KvoButtonLabels -q");
        host.Run("_KvoNumberOfButtons");
    };
    if (!host.Load(argv[1]))
        return 3;
    host.Write("started");
    host.RunLoop();
    host.Unload();
    host.Write("end");
    host.Close();
    return 0;
}
