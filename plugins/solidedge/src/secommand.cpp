// The host command base: making and connecting the host command, the sinks that forward
// its events, and the disconnect at termination.
#include "secommand.h"
#include "comkit/dispatch.h"
#include "comkit/guard.h"
#include "processwide.h"
#include "seapp.h"
#include "sehost.h"
#include "sehostcommand.h"

namespace {

const int kMouseMode = 2;

// The handler's call with the command and the sink alive until it returns; S_OK once
// the command is gone.
template <class S, class F>
HRESULT Forward(S* sink, CSECommand* command, F handler) {
    // The locals are destroyed in reverse order: keepCommand goes first, and if that was the last
    // reference, the command's destructor still finds a live sink to detach. keepSink then lets go
    // of the sink. Swapping the two would break this.
    return comkit::Guard([&]() -> HRESULT {
        comkit::ComPtr<S> keepSink(sink);
        if (!command) return S_OK;
        comkit::ComPtr<CSECommand> keepCommand(command);
        return handler(*command);
    });
}

// A variant of another type gives null, which Create treats as no command made.
comkit::ComPtr<IUnknown> ObjectOf(const comkit::Variant& value) {
    const VARIANT& v = value.Raw();
    if (V_VT(&v) == VT_DISPATCH) return comkit::ComPtr<IUnknown>(V_DISPATCH(&v));
    if (V_VT(&v) == VT_UNKNOWN) return comkit::ComPtr<IUnknown>(V_UNKNOWN(&v));
    return nullptr;
}

}  // namespace

CSECommand::CSECommand(CSEApp* owner) : owner_(owner) {}

// Unadvise needs the command and the mouse, so it comes before their release. The sinks are
// detached last: one that the host still holds would otherwise keep a pointer to a destroyed
// command. Overrides in derived classes are not reached from here, as virtual calls in a
// destructor stop at this class.
CSECommand::~CSECommand() {
    Unadvise();
    ReleaseCommand();
    if (commandEvents_) commandEvents_->Detach();
    if (mouseEvents_) mouseEvents_->Detach();
    if (windowEvents_) windowEvents_->Detach();
}

HRESULT CSECommand::Create(int mode) {
    IDispatch* application = HostApplication();
    if (!application) throw comkit::ComError(E_POINTER);
    comkit::ComPtr<IUnknown> made =
        ObjectOf(comkit::DispOrThrow(application).Call(sehost::app::kCreateCommand, {comkit::Variant(static_cast<long>(mode))}));
    if (made) {
        const HRESULT hr = made->QueryInterface(sehost::kCommandIid, command_.OutVoid());
        // A missing interface is not raised: command_ stays null and the result is left to the
        // Advise call below. Other failures are raised.
        if (FAILED(hr) && hr != E_NOINTERFACE) throw comkit::ComError(hr);
    }

    commandEvents_ = comkit::Make<CSECommandEvents>(this);
    HRESULT hr = commandEvents_->Advise(command_.Get());
    // In other modes the mouse and the two further sinks stay null, which Unadvise and the
    // destructor test for.
    if (FAILED(hr) || mode != kMouseMode) return hr;

    comkit::ComPtr<IUnknown> mouse;
    comkit::ThrowIfFailed(sehost::CommandMouse(command_.Get(), mouse.Out()));
    // The result is not checked; without this interface mouse_ stays null and the outcome rests
    // with Advise.
    if (mouse) mouse->QueryInterface(sehost::kMouseLocateIid, mouse_.OutVoid());
    mouseEvents_ = comkit::Make<CSEMouseEvents>(this);
    hr = mouseEvents_->Advise(mouse_.Get());
    if (FAILED(hr)) return hr;

    windowEvents_ = comkit::Make<CSECommandWindowEvents>(this);
    // The window is held only for this call, so Unadvise has to ask the command for it again.
    comkit::ComPtr<IUnknown> window;
    comkit::ThrowIfFailed(sehost::CommandWindow(command_.Get(), window.Out()));
    return windowEvents_->Advise(window.Get());
}

// The command events go last, and command_ must still be held here: it is the source of both its
// own events and the command window. Each step is skipped when its sink or source is missing, so a
// Create that failed halfway can be undone too.
void CSECommand::Unadvise() {
    if (mouseEvents_ && mouse_) mouseEvents_->Unadvise(mouse_.Get());
    if (windowEvents_ && windowEvents_->Advised() && command_) {
        comkit::ComPtr<IUnknown> window;
        if (SUCCEEDED(sehost::CommandWindow(command_.Get(), window.Out())) && window) windowEvents_->Unadvise(window.Get());
    }
    if (commandEvents_ && command_) commandEvents_->Unadvise(command_.Get());
}

