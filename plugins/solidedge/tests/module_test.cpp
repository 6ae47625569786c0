// The add-in's modules as the system and the host use them: the deliverable registered
// into a registry sandbox (the component categories manager writes the prefix's own
// classes root regardless, so that key is checked and removed afterwards), its class
// object and type library, and the test build connected to the fake Solid Edge.
#include <gtest/gtest.h>
#include <string.h>
#include <set>
#include "comkit/comptr.h"
#include "comkit/registrar.h"
#include "fakesolidedge.h"
#include "sehost.h"
#include "stahost.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace {

using comkit::ComPtr;

// Drives the built DLLs through their COM entry points and checks what they leave behind. The
// registration tests load the deliverable, register it inside a sandbox and compare the registry
// with expected rows, then remove the category key that lands outside the sandbox. The class
// object and type library tests need no registration, as they ask the loaded module or the file
// directly. The last fixture connects the test build to a fake host and follows one refused and
// one accepted connection until the module can be unloaded.
const CLSID kClsid = {0xF7303B90, 0xFC2A, 0x11D2, {0x92, 0x58, 0x00, 0xC0, 0x4F, 0x79, 0xBE, 0x98}};
const wchar_t kClassKey[] = L"CLSID\\{F7303B90-FC2A-11D2-9258-00C04F79BE98}";
const wchar_t kRealClassKey[] = L"Software\\Classes\\CLSID\\{F7303B90-FC2A-11D2-9258-00C04F79BE98}";
const wchar_t kCategory[] = L"{26B1D2D1-2B03-11D2-B589-080036E8B802}";
const wchar_t kLibKey[] = L"TypeLib\\{35EE51D6-033C-40F4-AEB0-A0CC5D93E924}";

std::wstring Deliverable() { return tvt::BinDir() + L"\\vlnse.dll"; }
std::wstring TestBuild() { return tvt::TestDir() + L"\\vlnsetest.dll"; }

// The value name of the add-in's texts: the user's default locale in hexadecimal. A
// second run of these tests starts the program under another locale (Wine takes it from
// LC_ALL when the process starts) and names the value it expects in VLNSE_LOCALE.
std::wstring LocaleName() {
    // The format gives lower-case hexadecimal without prefix or leading zeros, so locale 0x0409
    // becomes "409", the form used for the value names.
    wchar_t name[16];
    swprintf(name, 16, L"%x", static_cast<unsigned>(GetUserDefaultLCID()));
    return name;
}

// Returns a marker text for a missing key or value, so that the expected rows can ask for absence
// in the same way as for data. A null value name reads the key's default value.
std::wstring Read(const std::wstring& key, const wchar_t* value) {
    HKEY k;
    std::wstring text;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return L"<no key>";
    wchar_t data[1024] = {};
    // Two bytes are held back from the size, so the zeroed buffer still ends in a null. Data over
    // 2046 bytes makes the query fail and reads as "<no value>".
    DWORD size = sizeof data - 2, type = 0;
    if (RegQueryValueExW(k, value, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS) {
        // A number is turned into decimal text, so a DWORD of 1 and a string "1" compare alike.
        if (type == REG_DWORD) {
            DWORD number = 0;
            memcpy(&number, data, sizeof number);
            text = std::to_wstring(number);
        }
        else {
            // The stored size usually includes the terminating null, which would spoil the
            // comparison; the loop before the return strips it.
            text.assign(data, size / sizeof(wchar_t));
        }
    } else {
        text = L"<no value>";
    }
    RegCloseKey(k);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
}

// Lists the direct subkeys. A key that can't be opened gives the same empty list as a key without
// subkeys.
std::vector<std::wstring> Subkeys(HKEY root, const std::wstring& key) {
    std::vector<std::wstring> names;
    HKEY k;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // Reset in each round, because the call overwrites it with the length of the name it
        // found; a shorter leftover would make the next longer name fail.
        DWORD n = 256;
        if (RegEnumKeyExW(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(name);
    }
    RegCloseKey(k);
    return names;
}

// The category the component categories manager wrote into the prefix's own classes
// root, which goes again.
bool TakeRealCategory() {
    // Looked up before the deletions, since the result tells whether the category had been there.
    // The deletions' own results are ignored, so calling this again with the key already gone just
    // returns false.
    bool there = tvt::RegKeyExists(HKEY_LOCAL_MACHINE, std::wstring(kRealClassKey) + L"\\Implemented Categories\\" + kCategory);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRealClassKey);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kRealClassKey);
    return there;
}

