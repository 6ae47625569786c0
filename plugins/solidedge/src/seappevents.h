// The sinks of CSEApp on the host's event interfaces: the application events, the main
// window's messages and the add-in object's command events. Each holds a pointer back
// to CSEApp, cleared when CSEApp unadvises it; each method runs its body under the
// entry-point guard, so no exception reaches the host, and answers S_OK once detached.
#pragma once
#include "comkit/eventsink.h"
#include "vlnse.h"

class CSEApp;

class CSEAppEvents : public comkit::Sink<ISeHostApplicationEvents> {
public:
    explicit CSEAppEvents(CSEApp* app) : comkit::Sink<ISeHostApplicationEvents>(IID_ISeHostApplicationEvents), app_(app) {}
    void Detach() { app_ = nullptr; }

    HRESULT STDMETHODCALLTYPE OnActiveDocument(IDispatch* document) override;
    HRESULT STDMETHODCALLTYPE OnAfterCommand(LONG command) override;
    HRESULT STDMETHODCALLTYPE OnDocumentOpened(IDispatch* document) override;
    HRESULT STDMETHODCALLTYPE OnEnvironmentActivated(IDispatch* environment) override;
    HRESULT STDMETHODCALLTYPE OnWindowActivated(IDispatch* window) override;
    HRESULT STDMETHODCALLTYPE OnBeforeCommand(LONG command) override;
    HRESULT STDMETHODCALLTYPE OnEnvironmentDeactivated(IDispatch* environment) override;
    HRESULT STDMETHODCALLTYPE OnWindowEvent(IDispatch* window) override;

    HRESULT STDMETHODCALLTYPE Reserved4(IDispatch*, LONG, LONG, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved5(IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved7(IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved8(IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved11(IDispatch*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved12(IDispatch*, LONG, LONG, LONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved15() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved16(IDispatch*) override { return S_OK; }

private:
    // The rules of host commands 10108 and 57872 after the start-up.
    static HRESULT AfterCommandRules(CSEApp& app, LONG command);
    CSEApp* app_;
};

class CSEAppWindowEvents : public comkit::Sink<ISeHostApplicationWindowEvents> {
public:
    explicit CSEAppWindowEvents(CSEApp* app)
        : comkit::Sink<ISeHostApplicationWindowEvents>(IID_ISeHostApplicationWindowEvents), app_(app) {}
    void Detach() { app_ = nullptr; }
    HRESULT STDMETHODCALLTYPE OnWindowMessage(LONG window, LONG message, LONG_PTR wParam, LONG_PTR lParam) override;

private:
    CSEApp* app_;
};

class CSEInstanceEvents : public comkit::Sink<ISeHostAddInEvents> {
public:
    explicit CSEInstanceEvents(CSEApp* app) : comkit::Sink<ISeHostAddInEvents>(IID_ISeHostAddInEvents), app_(app) {}
    void Detach() { app_ = nullptr; }
    HRESULT STDMETHODCALLTYPE OnCommand(LONG commandId) override;
    HRESULT STDMETHODCALLTYPE OnCommandHelp(LONG_PTR window, LONG helpCommand, LONG commandId) override;
    HRESULT STDMETHODCALLTYPE OnCommandUpdateUI(LONG commandId, LONG* flags, BSTR* menuText, LONG* bitmapId) override;

private:
    CSEApp* app_;
};
