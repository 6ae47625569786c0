// The add-in's COM class: the object the host creates and connects. It answers the
// host's add-in interface and ISupportErrorInfo, can be aggregated, and owns the main
// object CSEApp between the host's connect and disconnect.
//
// Lifecycle: the class factory creates it -> OnHostConnect (CSEApp created and attached)
// -> OnEnvironmentConnect once per environment the host activates (the add-in's
// commands registered there) -> OnHostDisconnect (CSEApp detached and released). All
// on the host's user-interface thread (apartment-threaded class).
#pragma once
#include <windows.h>
#include <oaidl.h>
#include "comkit/comptr.h"
#include "vlnse.h"

class CSEApp;

// {F7303B90-FC2A-11D2-9258-00C04F79BE98}
const CLSID CLSID_SEAddin = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};

class CSEAddin final : public ISeHostAddIn, public ISupportErrorInfo {
public:
    // The class factory's creation: an aggregate (outer non-null) hands out its inner
    // IUnknown only.
    static HRESULT Create(IUnknown* outer, REFIID iid, void** out);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return outer_->QueryInterface(iid, out); }
    ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

    HRESULT STDMETHODCALLTYPE OnHostConnect(IDispatch* application, LONG connectMode, IUnknown* addInInstance) override;
    HRESULT STDMETHODCALLTYPE OnEnvironmentConnect(BSTR environmentCategory, IDispatch* environment,
                                                   VARIANT_BOOL firstTime) override;
    HRESULT STDMETHODCALLTYPE OnHostDisconnect(LONG disconnectMode) override;

    // S_OK for the host's add-in object interface, S_FALSE for any other.
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

    // The main object while the host is connected (null otherwise).
    CSEApp* App() const { return app_.Get(); }

private:
    // The object's own IUnknown (its identity when it is not aggregated).
    struct Inner : IUnknown {
        CSEAddin* self;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
        ULONG STDMETHODCALLTYPE AddRef() override;
        ULONG STDMETHODCALLTYPE Release() override;
    };

    explicit CSEAddin(IUnknown* outer);
    ~CSEAddin();
    void AddEnvironmentCommands(BSTR category, IDispatch* environment, bool firstTime);

    Inner inner_;
    IUnknown* outer_;
    volatile LONG refs_ = 1;
    comkit::ComPtr<CSEApp> app_;
};

// The connected add-in object (null while none is connected).
CSEAddin* ConnectedAddIn();