// Keeps the trailing backslash, so a file name can be appended directly. Without a backslash, npos
// + 1 wraps to 0 and the result is empty.
std::wstring Folder(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

// TearDown also runs after a failed ASSERT, so the key outside the sandbox doesn't stay for the
// next test. The apartment is a member and therefore outlives every server object made in a test
// body.
class Registration : public ::testing::Test {
protected:
    void TearDown() override { TakeRealCategory(); }
    comhost::Apartment apartment;
};

TEST_F(Registration, TheClassAndTheAddInEntriesGoUnderTheUsersLocaleAndGoAgain) {
    const std::wstring locale = LocaleName();
    wchar_t expected[16] = {};
    // The call returns 0 when the variable is not set, and the comparison is then skipped; an
    // ordinary run takes whatever locale it finds.
    if (GetEnvironmentVariableW(L"VLNSE_LOCALE", expected, 16)) {
        ASSERT_EQ(std::wstring(expected), locale);
    }
    // A locale that differs from the current one in either case, used below to show that the texts
    // were not written under a second name.
    const std::wstring other = locale == L"409" ? L"407" : L"409";
    {
        // The sandbox and the server live in this inner block, so the check of the real classes
        // root at the end runs after both are gone.
        tvt::RegistrySandbox sandbox;
        for (const wchar_t* parent : {L"CLSID", L"TypeLib", L"Interface"}) tvt::RegWriteString(HKEY_CLASSES_ROOT, parent, L"", L"");
        // A value left by an earlier registration: its row below expects "<no value>", so
        // registering has to clear the old class key and not just add to it.
        ASSERT_TRUE(tvt::RegWriteString(HKEY_CLASSES_ROOT, kClassKey, L"Stale", L"1"));
        comhost::InprocServer server(Deliverable());
        ASSERT_TRUE(server.Loaded()) << server.LoadError();
        ASSERT_EQ(S_OK, server.Register());

        const std::wstring c = kClassKey;
        // The value pointers refer to the strings locale and other, which must outlive the rows. A
        // null pointer stands for the default value, which is why the failure message tests it
        // before wcslen.
        struct Row {
            std::wstring key;
            const wchar_t* value;
            std::wstring data;
        } rows[] = {
            {L"vlnse.SEAddin.1", nullptr, L"Solid Edge Addin Class"},
            {L"vlnse.SEAddin.1\\CLSID", nullptr, L"{F7303B90-FC2A-11D2-9258-00C04F79BE98}"},
            {L"vlnse.SEAddin", nullptr, L"Solid Edge Addin Class"},
            {L"vlnse.SEAddin\\CurVer", nullptr, L"vlnse.Solid Edge Addin.1"},
            {c, nullptr, L"Solid Edge Addin Class"},
            {c + L"\\ProgID", nullptr, L"vlnse.Solid Edge Addin.1"},
            {c + L"\\VersionIndependentProgID", nullptr, L"vlnse.Solid Edge Addin"},
            {c + L"\\InprocServer32", nullptr, Deliverable()},
            {c + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
            {c, locale.c_str(), L"Steerline"},
            {c + L"\\Summary", locale.c_str(), L"This add-in adds support in Solid Edge for the Marovin range of 3D Input Devices."},
            {c + L"\\Help", locale.c_str(), Folder(Deliverable()) + L"SolidEdgeHelp.chm"},
            {c, L"AutoConnect", L"1"},
            {c, L"Stale", L"<no value>"},
            {c, other.c_str(), L"<no value>"},
        };
        for (const Row& r : rows) EXPECT_EQ(r.data, Read(r.key, r.value)) << comkit::Utf8(r.key) << " " << (r.value ? comkit::Utf8(r.value, wcslen(r.value)) : "");
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, c + L"\\Programmable"));
        std::vector<std::wstring> environments = Subkeys(HKEY_CLASSES_ROOT, c + L"\\Environment Categories");
        EXPECT_EQ(21u, environments.size());
        EXPECT_EQ(1u, std::set<std::wstring>(environments.begin(), environments.end()).count(L"{C484ED57-DBB6-4A83-BEDB-C08600AF07BF}"));
        EXPECT_TRUE(Subkeys(HKEY_CLASSES_ROOT, c + L"\\Environment Categories\\{26618394-09D6-11D1-BA07-080036230602}").empty());
        // The type library is registered; the host's interfaces are not taken over.
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(kLibKey) + L"\\1.0"));
        for (const wchar_t* iid : {L"{D3F30AE5-2582-11D2-BAF9-080036230602}", L"{90223887-09CD-11D1-BA07-080036230602}",
                                   L"{0F539244-4816-11D2-B5AC-080036E8B802}"})
            EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(L"Interface\\") + iid));

        // Unregistering takes the class and both program keys but must leave the shared CLSID
        // parent, which was made above, and the type library.
        ASSERT_EQ(S_OK, server.Unregister());
        EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, c));
        EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"vlnse.SEAddin.1"));
        EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"vlnse.SEAddin"));
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, std::wstring(kLibKey) + L"\\1.0")) << "the type library stays";
        EXPECT_EQ(S_OK, server.Unregister()) << "keys already gone are skipped";
    }
    // This call also removes the key, so the one in TearDown finds nothing more to do.
    EXPECT_TRUE(TakeRealCategory()) << "the class was registered as implementing the add-in category";
}

