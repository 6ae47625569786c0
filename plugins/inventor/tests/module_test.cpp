// The deliverable InvBridge.dll as the system and the host use it: registration into a
// registry sandbox and its removal, its version, its class objects, and activation of
// the add-in made through its own DllGetClassObject.
#include <gtest/gtest.h>
#include <string>
#include "comkit/comptr.h"
#include "fakeinventor.h"
#include "invbridge.h"
#include "invhost.h"
#include "stahost.h"
#include "tvtest.h"

namespace {

using comkit::ComPtr;

// Loads the built InvBridge.dll and checks it from outside, through its exports, its version
// resource and the registry keys it writes. Registration runs against a sandboxed registry, is
// read back value by value and is then undone through a second server object. The class tests
// create objects through the module's own factory and check that it agrees to unload once they are
// released. The last test takes the add-in through a whole life against the fake host: activation,
// a command, deactivation and release.
const wchar_t kClsid[] = L"{B4A1FDAE-DF01-4F8F-BDF0-6F349DEC69B5}";
const wchar_t kUserEvents[] = L"{91B97381-1F48-4A27-80A5-9A0F615DFB05}";
const wchar_t kAppEvents[] = L"{C54B660E-3772-478C-85AC-3AA3F996C7EA}";
const wchar_t kLibId[] = L"{2B4C968B-C9C7-4171-ACC4-15B7144E877E}";
const wchar_t kCategory[] = L"{39AD2B5C-7A29-11D6-8E0A-0010B541CAA8}";
const wchar_t kToolbar[] = L"{86E06C01-A167-4c9c-A481-D5E414553374}";

// Serves both for loading the module and as the expected InprocServer32 value, so registration has
// to write the path in this same spelling.
std::wstring Deliverable() { return tvt::BinDir() + L"\\InvBridge.dll"; }

// A value as text (a DWORD in decimal); "<none>" when it is missing.
std::wstring Read(const std::wstring& key, const wchar_t* name) {
    BYTE data[2048] = {};
    // Two bytes are held back from the zeroed buffer, so text read from it ends in a null
    // character even when the value fills the rest.
    DWORD size = sizeof data - 2, type = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) != ERROR_SUCCESS)
        return L"<none>";
    // The prefix keeps a number apart from text with the same digits: "dword 34" does not match a
    // string value "34".
    if (type == REG_DWORD) return L"dword " + std::to_wstring(*reinterpret_cast<DWORD*>(data));
    return reinterpret_cast<const wchar_t*>(data);
}

TEST(Registration, WritesTheClassesTypeLibraryAndHostValuesAndRemovesThem) {
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    // These parent keys exist on a real system, so they are created before the module registers
    // itself below them.
    for (const wchar_t* parent : {L"CLSID", L"TypeLib", L"Interface"}) tvt::RegWriteString(HKEY_CLASSES_ROOT, parent, L"", L"");
    const std::wstring c = std::wstring(L"CLSID\\") + kClsid;
    // Planted before registration and expected to be gone afterwards: the class key must be
    // replaced, not merged with what an earlier registration left.
    ASSERT_TRUE(tvt::RegWriteString(HKEY_CLASSES_ROOT, c, L"Stale", L"1"));
    {
        // The block ends this server object before the registry is read, and unregistration below
        // starts from a new one, so neither depends on state kept from registering.
        comhost::InprocServer server(Deliverable());
        ASSERT_TRUE(server.Loaded()) << server.LoadError();
        ASSERT_EQ(S_OK, server.Register());
    }
    // A null value name stands for the default value of the key.
    struct Row {
        std::wstring key;
        const wchar_t* value;
        std::wstring data;
    } const rows[] = {
        {L"InvBridge.KvoInventor.1\\CLSID", nullptr, kClsid},
        {L"InvBridge.KvoInventor\\CurVer", nullptr, L"InvBridge.KvoInventor.1"},
        {c, nullptr, L"KvoInventor"},
        {c, L"Stale", L"<none>"},
        {c + L"\\ProgID", nullptr, L"InvBridge.KvoInventor.1"},
        {c + L"\\VersionIndependentProgID", nullptr, L"InvBridge.KvoInventor"},
        {c + L"\\InprocServer32", nullptr, Deliverable()},
        {c + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {c + L"\\TypeLib", nullptr, kLibId},
        {c + L"\\Settings", L"LoadOnStartUp", L"1"},
        {c + L"\\Settings", L"SupportedSoftwareVersionEqualTo", L"9..;10..;11.."},
        {c + L"\\Settings", L"Type", L"Standard"},
        {c + L"\\Settings", L"Version", L"dword 34"},
        {c + L"\\Required Categories", nullptr, kCategory},
        {c + L"\\Description", nullptr, L"KvoInventor v. 1.1.2 (r360)"},
        {std::wstring(L"CLSID\\") + kUserEvents, nullptr, L"UserEvents Class"},
        {std::wstring(L"CLSID\\") + kUserEvents + L"\\ProgID", nullptr, L"InvBridge.UserEvents.1"},
        {std::wstring(L"CLSID\\") + kAppEvents, nullptr, L"AppEvents Class"},
        {std::wstring(L"CLSID\\") + kAppEvents + L"\\VersionIndependentProgID", nullptr, L"InvBridge.AppEvents"},
        {std::wstring(L"TypeLib\\") + kLibId + L"\\1.0", nullptr, L"InvBridge 1.0 Type Library"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.data, Read(r.key, r.value)) << comkit::Utf8(r.key) << " " << (r.value ? comkit::Utf8(r.value) : "");
    // These keys are checked for existence alone. Programmable belongs to the two event classes
    // and must be absent from the add-in's own key.
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, c + L"\\Implemented Categories\\" + kCategory));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kUserEvents + L"\\Programmable"));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(L"CLSID\\") + kAppEvents + L"\\Programmable"));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, c + L"\\Programmable"));

    {
        comhost::InprocServer server(Deliverable());
        ASSERT_EQ(S_OK, server.Unregister());
    }
    for (const std::wstring& key : {c, std::wstring(L"CLSID\\") + kUserEvents, std::wstring(L"CLSID\\") + kAppEvents,
                                    std::wstring(L"InvBridge.KvoInventor"), std::wstring(L"InvBridge.KvoInventor.1"),
                                    std::wstring(L"InvBridge.AppEvents.1"), std::wstring(L"TypeLib\\") + kLibId})
        EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, key)) << comkit::Utf8(key);
}

