// The fake 3ds max as a program of its own, for tests with the real driver: a visible
// main window in front, the plug-in loaded and its utility object created (the splash
// closes by itself), and the log written to a file as it goes ("started" once the
// object exists). A host action of table 0 (311, "Undo") is there for assignments.
//
//   fakemax.exe PLUGIN LOG
//
// It runs until its main window is closed. Exit 2: usage; 3: the plug-in did not load or
// made no object; 4: no windows.
#include <windows.h>
#include <string>
#include "fakemax.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    fakemax::Host& host = fakemax::Host::Get();
    if (!host.Open(true))
        return 4;
    host.SetLogFile(argv[2]);
    host.AddHostAction(0, 311, L"Undo", L"Edit");
    if (!host.Load(argv[1]) || host.Create() == NULL)
        return 3;
    host.Write("started");
    host.RunLoop();
    return 0;
}