// Tests both sides of the length limit: at 254 characters the full path is stored, at 255 the file
// name alone.
TEST_F(Registration, AHelpPathOf255CharactersOrMoreIsRegisteredAsTheBareName) {
    // The folder's length makes the help path (folder, backslash, "SolidEdgeHelp.chm")
    // 254 or 255 characters long.
    struct Case {
        size_t helpPath;
        bool full;
    } cases[] = {{254, true}, {255, false}};
    for (const Case& c : cases) {
        std::wstring folder = tvt::ScratchDir(L"vlnse_long");
        // 18 is the backslash plus the 17 characters of the help file's name; the further 1 is the
        // backslash before the padding. With a scratch folder of 40 characters, 254 - 18 - 40 - 1
        // gives 195, hence a folder of 236 and a help path of 254. The scratch folder must be
        // shorter than 235 characters, or no padding is left and the unsigned subtraction can
        // wrap.
        const size_t padding = c.helpPath - 18 - folder.size() - 1;
        folder += L"\\" + std::wstring(padding, L'd');
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
        const std::wstring dll = folder + L"\\vlnse.dll";
        // The help path follows from the folder the module is loaded from, so the DLL itself has
        // to sit in the long folder.
        ASSERT_TRUE(CopyFileW(Deliverable().c_str(), dll.c_str(), FALSE));
        {
            tvt::RegistrySandbox sandbox;
            tvt::RegWriteString(HKEY_CLASSES_ROOT, L"CLSID", L"", L"");
            comhost::InprocServer server(dll);
            ASSERT_TRUE(server.Loaded()) << server.LoadError();
            ASSERT_EQ(S_OK, server.Register());
            const std::wstring full = folder + L"\\SolidEdgeHelp.chm";
            // Confirms the arithmetic above before the registered value is judged.
            ASSERT_EQ(c.helpPath, full.size());
            EXPECT_EQ(c.full ? full : L"SolidEdgeHelp.chm", Read(std::wstring(kClassKey) + L"\\Help", LocaleName().c_str()));
        }
        // Done in each round, so the second one doesn't start with the first one's key.
        TakeRealCategory();
        DeleteFileW(dll.c_str());
    }
}

