// The kit's test COM server in a registry sandbox and in the STA harness.
#include <gtest/gtest.h>
#include <map>
#include "comkit/comptr.h"
#include "kitprobe.h"
#include "stahost.h"
#include "tvtest.h"
#include "uirecorder.h"

namespace {

// The probe DLL is used here as a host would use it: loaded, registered, asked for its factory,
// and called through its interface. Registration runs inside a registry sandbox, and Classes turns
// the classes root into lines of text, so the states before and after can be compared as a whole.
// The other tests load the DLL by path and need no registration. They follow the module lock, the
// posted work and the message boxes.
const wchar_t kClsidKey[] = L"CLSID\\{3F1D9C20-6B4E-4C1A-9E57-2A8B0C6D4E14}";
const wchar_t kLibKey[] = L"TypeLib\\{3F1D9C20-6B4E-4C1A-9E57-2A8B0C6D4E10}";
const wchar_t kInterfaceKey[] = L"Interface\\{3F1D9C20-6B4E-4C1A-9E57-2A8B0C6D4E11}";

std::wstring ProbePath() { return tvt::TestDir() + L"\\kitprobe.dll"; }

// Every key and value below a key, one line each, in enumeration order.
void Dump(HKEY root, const std::wstring& path, std::vector<std::wstring>* lines) {
    HKEY key;
    // A key that cannot be opened adds no lines of its own and ends this branch.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    wchar_t name[256];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        // The call overwrites both lengths with the actual ones, so they are set afresh on each
        // pass. The size holds back two bytes for the terminator added below.
        DWORD n = 256, size = sizeof data - 2, type = 0;
        if (RegEnumValueW(key, i, name, &n, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        // Registry strings may be stored without a terminator. With at most 1022 bytes read, these
        // two land at 1022 and 1023 at the latest, still inside the buffer.
        data[size] = data[size + 1] = 0;
        // Values of other types are shown by their first four bytes as a number, so the DWORD 34
        // prints as 34.
        std::wstring value = type == REG_SZ ? std::wstring(reinterpret_cast<wchar_t*>(data)) : std::to_wstring(*reinterpret_cast<DWORD*>(data));
        lines->push_back(path + L" [" + name + L"] = " + value);
    }
    // The names are gathered first and the key is closed before descending, so the recursion holds
    // no open handles however deep the tree is.
    std::vector<std::wstring> children;
    for (DWORD i = 0;; ++i) {
        DWORD n = 256;
        if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.push_back(name);
    }
    RegCloseKey(key);
    for (const std::wstring& child : children) {
        lines->push_back(path + L"\\" + child);
        // At the root the path is empty, and the child must go without a leading backslash to be a
        // valid subkey path: CLSID, not \CLSID.
        Dump(root, path.empty() ? child : path + L"\\" + child, lines);
    }
}

std::vector<std::wstring> Classes() {
    std::vector<std::wstring> lines;
    Dump(HKEY_CLASSES_ROOT, L"", &lines);
    return lines;
}

// A null value name asks for the key's default value, which goes by the empty name.
std::wstring ReadText(const std::wstring& key, const wchar_t* value) {
    std::wstring text;
    tvt::RegReadString(HKEY_CLASSES_ROOT, key, value ? value : L"", &text);
    return text;
}

class ProbeServer : public ::testing::Test {
protected:
    // As a fixture member it outlives the locals of the test body, so their interface pointers are
    // released before the apartment ends.
    comhost::Apartment apartment;
};

TEST_F(ProbeServer, RegistersIntoTheSandboxAndUnregistersLeavingNothing) {
    {
        // The inner block ends the sandbox before the last three checks, which look at the real
        // classes root.
        tvt::RegistrySandbox sandbox;
        // A classes root has these parents before any server registers; a stale value of
        // an earlier registration goes with the class key.
        for (const wchar_t* parent : {L"CLSID", L"Interface", L"TypeLib"}) tvt::RegWriteString(HKEY_CLASSES_ROOT, parent, L"", L"");
        // Taken after the parent keys exist but before the stale value is written, so the final
        // comparison also requires that the stale value is gone.
        std::vector<std::wstring> before = Classes();
        ASSERT_TRUE(tvt::RegWriteString(HKEY_CLASSES_ROOT, kClsidKey, L"Stale", L"1"));

        comhost::InprocServer server(ProbePath());
        ASSERT_TRUE(server.Loaded()) << server.LoadError();
        ASSERT_EQ(S_OK, server.Register());

        std::wstring clsid = kClsidKey;
        EXPECT_EQ(L"KitProbe Class", ReadText(clsid, nullptr));
        EXPECT_FALSE(tvt::RegReadString(HKEY_CLASSES_ROOT, clsid, L"Stale", nullptr));
        EXPECT_EQ(L"KitProbe v. 1.1.2 (r360)", ReadText(clsid, L"Description"));
        EXPECT_EQ(L"KitProbe.Probe.1", ReadText(clsid + L"\\ProgID", nullptr));
        EXPECT_EQ(L"KitProbe.Probe", ReadText(clsid + L"\\VersionIndependentProgID", nullptr));
        EXPECT_TRUE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, clsid + L"\\Programmable"));
        wchar_t module[MAX_PATH];
        // The expected path comes from the loaded module itself, so a different spelling of the
        // same path in ProbePath does not matter.
        GetModuleFileNameW(server.Module(), module, MAX_PATH);
        EXPECT_EQ(module, ReadText(clsid + L"\\InprocServer32", nullptr));
        EXPECT_EQ(L"Apartment", ReadText(clsid + L"\\InprocServer32", L"ThreadingModel"));
        EXPECT_EQ(L"{3F1D9C20-6B4E-4C1A-9E57-2A8B0C6D4E14}", ReadText(L"KitProbe.Probe.1\\CLSID", nullptr));
        EXPECT_EQ(L"KitProbe.Probe.1", ReadText(L"KitProbe.Probe\\CurVer", nullptr));
        HKEY settings;
        DWORD version = 0, size = sizeof version, type = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, (clsid + L"\\Settings").c_str(), 0, KEY_READ, &settings));
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(settings, L"Version", nullptr, &type, reinterpret_cast<BYTE*>(&version), &size));
        RegCloseKey(settings);
        // The type is checked as well as the number, since a version stored as text would be a
        // different registration.
        EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
        EXPECT_EQ(34u, version);

        // The type library of resource TYPELIB 1, registered into the sandbox's classes
        // root (Wine's RegisterTypeLib writes through the redirected HKEY_CLASSES_ROOT).
        EXPECT_EQ(L"KitProbe 1.0 Type Library", ReadText(std::wstring(kLibKey) + L"\\1.0", nullptr));
        // The path of a type library is stored under a key named after its platform, win64 for a
        // 64-bit server.
        EXPECT_EQ(module, ReadText(std::wstring(kLibKey) + L"\\1.0\\0\\win64", nullptr));
        EXPECT_EQ(L"IKitProbe", ReadText(kInterfaceKey, nullptr));
        comkit::ComPtr<ITypeLib> registered;
        // Finds the library by its id and version 1.0 alone, so it succeeds only if the registered
        // entries work together.
        EXPECT_EQ(S_OK, LoadRegTypeLib(LIBID_KitProbeLib, 1, 0, 0, registered.Out()));

        ASSERT_EQ(S_OK, server.Unregister());
        // Compares keys, values and their enumeration order with the snapshot.
        EXPECT_EQ(before, Classes());
    }
    // Nothing reached the prefix's own classes root.
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, kClsidKey));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, kLibKey));
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CLASSES_ROOT, L"KitProbe.Probe"));
}

