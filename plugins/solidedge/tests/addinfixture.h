// The add-in in the test program's own process against the fake Solid Edge: the COM
// object made through its creation function, the registry in a sandbox (the options
// live in HKEY_CURRENT_USER) and the user-interface seams recorded.
#pragma once
#include <gtest/gtest.h>
#include "addin.h"
#include "comkit/comptr.h"
#include "fakesolidedge.h"
#include "processwide.h"
#include "seapp.h"
#include "stahost.h"
#include "tvtest.h"
#include "uirecorder.h"

class AddInFixture : public ::testing::Test {
protected:
    ~AddInFixture() override {
        Disconnect();
        // The process-wide host references would outlive the fake host.
        SetHostApplication(nullptr);
        SetHostAddIn(nullptr);
    }

    HRESULT Connect() {
        if (!addIn) {
            HRESULT hr = CSEAddin::Create(nullptr, IID_ISeHostAddIn, addIn.OutVoid());
            if (FAILED(hr)) return hr;
        }
        return addIn->OnHostConnect(host.Application(), 0, host.AddIn());
    }
    void Disconnect() {
        if (!addIn) return;
        addIn->OnHostDisconnect(0);
        addIn.Reset();
    }
    CSEApp& App() { return *static_cast<CSEAddin*>(addIn.Get())->App(); }

    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    FakeSolidEdge host;
    uirecord::UiRecorder ui{&host.Log()};
    comkit::ComPtr<ISeHostAddIn> addIn;
};
