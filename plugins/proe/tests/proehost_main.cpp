// A host program for the whole-driver test: it opens the device through the device
// interface, on the link through the client library (the suite's ziappdll.dll beside
// it), with a recording controller, in a process of its own with a visible main window
// in front. Every call the controller gets is one line of the log; a call that comes on
// another thread than the host's is marked " (other thread)". On the connection it also
// writes "type T buttons N", gives device button 3 the absolute function 7 and button 1
// the label "Extrude" (the host runs it); once the functions are known it writes them,
// "SetFunction i id name" each.
//
//   proehost.exe LOG
//
// It runs until its main window is closed.
#include "eventtext.h"
#include "hostprocess.h"
#include "kvoframework/kvodeviceinterface.h"
#include "kvozidevice.h"
#include "testcontroller.h"

HINSTANCE GetModuleInstance() { return ::GetModuleHandleW(NULL); }

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2)
        return 2;
    HostProcess host;
    if (!host.Start(argv[1], L"Pro/ENGINEER test host"))
        return 3;
    const DWORD hostThread = ::GetCurrentThreadId();
    RecordingController controller;
    controller.onCall = [&](const std::string& call) {
        host.Append(call + (::GetCurrentThreadId() == hostThread ? "" : " (other thread)"));
        if (call == "OnConnected") {
            host.Append("type " + std::to_string(CKvoDeviceInterface::GetDeviceType()) + " buttons " +
                        std::to_string(CKvoDeviceInterface::GetButtonCount()));
            const bool assigned = CKvoDeviceInterface::AssignButton(3, CKvoFunction(7, L"")) &&
                                  CKvoDeviceInterface::AssignButton(1, CKvoFunction(0, L"Extrude"));
            host.Append(assigned ? "assigned" : "refused");
        } else if (call == "OnFunctionsChanged") {
            CKvoFunction f;
            for (int i = 0; CKvoDeviceInterface::GetFunction(i, f); ++i)
                host.Append(fwtest::FunctionText("SetFunction", i, f));
        }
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
