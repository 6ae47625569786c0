// The module's four COM server exports: class objects of the add-in and its two event
// classes, and the self-registration.
#include <windows.h>
#include "comkit/classfactory.h"
#include "comkit/guard.h"
#include "inventor.h"
#include "registration.h"
#include "sinks.h"

namespace {

comkit::ClassFactory g_addIn(comkit::Create<CKvoInventor>);
comkit::ClassFactory g_userEvents(comkit::Create<CUserEvents>);
comkit::ClassFactory g_appEvents(comkit::Create<CAppEvents>);
const comkit::ClassEntry kClasses[] = {
    {&CLSID_KvoInventor, &g_addIn}, {&CLSID_UserEvents, &g_userEvents}, {&CLSID_AppEvents, &g_appEvents}};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) { return comkit::GetClassObject(kClasses, clsid, iid, out); }

STDAPI DllCanUnloadNow() { return comkit::CanUnloadNow(); }

STDAPI DllRegisterServer() {
    return comkit::Guard([] { return RegisterAddIn(); });
}

STDAPI DllUnregisterServer() {
    return comkit::Guard([] { return UnregisterAddIn(); });
}
