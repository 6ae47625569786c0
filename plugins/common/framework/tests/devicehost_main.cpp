// A host application that uses the framework as a plug-in does: it opens the device
// through the device interface and registers a controller, in a process of its own with
// a visible main window in front. Every call the controller gets is written to the log,
// one line each; on the connection it also writes "type T buttons N" and gives device
// button B the absolute function F.
//
//   kvodevicehost.exe LOG B F
//
// It runs until its main window is closed.
#include <stdlib.h>
#include "hostprocess.h"
#include "kvoframework/kvodevice.h"
#include "kvoframework/kvodeviceinterface.h"
#include "testcontroller.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4)
        return 2;
    const int button = _wtoi(argv[2]), function = _wtoi(argv[3]);
    HostProcess host;
    if (!host.Start(argv[1], L"Framework device host"))
        return 3;
    RecordingController controller;
    controller.onCall = [&](const std::string& call) {
        host.Append(call);
        if (call != "OnConnected")
            return;
        host.Append("type " + std::to_string(CKvoDeviceInterface::GetDeviceType()) + " buttons " +
                    std::to_string(CKvoDeviceInterface::GetButtonCount()));
        host.Append(CKvoDeviceInterface::AssignButton(button, CKvoFunction(function, _Kvo::CString())) ? "assigned"
                                                                                                       : "refused");
    };
    if (!CKvoDeviceInterface::Open<CKvoDevice>(::GetModuleHandleW(NULL), host.main, NULL) ||
        !CKvoDeviceInterface::SetController(&controller))
        return 5;
    host.Append("open");
    host.Run([] {});
    CKvoDeviceInterface::ClearController();
    CKvoDeviceInterface::Close();
    host.Append("end");
    return 0;
}