TEST_F(ProbeServer, CarriesItsTypeLibraryAsResource) {
    comkit::ComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library without registering it, so this test needs no sandbox.
    ASSERT_EQ(S_OK, LoadTypeLibEx(ProbePath().c_str(), REGKIND_NONE, library.Out()));
    BSTR name = nullptr, help = nullptr;
    // Index -1 asks for the documentation of the library itself rather than of one of its types.
    // The returned strings belong to the caller.
    ASSERT_EQ(S_OK, library->GetDocumentation(-1, &name, &help, nullptr, nullptr));
    EXPECT_STREQ(L"KitProbeLib", name);
    EXPECT_STREQ(L"KitProbe 1.0 Type Library", help);
    SysFreeString(name);
    SysFreeString(help);
    comkit::ComPtr<ITypeInfo> probe;
    EXPECT_EQ(S_OK, library->GetTypeInfoOfGuid(CLSID_KitProbe, probe.Out()));
    comkit::ComPtr<ITypeInfo> events;
    EXPECT_EQ(S_OK, library->GetTypeInfoOfGuid(DIID_DKitEvents, events.Out()));
}

TEST_F(ProbeServer, LoadsThroughTheHarnessAndStaysWhileAnObjectLives) {
    comhost::InprocServer server(ProbePath());
    ASSERT_TRUE(server.Loaded()) << server.LoadError();
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    comkit::ComPtr<IKitProbe> probe;
    ASSERT_EQ(S_OK, server.CreateObject(CLSID_KitProbe, &probe));
    LONG sum = 0;
    EXPECT_EQ(S_OK, probe->Add(2, 3, &sum));
    EXPECT_EQ(5, sum);
    // The living object counts in the module lock, so the server refuses to unload until the
    // pointer is reset.
    EXPECT_EQ(S_FALSE, server.CanUnloadNow());
    probe.Reset();
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    // The factory's lock keeps the module as well; the factory itself does not.
    comkit::ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, server.GetClassObject(CLSID_KitProbe, IID_IClassFactory, factory.OutVoid()));
    // The factory is held here and the answer is still S_OK: only LockServer and living objects
    // keep the module.
    EXPECT_EQ(S_OK, server.CanUnloadNow());
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    EXPECT_EQ(S_FALSE, server.CanUnloadNow());
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    EXPECT_EQ(S_OK, server.CanUnloadNow());

    // Not this server's class, no result pointer, an aggregate asking for more than IUnknown.
    void* none = nullptr;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, server.GetClassObject(IID_IKitProbe, IID_IClassFactory, &none));
    EXPECT_EQ(E_POINTER, server.GetClassObject(CLSID_KitProbe, IID_IClassFactory, nullptr));
    // The factory serves merely as some non-null outer object. The request is refused for either
    // interface id.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory.Get(), IID_IKitProbe, &none));
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory.Get(), IID_IUnknown, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(S_OK, server.CanUnloadNow());
}

