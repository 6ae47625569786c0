// The application messages of the host and the application framework over them.
//
// The host calls the module's exported acrxEntryPoint(message, packet) once with
// kInitAppMsg when it loads the module, with kLoadDwgMsg and kUnloadDwgMsg as drawings
// open and close, and with kUnloadAppMsg before it frees the module (also when it exits).
// The application object derives from AcRxArxApp and overrides the handlers it needs;
// Dispatch picks the handler of a message. Each handler of the base answers kRetOK; the
// start-up handler first lets the host unload the module later and declares it fit for
// several open drawings.
#pragma once
#include "acbase.h"

namespace AcRx {
enum AppMsgCode {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16,
};
enum AppRetCode {
    kRetOK = 0,
    kRetError = 3,
};
}  // namespace AcRx

extern "C" {
// With the packet of kInitAppMsg: the host may unload the module on request.
bool acrxUnlockApplication(void* appId);
// With the packet of kInitAppMsg: the module copes with several open drawings.
bool acrxRegisterAppMDIAware(void* appId);
}

// The entry point a module exports (by name, undecorated).
typedef AcRx::AppRetCode (*AcRxEntryPointFn)(AcRx::AppMsgCode message, void* packet);

// The application framework: one handler per message, in the order of the messages,
// then the registration of server components.
class AcRxArxApp {
public:
    virtual AcRx::AppRetCode On_kInitAppMsg(void* packet) {
        acrxUnlockApplication(packet);
        acrxRegisterAppMDIAware(packet);
        return AcRx::kRetOK;
    }
    virtual AcRx::AppRetCode On_kUnloadAppMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kLoadDwgMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kUnloadDwgMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kInvkSubrMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kCfgMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kEndMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kQuitMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kSaveMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kDependencyMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kNoDependencyMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kOleUnloadAppMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kPreQuitMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kInitDialogMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kEndDialogMsg(void*) { return AcRx::kRetOK; }
    virtual AcRx::AppRetCode On_kSuspendMsg(void*) { return AcRx::kRetOK; }
    virtual void RegisterServerComponents() {}
    virtual ~AcRxArxApp() {}

    AcRx::AppRetCode Dispatch(AcRx::AppMsgCode message, void* packet) {
        switch (message) {
        case AcRx::kInitAppMsg: return On_kInitAppMsg(packet);
        case AcRx::kUnloadAppMsg: return On_kUnloadAppMsg(packet);
        case AcRx::kLoadDwgMsg: return On_kLoadDwgMsg(packet);
        case AcRx::kUnloadDwgMsg: return On_kUnloadDwgMsg(packet);
        case AcRx::kInvkSubrMsg: return On_kInvkSubrMsg(packet);
        case AcRx::kCfgMsg: return On_kCfgMsg(packet);
        case AcRx::kEndMsg: return On_kEndMsg(packet);
        case AcRx::kQuitMsg: return On_kQuitMsg(packet);
        case AcRx::kSaveMsg: return On_kSaveMsg(packet);
        case AcRx::kDependencyMsg: return On_kDependencyMsg(packet);
        case AcRx::kNoDependencyMsg: return On_kNoDependencyMsg(packet);
        case AcRx::kOleUnloadAppMsg: return On_kOleUnloadAppMsg(packet);
        case AcRx::kPreQuitMsg: return On_kPreQuitMsg(packet);
        case AcRx::kInitDialogMsg: return On_kInitDialogMsg(packet);
        case AcRx::kEndDialogMsg: return On_kEndDialogMsg(packet);
        case AcRx::kSuspendMsg: return On_kSuspendMsg(packet);
        default: return AcRx::kRetOK;
        }
    }
};
