// The fake AutoCAD as a program of its own, for tests with the real driver: a visible
// main window in front, the application module loaded into it and told of the open
// drawing, as AutoCAD does, and its log written to a file as it goes.
//
//   fakeacad.exe LOG MODULE
//
// It runs until it quits (WM_CLOSE to its main window asks, as the user would); then it
// unloads the module, writes "end" and exits with 0. Exit 2: usage; 3: the module did
// not load.
#include <windows.h>
#include "fakeacad.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    fakeacad::Host& host = fakeacad::Host::Get();
    if (!host.Open(true)) return 4;
    host.SetLogFile(argv[1]);
    SetForegroundWindow(host.MainWindow());
    if (!host.Load(argv[2])) return 3;
    host.Send(AcRx::kLoadDwgMsg);
    host.Run();
    host.Unload();
    host.Close();
    return 0;
}