void CSECommand::ReleaseCommand() {
    command_.Reset();
    mouse_.Reset();
}

HRESULT CSECommand::Terminate() {
    if (terminated_) return S_OK;
    // Set before anything else, so a termination event that comes again, even from within the
    // steps below, returns S_OK at once.
    terminated_ = true;
    Unadvise();
    // The guard of its own turns an exception into a result, so the releases below still run. The
    // handler still finds the host command and the mouse, though the sinks have been unadvised by
    // then.
    const HRESULT hr = comkit::Guard([&] { return OnTerminate(); });
    ReleaseCommand();
    ReleaseCreatorReference();
    return hr;
}

void CSECommand::ReleaseCreatorReference() {
    if (creatorReleased_) return;
    // Set before Release, which may destroy this object; no member may be touched after it.
    creatorReleased_ = true;
    Release();
}

void CSECommand::EndHostCommand() { sehost::EndCommand(command_.Get()); }

// --- command events

HRESULT STDMETHODCALLTYPE CSECommandEvents::OnActivate() {
    return Forward(this, command_, [](CSECommand& c) { return c.OnActivate(); });
}
HRESULT STDMETHODCALLTYPE CSECommandEvents::Event2() {
    return Forward(this, command_, [](CSECommand& c) { return c.OnCommandEvent2(); });
}
// Goes to Terminate and not straight to the virtual handler, so the disconnect and the releases
// happen around it whatever a derived class overrides.
HRESULT STDMETHODCALLTYPE CSECommandEvents::OnTerminate() {
    return Forward(this, command_, [](CSECommand& c) { return c.Terminate(); });
}
HRESULT STDMETHODCALLTYPE CSECommandEvents::Event4(LONG a, VARIANT_BOOL* b) {
    return Forward(this, command_, [&](CSECommand& c) { return c.OnCommandEvent4(a, b); });
}
HRESULT STDMETHODCALLTYPE CSECommandEvents::Event5(LONG a, LONG b) {
    return Forward(this, command_, [&](CSECommand& c) { return c.OnCommandEvent5(a, b); });
}
HRESULT STDMETHODCALLTYPE CSECommandEvents::Event6(LONG a) {
    return Forward(this, command_, [&](CSECommand& c) { return c.OnCommandEvent6(a); });
}
HRESULT STDMETHODCALLTYPE CSECommandEvents::Event7(LONG a, LONG b) {
    return Forward(this, command_, [&](CSECommand& c) { return c.OnCommandEvent7(a, b); });
}

// --- mouse events

HRESULT STDMETHODCALLTYPE CSEMouseEvents::OnMouseEvent(short button, short shift, double x, double y, double z,
                                                       IDispatch* window, LONG keyPointType, IDispatch* graphic) {
    return Forward(this, command_, [&](CSECommand& c) {
        return c.OnMouseEvent(button, shift, x, y, z, window, keyPointType, graphic);
    });
}

HRESULT CSEMouseEvents::Other(int n, short button, short shift, double x, double y, double z, IDispatch* window,
                              LONG keyPointType, IDispatch* graphic) {
    return Forward(this, command_, [&](CSECommand& c) {
        return c.OnOtherMouseEvent(n, button, shift, x, y, z, window, keyPointType, graphic);
    });
}

// Makes the bodies of mouse events 2 to 6, which differ only in the number passed on: MouseEvent4
// reaches OnOtherMouseEvent with n = 4. Event 1 has a handler of its own.
#define CSE_OTHER_MOUSE_EVENT(name, n)                                                                              \
    HRESULT STDMETHODCALLTYPE CSEMouseEvents::name(short button, short shift, double x, double y, double z,         \
                                                   IDispatch* window, LONG keyPointType, IDispatch* graphic) {      \
        return Other(n, button, shift, x, y, z, window, keyPointType, graphic);                                     \
    }
CSE_OTHER_MOUSE_EVENT(MouseEvent2, 2)
CSE_OTHER_MOUSE_EVENT(MouseEvent3, 3)
CSE_OTHER_MOUSE_EVENT(MouseEvent4, 4)
CSE_OTHER_MOUSE_EVENT(MouseEvent5, 5)
CSE_OTHER_MOUSE_EVENT(MouseEvent6, 6)
#undef CSE_OTHER_MOUSE_EVENT

// --- command window events

HRESULT STDMETHODCALLTYPE CSECommandWindowEvents::OnWindowMessage(LONG window, LONG message, LONG_PTR wParam,
                                                                   LONG_PTR lParam) {
    return Forward(this, command_, [&](CSECommand& c) { return c.OnCommandWindowMessage(window, message, wParam, lParam); });
}
