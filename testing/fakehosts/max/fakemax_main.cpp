// The fake 3ds max as a program of its own, for tests with the real driver: a visible
// main window in front, the plug-in loaded and its utility object created (the splash
// closes by itself), and the log written to a file as it goes ("started" once the
// object exists). A host action of table 0 (311, "Undo") is there for assignments.
//
//   fakemax.exe PLUGIN LOG [-camera]
//   fakemax.exe -windows     (another host: only its windows, in front, no plug-in)
//
// With -camera the first viewport looks through a free camera "Camera01" at (0, -100, 0)
// towards +y, up +z, and each redraw logs the scene ("scene Camera01 X Y Z undo N").
// A test build of the plug-in (with KvoStdDeviceScales) gets "base scale X" logged each
// time its device's base scale changes.
//
// It runs until its main window is closed. Exit 2: usage; 3: the plug-in did not load or
// made no object; 4: no windows.
#include <windows.h>
#include <stdio.h>
#include <string>
#include "fakemax.h"
#include "fakescene.h"

namespace {

typedef int (*ScalesFn)(double* base, double* translation, double* rotation);

// Logs the base scale of the test build's device when it changed.
void CALLBACK WatchScale(HWND, UINT, UINT_PTR, DWORD)
{
    static double last = 0;
    HMODULE module = fakemax::Host::Get().Module();
    auto scales = reinterpret_cast<ScalesFn>(
        reinterpret_cast<void*>(module != NULL ? ::GetProcAddress(module, "KvoStdDeviceScales") : NULL));
    double base = 0, translation = 0, rotation = 0;
    if (scales == NULL || !scales(&base, &translation, &rotation) || base == last)
        return;
    last = base;
    char line[64];
    snprintf(line, sizeof(line), "base scale %g", base);
    fakemax::Host::Get().Write(line);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    fakemax::Host& host = fakemax::Host::Get();
    if (argc == 2 && std::wstring(argv[1]) == L"-windows") {
        if (!host.Open(true))
            return 4;
        host.RunLoop();
        return 0;
    }
    if (argc != 3 && !(argc == 4 && std::wstring(argv[3]) == L"-camera"))
        return 2;
    if (!host.Open(true))
        return 4;
    if (argc == 4) {
        fakemax::Scene& scene = fakemax::Scene::Get();
        Matrix3 tm = RotationMatrix(Point3(1.0f, 0.0f, 0.0f), 1.5707963f);
        tm.SetTrans(Point3(0.0f, -100.0f, 0.0f));
        scene.View(0)->SetViewCamera(scene.AddCamera(L"Camera01", tm));
        scene.report = true;
    }
    host.SetLogFile(argv[2]);
    host.AddHostAction(0, 311, L"Undo", L"Edit");
    if (!host.Load(argv[1]) || host.Create() == NULL)
        return 3;
    host.Write("started");
    ::SetTimer(NULL, 0, 100, WatchScale);
    host.RunLoop();
    return 0;
}
