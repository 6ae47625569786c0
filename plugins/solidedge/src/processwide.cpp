/*
 * Keeps the host's application and add-in object in counted holders and hands them out without an
 * extra reference, so a caller that keeps one past the next set must add its own. The window
 * helpers ask the application anew at each call and store nothing. Strings come from the resource
 * instance, which is this module until another one is set.
 */
#include "processwide.h"
#include "comkit/dispatch.h"
#include "comkit/object.h"
#include "comkit/registrar.h"
#include "sehost.h"

namespace {

// A host reference that is released when the module is freed, and left alone when the
// process ends (the host's objects may be gone by then).
template <class T>
class HostReference {
public:
    ~HostReference() {
        if (p_ && !ProcessEnding()) p_->Release();
    }
    T* Get() const { return p_; }
    void Set(T* p) {
        // The new object is counted before the old one is released, so setting the same pointer
        // again cannot drop its last reference.
        if (p) p->AddRef();
        T* old = p_;
        p_ = p;
        if (old) old->Release();
    }

private:
    static bool ProcessEnding() {
        typedef BOOLEAN(WINAPI * ShutdownFn)();
        // Looked up once; without that export the process counts as not ending and the reference
        // is released.
        static ShutdownFn shutdown =
            reinterpret_cast<ShutdownFn>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress"));
        return shutdown && shutdown();
    }
    T* p_ = nullptr;
};

HostReference<IDispatch> g_application;
HostReference<IUnknown> g_addIn;
HINSTANCE g_resources = nullptr;

}  // namespace

bool DraftMotionSuspended = false;
int HeldDrawingViewId = 0;
bool DraftMotionActive = false;
bool ViewDynamicsOpen = false;
bool PartMoveToggle = false;
int HeldOccurrenceId = 0;
double InPlacePlacement[16] = {};

IDispatch* HostApplication() { return g_application.Get(); }
void SetHostApplication(IDispatch* application) { g_application.Set(application); }
IUnknown* HostAddIn() { return g_addIn.Get(); }
void SetHostAddIn(IUnknown* addIn) { g_addIn.Set(addIn); }

HWND HostMainWindow() {
    LONG value = 0;
    if (FAILED(comkit::Disp(HostApplication()).GetLong(sehost::app::kMainWindow, &value))) return nullptr;
    return sehost::WindowFromLong(value);
}

HWND HostOwnerWindow() {
    const HWND main = HostMainWindow();
    return IsWindow(main) ? main : nullptr;
}

HINSTANCE ResourceInstance() { return g_resources ? g_resources : comkit::ThisModule(); }
void SetResourceInstance(HINSTANCE instance) { g_resources = instance; }

bool LoadResourceString(UINT id, std::wstring* text) {
    const wchar_t* s = nullptr;
    // With a buffer size of 0 LoadStringW stores a pointer to the resource itself, which need not
    // end in a null; hence the copy by length below.
    int n = LoadStringW(ResourceInstance(), id, reinterpret_cast<LPWSTR>(&s), 0);
    if (n <= 0 || !s) {
        text->clear();
        return false;
    }
    text->assign(s, static_cast<size_t>(n));
    return true;
}

std::wstring ModuleFolder() {
    std::wstring path = comkit::ModulePath();
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is
    // empty.
    return path.substr(0, path.find_last_of(L'\\') + 1);
}