// CanUnloadNow serves as the measure throughout: S_FALSE while an add-in object or a server lock
// exists, S_OK once they are gone. Each reference must be released before the S_OK checks, or the
// count stays up.
TEST(ClassObject, TheFactoryMakesPlainAndAggregatedAddInsCountedInTheModuleLock) {
    comhost::Apartment apartment;
    comhost::InprocServer server(Deliverable());
    ASSERT_TRUE(server.Loaded());
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, server.GetClassObject(kClsid, IID_IClassFactory, factory.OutVoid()));
    ComPtr<IUnknown> other;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, server.GetClassObject(IID_IUnknown, IID_IClassFactory, other.OutVoid()));
    EXPECT_EQ(E_POINTER, server.GetClassObject(kClsid, IID_IClassFactory, nullptr));
    // The factory is still held here, so a reference to it alone does not keep the module loaded.
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    ComPtr<IUnknown> addIn;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_ISeHostAddIn, addIn.OutVoid()));
    EXPECT_EQ(S_FALSE, server.CanUnloadNow());
    struct Case {
        const IID* iid;
        HRESULT hr;
    } cases[] = {{&IID_IUnknown, S_OK}, {&IID_ISeHostAddIn, S_OK}, {&IID_ISupportErrorInfo, S_OK},
                 {&IID_IDispatch, E_NOINTERFACE}, {&sehost::kAddInObjectIid, E_NOINTERFACE}, {&IID_ISeHostAddInEvents, E_NOINTERFACE}};
    for (const Case& c : cases) {
        // Declared inside the loop, so a reference obtained in one round is released before the
        // next.
        ComPtr<IUnknown> itf;
        EXPECT_EQ(c.hr, addIn->QueryInterface(*c.iid, itf.OutVoid()));
    }
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(S_OK, addIn.As(IID_ISupportErrorInfo, &errors));
    // The object reports error information for this interface although QueryInterface above
    // refuses it; for the interface it does hand out, the answer is S_FALSE.
    EXPECT_EQ(S_OK, errors->InterfaceSupportsErrorInfo(sehost::kAddInObjectIid));
    EXPECT_EQ(S_FALSE, errors->InterfaceSupportsErrorInfo(IID_ISeHostAddIn));
    // Both pointers refer to the same object, so both have to go before the module count can fall.
    errors.Reset();
    addIn.Reset();
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    // An aggregate: the inner object hands out its own IUnknown, and its interfaces
    // delegate to the outer object.
    struct Outer : IUnknown {
        // The object lives on the stack, so Release merely counts and never deletes. Starting at 1
        // stands for the test's own reference.
        LONG refs = 1;
        IUnknown* inner = nullptr;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
            // IUnknown is answered by the outer object itself, which gives the aggregate a single
            // identity; other requests go to the inner object.
            if (IsEqualIID(iid, IID_IUnknown)) {
                *out = this;
                AddRef();
                return S_OK;
            }
            return inner->QueryInterface(iid, out);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
        ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    } outer;
    // COM lets an aggregate be created through IUnknown alone, because the outer object needs the
    // inner one's own, non-delegating IUnknown. Asking for another interface is refused.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_ISeHostAddIn, reinterpret_cast<void**>(&outer.inner)));
    ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
    ComPtr<ISeHostAddIn> viaOuter;
    ASSERT_EQ(S_OK, outer.QueryInterface(IID_ISeHostAddIn, viaOuter.OutVoid()));
    EXPECT_EQ(2, outer.refs) << "the inner interface counts on the outer object";
    ComPtr<IUnknown> identity;
    // Asked through an inner interface, the query has to come back to the outer object, so that
    // both routes yield the same identity pointer.
    ASSERT_EQ(S_OK, viaOuter->QueryInterface(IID_IUnknown, identity.OutVoid()));
    EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.Get());
    identity.Reset();
    viaOuter.Reset();
    EXPECT_EQ(1, outer.refs);
    EXPECT_EQ(S_FALSE, server.CanUnloadNow());
    // This is the inner object's own count, separate from outer.refs; releasing it destroys the
    // inner object and frees the module.
    outer.inner->Release();
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    // The class factory's lock keeps the module.
    factory->LockServer(TRUE);
    EXPECT_EQ(S_FALSE, server.CanUnloadNow());
    factory->LockServer(FALSE);
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

