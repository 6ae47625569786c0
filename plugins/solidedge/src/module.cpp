// The module's four COM server exports.
#include <windows.h>
#include "addin.h"
#include "comkit/classfactory.h"
#include "comkit/guard.h"
#include "registration.h"

namespace {

comkit::ClassFactory g_addInFactory(CSEAddin::Create);
const comkit::ClassEntry kClasses[] = {{&CLSID_SEAddin, &g_addInFactory}};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) { return comkit::GetClassObject(kClasses, clsid, iid, out); }

STDAPI DllCanUnloadNow() { return comkit::CanUnloadNow(); }

STDAPI DllRegisterServer() {
    return comkit::Guard([] { return RegisterAddIn(); });
}

STDAPI DllUnregisterServer() {
    // The guard's result is dropped, so unregistering reports S_OK even when UnregisterAddIn fails
    // or throws. DllRegisterServer differs: it hands its result back to the caller.
    comkit::Guard([] { return UnregisterAddIn(); });
    return S_OK;
}