TEST_F(ProbeServer, WorkArrivesWhileTheHarnessPumps) {
    comhost::InprocServer server(ProbePath());
    // Declared after the server, so the object is released before the server goes; its code lives
    // in that DLL.
    comkit::ComPtr<IKitProbe> probe;
    ASSERT_EQ(S_OK, server.CreateObject(CLSID_KitProbe, &probe));
    ASSERT_EQ(S_OK, probe->Defer(7));
    // Starting at -1 shows that Deferred really wrote the 0 expected below.
    LONG value = -1;
    probe->Deferred(&value);
    EXPECT_EQ(0, value) << "nothing is dispatched before the harness pumps";
    // The condition calls Deferred before it compares, so each check sees a fresh value. The wait
    // ends when the 7 arrives, or after 2000 milliseconds at the latest.
    EXPECT_TRUE(comhost::PumpMessages(2000, [&] { return SUCCEEDED(probe->Deferred(&value)) && value == 7; }));
}

TEST_F(ProbeServer, GuardsItsMethodsAndShowsItsMessageBoxesThroughTheSeams) {
    comhost::InprocServer server(ProbePath());
    comkit::ComPtr<IKitProbe> probe;
    ASSERT_EQ(S_OK, server.CreateObject(CLSID_KitProbe, &probe));
    // A method whose body throws answers the error instead of unwinding into the caller.
    EXPECT_EQ(static_cast<HRESULT>(0x80040201), probe->Raise(static_cast<LONG>(0x80040201)));

    // The recorder reaches the message boxes of the DLL through its exported install.
    uirecord::UiRecorder recorder;
    // Must come before Ask, which would otherwise open a real box and wait for a user.
    ASSERT_TRUE(recorder.InstallInto(server.Module()));
    recorder.AnswerMessageBox(IDNO);
    LONG button = 0;
    BSTR text = SysAllocString(L"Move the part?");
    EXPECT_EQ(S_OK, probe->Ask(text, &button));
    SysFreeString(text);
    EXPECT_EQ(IDNO, button);
    // The flags are MB_YESNO, 0x04, plus MB_ICONQUESTION, 0x20; the 7 at the end is IDNO, the
    // answer set above.
    EXPECT_EQ(std::vector<std::string>{"MessageBoxW \"Move the part?\" \"KitProbe\" 0x00000024 -> 7"}, recorder.Log().Lines());
}

}  // namespace