TEST(TypeLibrary, TwelveHiddenClassesDescribeTheSinksAndObjects) {
    comhost::Apartment apartment;
    ComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library without registering it, which matters because this test has
    // no registry sandbox.
    ASSERT_EQ(S_OK, LoadTypeLibEx(Deliverable().c_str(), REGKIND_NONE, library.Out()));
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(S_OK, library->GetLibAttr(&attr));
    wchar_t text[64];
    StringFromGUID2(attr->guid, text, 64);
    EXPECT_STREQ(L"{35EE51D6-033C-40F4-AEB0-A0CC5D93E924}", text);
    EXPECT_EQ(1, attr->wMajorVerNum);
    EXPECT_EQ(0, attr->wMinorVerNum);
    library->ReleaseTLibAttr(attr);
    BSTR name = nullptr, doc = nullptr;
    ASSERT_EQ(S_OK, library->GetDocumentation(-1, &name, &doc, nullptr, nullptr));
    EXPECT_STREQ(L"vlnseLib", name);
    EXPECT_STREQ(L"vlnse 1.0 Type Library", doc);
    SysFreeString(name);
    SysFreeString(doc);

    // The third field holds either an interface GUID in braces or, for IUnknown, the plain name.
    // The comparison below chooses by the first character.
    struct Class {
        const wchar_t* name;
        const wchar_t* clsid;
        const wchar_t* implements;
    } expected[] = {
        {L"VLNSEAddInEvents", L"{84F11040-3AB1-41B9-A277-2DFEAD1FF3C7}", L"{0F539244-4816-11D2-B5AC-080036E8B802}"},
        {L"Commands", L"{A6F06A22-660B-405D-BC25-00A183EEB322}", L"IUnknown"},
        {L"VLNSECommand", L"{2F434960-8513-47BB-95A4-03ABA8DF6B54}", L"IUnknown"},
        {L"VLNSEApplicationEvents", L"{468B7A69-B609-46A2-804D-6194026BED77}", L"IUnknown"},
        {L"VLNSEApplicationWindowEvents", L"{DC75AA0F-1F9B-461D-8F77-E28BEF5E72FC}", L"IUnknown"},
        {L"CommandEvents", L"{C8F31F72-42B2-4257-8DA7-340FA350FD9E}", L"{19466B47-2A10-11D1-BA2E-080036230602}"},
        {L"MouseEvents", L"{8DC98F59-2795-4AA5-95C2-48E2A2DE8B2F}", L"{19466B48-2A10-11D1-BA2E-080036230602}"},
        {L"CommandWindowEvents", L"{DC9ABF86-9AA8-4588-86F2-EF2D372ECADC}", L"{8460FFD7-2A24-11D1-BA2E-080036230602}"},
        {L"VLNSEView", L"{E6A6E0DA-13A0-4AC6-9382-460D79B288D9}", L"IUnknown"},
        {L"VLNSEViewEvents", L"{1DA549F8-F8B7-4E13-9D63-30DB3D77F478}", L"{5BDAAD31-966B-11D1-AECB-08003616CE02}"},
        {L"VLNSEDocument", L"{6DB886FF-F372-4532-B026-ED05944097B4}", L"IUnknown"},
        {L"VLNSEDocumentEvents", L"{540A3FC2-E386-496E-9535-458BED95F84F}", L"{0EA0D1F1-A199-11D1-AECC-08003616CE02}"},
    };
    // Counts coclasses alone, while i runs over all type infos. The expected rows must therefore
    // keep the order in which the library lists its classes.
    size_t found = 0;
    for (UINT i = 0; i < library->GetTypeInfoCount(); ++i) {
        TYPEKIND kind;
        if (FAILED(library->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS) continue;
        // Has to come before the array access: a thirteenth class would otherwise read past the
        // end. The check after the loop catches too few.
        ASSERT_LT(found, 12u);
        const Class& c = expected[found++];
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, library->GetTypeInfo(i, info.Out()));
        BSTR className = nullptr;
        info->GetDocumentation(MEMBERID_NIL, &className, nullptr, nullptr, nullptr);
        EXPECT_STREQ(c.name, className);
        SysFreeString(className);
        TYPEATTR* ta = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&ta));
        StringFromGUID2(ta->guid, text, 64);
        EXPECT_STREQ(c.clsid, text);
        EXPECT_TRUE(ta->wTypeFlags & TYPEFLAG_FHIDDEN) << comkit::Utf8(c.name, wcslen(c.name));
        EXPECT_FALSE(ta->wTypeFlags & TYPEFLAG_FCANCREATE);
        // With exactly one implemented interface, index 0 below is the one to compare.
        EXPECT_EQ(1, ta->cImplTypes);
        info->ReleaseTypeAttr(ta);
        HREFTYPE ref = 0;
        ComPtr<ITypeInfo> implemented;
        // An implemented interface is reached in two steps: the index gives a reference handle,
        // and the handle gives the type info, even when it comes from another library.
        ASSERT_EQ(S_OK, info->GetRefTypeOfImplType(0, &ref));
        ASSERT_EQ(S_OK, info->GetRefTypeInfo(ref, implemented.Out()));
        ASSERT_EQ(S_OK, implemented->GetTypeAttr(&ta));
        // The buffer held the class's GUID until now; that comparison is done, so it can take the
        // interface's.
        StringFromGUID2(ta->guid, text, 64);
        BSTR implementedName = nullptr;
        implemented->GetDocumentation(MEMBERID_NIL, &implementedName, nullptr, nullptr, nullptr);
        // IUnknown is imported from stdole2.tlb and known by its name.
        EXPECT_STREQ(c.implements, c.implements[0] == L'{' ? text : implementedName) << comkit::Utf8(c.name, wcslen(c.name));
        SysFreeString(implementedName);
        implemented->ReleaseTypeAttr(ta);
    }
    EXPECT_EQ(12u, found);
}

