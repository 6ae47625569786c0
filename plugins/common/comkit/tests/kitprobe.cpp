// The kit's test COM server: KitProbe, registered from a table with its type library,
// created through its class factory, and counted in the module lock while it lives.
#include <windows.h>
#include "comkit/classfactory.h"
#include "comkit/guard.h"
#include "comkit/registrar.h"
#include "kitprobe.h"
#include "uiseams/uiseams.h"

namespace {

// An in-process COM server with one class, whose methods add numbers, show a message box, throw on
// request and pass a value through a posted message. DllGetClassObject looks the class up in a
// table and reaches the factory that creates Probe objects. Defer posts to the object's own
// window, and WindowProc stores the value that Deferred reads, so the value arrives only once the
// creating thread pumps messages. Registering and unregistering walk the same rows with the same
// tokens and also handle the type library.
const UINT kDeferMessage = WM_APP + 1;
const wchar_t kWindowClass[] = L"KitProbeWindow";

class Probe : public comkit::Object<IKitProbe> {
public:
    Probe() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = comkit::ThisModule();
        wc.lpszClassName = kWindowClass;
        // The result is not checked: with a second Probe alive the class already exists, and
        // creating a window from it still works.
        RegisterClassW(&wc);
        // A message-only window is never shown and gets no broadcasts. The last argument carries
        // this object to WM_NCCREATE.
        window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
    }
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    // DestroyWindow works only on the thread that created the window, so the last release belongs
    // on that thread.
    ~Probe() override {
        if (window_) DestroyWindow(window_);
        UnregisterClassW(kWindowClass, comkit::ThisModule());
    }

    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override {
        if (!sum) return E_POINTER;
        *sum = a + b;
        return S_OK;
    }
    // The box goes through the replaceable UI layer, so a test can answer it without a user. A
    // null BSTR is a valid empty string and is shown as one.
    HRESULT STDMETHODCALLTYPE Ask(BSTR text, LONG* button) override {
        return comkit::Guard([&] {
            if (!button) return E_POINTER;
            *button = uiseams::Ui().MessageBoxW(nullptr, text ? text : L"", L"KitProbe", MB_YESNO | MB_ICONQUESTION);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE Raise(LONG error) override {
        // The return type is spelled out because a body that only throws would otherwise be
        // deduced as void.
        return comkit::Guard([&]() -> HRESULT { throw comkit::ComError(error, L"raised by the probe"); });
    }
    // Returns as soon as the message is queued. A negative value survives the trip: -1 is widened
    // into wParam and cut back to -1 in WindowProc.
    HRESULT STDMETHODCALLTYPE Defer(LONG value) override {
        return PostMessageW(window_, kDeferMessage, static_cast<WPARAM>(value), 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Deferred(LONG* value) override {
        if (!value) return E_POINTER;
        *value = deferred_;
        return S_OK;
    }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        return comkit::GuardOr<LRESULT>(0, [&]() -> LRESULT {
            // The object pointer is stored on the window here; until then it reads as null and
            // messages take the default path. WM_NCCREATE itself also goes on to DefWindowProcW,
            // whose answer lets the creation continue.
            if (message == WM_NCCREATE)
                SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                                  reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
            Probe* probe = reinterpret_cast<Probe*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (message == kDeferMessage && probe) {
                probe->deferred_ = static_cast<LONG>(wParam);
                return 0;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);
        });
    }

    HWND window_ = nullptr;
    LONG deferred_ = 0;
};

comkit::ClassFactory g_probeFactory(comkit::Create<Probe>);
const comkit::ClassEntry kClasses[] = {{&CLSID_KitProbe, &g_probeFactory}};

#define PROBE_CLSID L"{3F1D9C20-6B4E-4C1A-9E57-2A8B0C6D4E14}"
// A null value name means the key's default value. The rows that replace and remove sit on the top
// key of each branch, and the rows below them only keep their values. %DESCRIPTION% is filled from
// Tokens.
const comkit::RegRow kRegistry[] = {
    {L"KitProbe.Probe.1", nullptr, REG_SZ, L"KitProbe Class", 0, comkit::kRegReplace | comkit::kRegRemove},
    {L"KitProbe.Probe.1\\CLSID", nullptr, REG_SZ, PROBE_CLSID, 0, comkit::kRegKeep},
    {L"KitProbe.Probe", nullptr, REG_SZ, L"KitProbe Class", 0, comkit::kRegReplace | comkit::kRegRemove},
    {L"KitProbe.Probe\\CurVer", nullptr, REG_SZ, L"KitProbe.Probe.1", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID, nullptr, REG_SZ, L"KitProbe Class", 0, comkit::kRegReplace | comkit::kRegRemove},
    {L"CLSID\\" PROBE_CLSID, L"Description", REG_SZ, L"%DESCRIPTION%", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\ProgID", nullptr, REG_SZ, L"KitProbe.Probe.1", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\VersionIndependentProgID", nullptr, REG_SZ, L"KitProbe.Probe", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\Programmable", nullptr, REG_NONE, nullptr, 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\InprocServer32", nullptr, REG_SZ, L"%MODULE%", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\InprocServer32", L"ThreadingModel", REG_SZ, L"Apartment", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\TypeLib", nullptr, REG_SZ, L"{3F1D9C20-6B4E-4C1A-9E57-2A8B0C6D4E10}", 0, comkit::kRegKeep},
    {L"CLSID\\" PROBE_CLSID L"\\Settings", L"Version", REG_DWORD, nullptr, 34, comkit::kRegKeep},
};

std::vector<comkit::RegToken> Tokens() { return {{L"DESCRIPTION", L"KitProbe v. 1.1.2 (r360)"}}; }

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) { return comkit::GetClassObject(kClasses, clsid, iid, out); }

STDAPI DllCanUnloadNow() { return comkit::CanUnloadNow(); }

STDAPI DllRegisterServer() {
    return comkit::Guard([] {
        HRESULT hr = comkit::Register(HKEY_CLASSES_ROOT, kRegistry, Tokens());
        // The type library is registered only after the rows succeeded.
        return FAILED(hr) ? hr : comkit::RegisterTypeLibrary();
    });
}

STDAPI DllUnregisterServer() {
    return comkit::Guard([] {
        HRESULT hr = comkit::Unregister(HKEY_CLASSES_ROOT, kRegistry, Tokens());
        // Runs even if removing the rows failed, so one failure does not leave the other half
        // behind; the first failure is the one reported.
        HRESULT tl = comkit::UnregisterTypeLibrary();
        return FAILED(hr) ? hr : tl;
    });
}
