// The base of the add-in's interactive host commands (the rotation point and axis
// picks): it makes the host command, connects sinks to the command's events (and, in
// mode 2, to its mouse and command window), forwards every event to a virtual handler
// with an empty default, and disconnects when the host terminates the command.
//
// Lifecycle, all on the host's user-interface thread:
//   1. the creator makes the concrete command (reference count 1: the creator's) with
//      its CSEApp and calls Create (mode); on success it starts the host command
//      (sehost::StartCommand on HostCommand()). When Create or the start fails, the
//      creator releases its reference with ReleaseCreatorReference: the host need not
//      terminate a command that did not start.
//   2. the host fires events; each reaches its handler with the command and the sink
//      kept alive for the call, so a handler may end the command (EndHostCommand) and
//      have the host terminate it before the handler returns.
//   3. the termination event unadvises, runs OnTerminate, releases the host command and
//      the mouse, and releases the creator's reference (once, however often it comes).
//   4. the destructor disconnects whatever is still connected; sinks the host still
//      holds then answer S_OK without reaching the command.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "comkit/comptr.h"
#include "comkit/eventsink.h"
#include "comkit/object.h"
#include "vlnse.h"

class CSEApp;
class CSECommandEvents;
class CSEMouseEvents;
class CSECommandWindowEvents;

class CSECommand : public comkit::Object<IUnknown> {
public:
    explicit CSECommand(CSEApp* owner);
    ~CSECommand() override;

    // Makes the host command (application DISPID 78 with the mode) and advises the
    // command events sink; mode 2 also advises the mouse and command window sinks. The
    // first failed advise's result, else the last advise's; a host error making the
    // command or getting its mouse or window is raised (comkit::ComError), E_POINTER
    // without a host application.
    virtual HRESULT Create(int mode);
    // Unadvises the sinks that are advised (failures are ignored).
    virtual void Unadvise();
    // Releases the host command and the mouse.
    virtual void ReleaseCommand();

    // Command events 1 to 7 (3: the command is being terminated).
    virtual HRESULT OnActivate() { return S_OK; }
    virtual HRESULT OnCommandEvent2() { return S_OK; }
    virtual HRESULT OnTerminate() { return S_OK; }
    virtual HRESULT OnCommandEvent4(LONG, VARIANT_BOOL* answer) {
        if (answer) *answer = VARIANT_FALSE;
        return S_OK;
    }
    virtual HRESULT OnCommandEvent5(LONG, LONG) { return S_OK; }
    virtual HRESULT OnCommandEvent6(LONG) { return S_OK; }
    virtual HRESULT OnCommandEvent7(LONG, LONG) { return S_OK; }
    // Mouse event 1, and events 2 to 6 (n) with the same arguments.
    virtual HRESULT OnMouseEvent(short button, short shift, double x, double y, double z, IDispatch* window,
                                 LONG keyPointType, IDispatch* graphic) {
        return S_OK;
    }
    virtual HRESULT OnOtherMouseEvent(int n, short button, short shift, double x, double y, double z, IDispatch* window,
                                      LONG keyPointType, IDispatch* graphic) {
        return S_OK;
    }
    // The command window's message.
    virtual HRESULT OnCommandWindowMessage(LONG window, LONG message, LONG_PTR wParam, LONG_PTR lParam) { return S_OK; }

    // The termination event as the sink runs it.
    HRESULT Terminate();
    // Releases the creator's reference once: the termination does, and so does a creator
    // whose command did not start.
    void ReleaseCreatorReference();

    IUnknown* HostCommand() const { return command_.Get(); }
    IUnknown* Mouse() const { return mouse_.Get(); }
    CSEApp* Owner() const { return owner_.Get(); }

protected:
    // Asks the host to end the command (its result is ignored); the host may terminate
    // it before this returns.
    void EndHostCommand();

private:
    comkit::ComPtr<CSEApp> owner_;
    comkit::ComPtr<IUnknown> command_;   // sehost::kCommandIid
    comkit::ComPtr<IUnknown> mouse_;     // sehost::kMouseLocateIid; mode 2 only
    comkit::ComPtr<CSECommandEvents> commandEvents_;
    comkit::ComPtr<CSEMouseEvents> mouseEvents_;
    comkit::ComPtr<CSECommandWindowEvents> windowEvents_;
    bool terminated_ = false;
    bool creatorReleased_ = false;
};

// The sinks: each holds its command (cleared by the command's destructor) and calls the
// handler under the entry-point guard.
class CSECommandEvents : public comkit::Sink<ISeHostCommandEvents> {
public:
    explicit CSECommandEvents(CSECommand* command)
        : comkit::Sink<ISeHostCommandEvents>(IID_ISeHostCommandEvents), command_(command) {}
    void Detach() { command_ = nullptr; }

    HRESULT STDMETHODCALLTYPE OnActivate() override;
    HRESULT STDMETHODCALLTYPE Event2() override;
    HRESULT STDMETHODCALLTYPE OnTerminate() override;
    HRESULT STDMETHODCALLTYPE Event4(LONG a, VARIANT_BOOL* b) override;
    HRESULT STDMETHODCALLTYPE Event5(LONG a, LONG b) override;
    HRESULT STDMETHODCALLTYPE Event6(LONG a) override;
    HRESULT STDMETHODCALLTYPE Event7(LONG a, LONG b) override;

private:
    CSECommand* command_;
};

class CSEMouseEvents : public comkit::Sink<ISeHostMouseEvents> {
public:
    explicit CSEMouseEvents(CSECommand* command)
        : comkit::Sink<ISeHostMouseEvents>(IID_ISeHostMouseEvents), command_(command) {}
    void Detach() { command_ = nullptr; }

#define CSE_MOUSE_EVENT(name) \
    HRESULT STDMETHODCALLTYPE name(short button, short shift, double x, double y, double z, IDispatch* window, \
                                   LONG keyPointType, IDispatch* graphic) override
    CSE_MOUSE_EVENT(OnMouseEvent);
    CSE_MOUSE_EVENT(MouseEvent2);
    CSE_MOUSE_EVENT(MouseEvent3);
    CSE_MOUSE_EVENT(MouseEvent4);
    CSE_MOUSE_EVENT(MouseEvent5);
    CSE_MOUSE_EVENT(MouseEvent6);
#undef CSE_MOUSE_EVENT

private:
    HRESULT Other(int n, short button, short shift, double x, double y, double z, IDispatch* window, LONG keyPointType,
                  IDispatch* graphic);
    CSECommand* command_;
};

class CSECommandWindowEvents : public comkit::Sink<ISeHostCommandWindowEvents> {
public:
    explicit CSECommandWindowEvents(CSECommand* command)
        : comkit::Sink<ISeHostCommandWindowEvents>(IID_ISeHostCommandWindowEvents), command_(command) {}
    void Detach() { command_ = nullptr; }
    HRESULT STDMETHODCALLTYPE OnWindowMessage(LONG window, LONG message, LONG_PTR wParam, LONG_PTR lParam) override;

private:
    CSECommand* command_;
};
