// The add-in object against the fake Inventor, in a registry sandbox, with the
// scriptable client library beside the test program (its script set before activation).
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "comkit/comptr.h"
#include "eventwindow.h"
#include "fakeinventor.h"
#include "fakezi.h"
#include "inventor.h"
#include "invhost.h"
#include "stahost.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace invtest {

inline FakeZiControl& Zi() {
    static FakeZiControl fake;
    static bool bound = fake.Bind();
    EXPECT_TRUE(bound);
    return fake;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// The library's record lines that begin with prefix ("ZiSyncSet" for what was sent).
inline std::vector<std::string> ZiCalls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : Lines(Zi().Log()))
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

const wchar_t kMappingEditor[] = L"{7FA4BFDB-BAAD-443c-BE9A-FC23AE522044}";
const wchar_t kDeviceSettings[] = L"{10C0299F-4AAC-44f2-9CAA-0EB815C9AD98}";
const wchar_t kHelp[] = L"{3421AEB5-C0AD-4db6-B517-F0D352D1FC58}";
const wchar_t kNext[] = L"{0529B8CD-66EB-4914-AB52-86871A468C78}";
const wchar_t kPrevious[] = L"{974457F7-306E-4531-A941-E6F7B9DE8032}";
const wchar_t kToolbar[] = L"{86E06C01-A167-4c9c-A481-D5E414553374}";
const wchar_t kConfigurations[] = L"SOFTWARE\\Marovin\\Marovin Add-In for Inventor\\Configurations\\";

class AddInTest : public ::testing::Test {
protected:
    // The library answers device 29 with 15 buttons unless the test scripts otherwise.
    void SetUp() override {
        Zi().Script("device 29 15\n");
        Zi().ClearLog();
    }
    void TearDown() override {
        if (active) addIn->Deactivate();
        active = false;
    }
    HRESULT Activate(bool firstTime = true) {
        HRESULT hr = addIn->Activate(host.Site(), firstTime ? VARIANT_TRUE : VARIANT_FALSE);
        active = SUCCEEDED(hr);
        return hr;
    }
    // Dispatches the thread's messages until the event window's queue is handled.
    void Pump(DWORD ms = 200) { comhost::PumpMessages(ms); }
    // A record handed to the add-in's callback on this thread; the callback's answer.
    int Deliver(const ZiHvtEvent& event, int route = FAKEZI_CALLBACK_HERE) {
        int answer = Zi().Deliver(&event, route);
        Pump(50);
        return answer;
    }
    // The driver's query: the full synchronisation runs (and the first time marks the
    // add-in initialised).
    void Query() { Deliver(FakeZiSync(ZI_SYNC_OP_COMMAND, ZI_SYNC_ITEM_QUERY, {})); }
    DWORD RegDword(const std::wstring& key, const wchar_t* name) {
        DWORD value = 0xDEADBEEF, size = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, nullptr, &value, &size);
        return value;
    }

    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    uirecord::UiRecorder ui;
    FakeInventor host;
    comkit::ComPtr<CKvoInventor> addIn = comkit::Make<CKvoInventor>();
    bool active = false;
};

}  // namespace invtest
