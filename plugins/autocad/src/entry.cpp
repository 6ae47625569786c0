// The application object and the entry point AutoCAD calls for every application message.
#include "entry.h"
#include "appstate.h"
#include "records.h"
#include "startup.h"
#include "viewcontext.h"

namespace acadkvo {

// Ties the application's start, stop and drawing load to AutoCAD's messages. Each handler lets the
// base class do its part first and returns the base's result, whatever the work after it did.
class CR17dApp : public AcRxArxApp {
public:
    AcRx::AppRetCode On_kInitAppMsg(void* packet) override {
        const AcRx::AppRetCode result = AcRxArxApp::On_kInitAppMsg(packet);
        StartUp();
        return result;
    }
    AcRx::AppRetCode On_kUnloadAppMsg(void* packet) override {
        const AcRx::AppRetCode result = AcRxArxApp::On_kUnloadAppMsg(packet);
        ShutDown();
        return result;
    }
    AcRx::AppRetCode On_kLoadDwgMsg(void* packet) override {
        const AcRx::AppRetCode result = AcRxArxApp::On_kLoadDwgMsg(packet);
        SelectLoadedDrawingRecords();
        DrawingLoaded();
        return result;
    }
    AcRx::AppRetCode On_kUnloadDwgMsg(void* packet) override { return AcRxArxApp::On_kUnloadDwgMsg(packet); }
    // Pure virtual in the base class, so it must exist even with no COM server to register.
    void RegisterServerComponents() override {}
};

namespace {
// A static object, constructed as the module loads and so ready before the first message.
CR17dApp theApp;
}

}  // namespace acadkvo

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet) {
    try {
        return acadkvo::theApp.Dispatch(message, packet);
    } catch (...) {
        return AcRx::kRetError;
    }
}