TEST(Module, CarriesVersion1_1_2_360) {
    const std::wstring path = Deliverable();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_NE(0u, size);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, &data[0]));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root block "\\" gives the fixed version record. The pointer leads into data, so that
    // buffer must outlive the checks and info is never freed.
    ASSERT_TRUE(VerQueryValueW(&data[0], L"\\", reinterpret_cast<void**>(&info), &length));
    // MAKELONG takes the low word first: (1, 1) is version 1.1, and (360, 2) puts 2 in the high
    // word and 360 in the low one, which together read 1.1.2.360.
    EXPECT_EQ(MAKELONG(1, 1), info->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(360, 2), info->dwFileVersionLS);
    EXPECT_EQ(info->dwFileVersionMS, info->dwProductVersionMS);
    EXPECT_EQ(info->dwFileVersionLS, info->dwProductVersionLS);
}

TEST(Module, GivesClassObjectsOfItsThreeClassesOnly) {
    comhost::Apartment apartment;
    comhost::InprocServer server(Deliverable());
    ASSERT_TRUE(server.Loaded());
    // Both pointers live inside the loop body and are released on each pass; an object still held
    // would keep the module from agreeing to unload at the end.
    for (const CLSID* clsid : {&CLSID_KvoInventor, &CLSID_UserEvents, &CLSID_AppEvents}) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(S_OK, server.CreateObject(*clsid, IID_IUnknown, object.OutVoid()));
        ComPtr<IDispatch> dispatch;
        EXPECT_EQ(S_OK, object.As(IID_IDispatch, &dispatch));
    }
    ComPtr<IUnknown> none;
    // IID_IUnknown serves as a class identifier that the module does not implement.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, server.GetClassObject(IID_IUnknown, IID_IClassFactory, none.OutVoid()));
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

TEST(Module, TheHostActivatesAndDeactivatesTheAddInMadeByTheClassFactory) {
    // The order of these locals matters, since they are destroyed in reverse: if an assertion ends
    // the test early, the add-in is released before its server, and both go before the host, the
    // sandbox and the apartment.
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    FakeInventor host;
    // The host is not ready while the add-in activates, yet the five definitions and three toolbar
    // controls must exist as soon as Activate returns.
    host.SetReady(false);
    comhost::InprocServer server(Deliverable());
    ComPtr<IInvAddInServer> addIn;
    ASSERT_EQ(S_OK, server.CreateObject(CLSID_KvoInventor, IID_IInvAddInServer, addIn.OutVoid()));
    ASSERT_EQ(S_OK, addIn->Activate(host.Site(), VARIANT_TRUE));
    EXPECT_EQ(5u, host.DefinitionOrder().size());
    EXPECT_EQ(3u, host.Controls(kToolbar).size());
    EXPECT_EQ(1u, host.AppSinks());
    EXPECT_EQ(1u, host.UserInterfaceSinks());
    // S_FALSE refuses unloading while the add-in is alive.
    EXPECT_EQ(S_FALSE, server.CanUnloadNow());
    EXPECT_EQ(S_OK, addIn->ExecuteCommand(6));
    ComPtr<IUnknown> automation;
    EXPECT_EQ(E_NOTIMPL, addIn->GetAutomation(automation.Out()));
    ASSERT_EQ(S_OK, addIn->Deactivate());
    EXPECT_EQ(0u, host.AppSinks());
    // The test's own reference has to go first, as it would hold the module even after Deactivate
    // has removed the event sink.
    addIn.Reset();
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