// The test build connected to the fake Solid Edge, as the host does it (no command yet).
class TestBuildConnection : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the apartment exists before any
    // COM object, the sandbox before the module is loaded, and the host before the recorder that
    // writes to its log.
    comhost::Apartment apartment;
    tvt::RegistrySandbox sandbox;
    comhost::InprocServer server{TestBuild()};
    FakeSolidEdge host;
    uirecord::UiRecorder ui{&host.Log()};
};

TEST_F(TestBuildConnection, AnOldHostIsToldAndRefusedAndTheModuleCanGoAfterTheDisconnect) {
    ASSERT_TRUE(server.Loaded()) << server.LoadError();
    // Must precede the connection, since the old-host message box appears during OnHostConnect and
    // is read from the recorder afterwards.
    ASSERT_TRUE(ui.InstallInto(server.Module()));
    ComPtr<ISeHostAddIn> addIn;
    ASSERT_EQ(S_OK, server.CreateObject(kClsid, &addIn));
    host.SetVersion(L"8.00.01.23");
    EXPECT_EQ(E_FAIL, addIn->OnHostConnect(host.Application(), 1, host.AddIn()));
    ASSERT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ(L"This Marovin add-in is for Solid Edge V9 or higher. Now exiting...", ui.MessageBoxes()[0].text);
    // Besides returning E_FAIL, the add-in asks the host once to switch it off.
    EXPECT_EQ(std::vector<VARIANT_BOOL>{VARIANT_FALSE}, host.connectCalls);
    EXPECT_EQ(S_FALSE, server.CanUnloadNow()) << "the main object lives until the host disconnects";
    EXPECT_EQ(S_OK, addIn->OnHostDisconnect(0));
    EXPECT_EQ(0u, host.AppSinks() + host.AddInSinks());
    // Disconnecting is not enough for the unload: this reference keeps the add-in object, and with
    // it the module, until it is released.
    addIn.Reset();
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    // A second round in the same loaded module, with a fresh add-in object and a version just high
    // enough to be accepted.
    host.SetVersion(L"9.00.00.0000");
    ASSERT_EQ(S_OK, server.CreateObject(kClsid, &addIn));
    EXPECT_EQ(S_OK, addIn->OnHostConnect(host.Application(), 1, host.AddIn()));
    EXPECT_EQ(std::vector<LONG>{61}, host.values);
    // Still the one box from the refused connection, so the accepted one showed none.
    EXPECT_EQ(1u, ui.MessageBoxes().size());
    EXPECT_EQ(S_OK, addIn->OnHostDisconnect(0));
    addIn.Reset();
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
