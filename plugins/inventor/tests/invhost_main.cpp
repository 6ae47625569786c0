// A host program for the whole-driver test: the fake Inventor with the add-in object in
// a process of its own with a visible main window in front, the suite's client library
// beside it. It activates the add-in in the environment "E2EPartEnvironment" (whose
// stored configurations it removes first) and logs, one line each:
//   "activated HR", "link connected C type T buttons N"
//   "initialised ENVIRONMENT TITLE"   once the driver's query ran the full synchronisation;
//                                     it then puts the view item "Top" (10754) into slot 0,
//                                     saves and pushes the configuration: "slot 1 view 10754"
//                                     then it opens the device settings dialog (command
//                                     2), unchecks rotations in it and closes it again:
//   "driver rotations BEFORE -> AFTER" the driver's rotation filter read back on the link
//   "camera O applied on the host thread" (or "... on another thread") per camera apply
//
//   invhost.exe LOG
//
// It runs until its main window is closed.
#include <string>
#include "comkit/comptr.h"
#include "devicesettingsdlg.h"
#include "resource.h"
#include "zi.h"
#include "eventwindow.h"
#include "fakeinventor.h"
#include "hostprocess.h"
#include "inventor.h"
#include "stahost.h"

namespace {

const wchar_t kEnvironment[] = L"E2EPartEnvironment";

std::string Narrow(const std::wstring& text) { return comkit::Utf8(text); }

CKvoInventor* g_addIn = nullptr;

// Inside the dialog's loop, once it shows: rotations off as a click does, then closed.
void CALLBACK UncheckRotations(HWND, UINT, UINT_PTR timer, DWORD) {
    CKvoDeviceSettingsDlg* dialog = g_addIn ? g_addIn->DeviceSettingsDialog() : nullptr;
    if (!dialog || !dialog->m_hWnd || !IsWindowVisible(dialog->m_hWnd)) return;
    KillTimer(nullptr, timer);
    CheckDlgButton(dialog->m_hWnd, IDC_ROTATION, BST_UNCHECKED);
    SendMessageW(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ROTATION, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog->m_hWnd, IDC_ROTATION)));
    g_addIn->ExecuteCommand(KVO_CMD_DEVICE_SETTINGS);
}

int32_t DriverRotations(CKvoEventWindow* link) {
    int32_t value = -1;
    if (link) ZiSyncGetFilter(link->Connection(), ZI_SYNC_FILTER_ROTATIONS, &value);
    return value;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HostProcess frame;
    if (!frame.Start(argv[1], L"Inventor test host")) return 3;
    comhost::Apartment apartment;
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(CKvoInventorConfiguration::kRoot) + kEnvironment).c_str());

    const DWORD hostThread = GetCurrentThreadId();
    {
        FakeInventor host;
        host.AddEnvironment(kEnvironment, L"Part");
        host.SetCurrentEnvironment(kEnvironment);
        host.SetMainWindow(static_cast<LONG>(reinterpret_cast<LONG_PTR>(frame.main)));
        comkit::ComPtr<CKvoInventor> addIn = comkit::Make<CKvoInventor>();
        const HRESULT hr = addIn->Activate(host.Site(), VARIANT_TRUE);
        frame.Append("activated " + std::to_string(hr));
        CKvoEventWindow* link = addIn->EventWindow();
        if (link)
            frame.Append("link connected " + std::to_string(link->Connected() ? 1 : 0) + " type " +
                         std::to_string(link->DeviceType()) + " buttons " + std::to_string(link->ButtonCount()));

        bool initialised = false, settingsDone = false, busy = false;
        size_t applied = 0;
        g_addIn = addIn.Get();
        frame.Run([&] {
            if (busy) return;
            if (initialised && !settingsDone) {
                settingsDone = busy = true;
                const int32_t before = DriverRotations(link);
                SetTimer(nullptr, 0, 50, &UncheckRotations);
                addIn->ExecuteCommand(KVO_CMD_DEVICE_SETTINGS);
                frame.Append("driver rotations " + std::to_string(before) + " -> " + std::to_string(DriverRotations(link)));
                busy = false;
            }
            if (!initialised && addIn->Initialised()) {
                initialised = true;
                frame.Append("initialised " + Narrow(addIn->CurrentEnvironment()) + " " +
                             Narrow(addIn->Configuration().Title()));
                CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
                addIn->Configuration().SetItem(0, &top);
                addIn->Configuration().Save();
                addIn->PushConfiguration();
                frame.Append("slot 1 view 10754");
            }
            const std::vector<DWORD> threads = host.CameraAppliedOnThreads();
            for (; applied < threads.size(); ++applied)
                frame.Append("camera " + std::to_string(host.CameraOrientation()) + " applied on " +
                             (threads[applied] == hostThread ? "the host thread" : "another thread"));
        });
        addIn->Deactivate();
        g_addIn = nullptr;
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(CKvoInventorConfiguration::kRoot) + kEnvironment).c_str());
    frame.Append("end");
    return 0;
}
