// A host program for the whole-driver test: the fake Inventor with the add-in object in
// a process of its own with a visible main window in front, the suite's client library
// beside it. It activates the add-in in the environment "E2EPartEnvironment" (whose
// stored configurations it removes first) and logs, one line each:
//   "activated HR", "link connected C type T buttons N"
//   "initialised ENVIRONMENT TITLE"   once the driver's query ran the full synchronisation;
//                                     it then puts the view item "Top" (10754) into slot 0,
//                                     saves and pushes the configuration: "slot 1 view 10754"
//   "camera O applied on the host thread" (or "... on another thread") per camera apply
//
//   invhost.exe LOG
//
// It runs until its main window is closed.
#include <string>
#include "comkit/comptr.h"
#include "eventwindow.h"
#include "fakeinventor.h"
#include "hostprocess.h"
#include "inventor.h"
#include "stahost.h"

namespace {

const wchar_t kEnvironment[] = L"E2EPartEnvironment";

std::string Narrow(const std::wstring& text) { return comkit::Utf8(text); }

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

        bool initialised = false;
        size_t applied = 0;
        frame.Run([&] {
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
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(CKvoInventorConfiguration::kRoot) + kEnvironment).c_str());
    frame.Append("end");
    return 0;
}
