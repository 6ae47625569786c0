// Host commands and the button filter for the older CAD host releases, against a host
// object of our own registered in the active-object table, with its message catalog in
// a scratch installation.
#include <gtest/gtest.h>
#include <ole2.h>
#include <oleauto.h>
#include <thread>
#include <string>
#include <vector>
#include "catiasupport.h"
#include "hvtini.h"
#include "tvtest.h"

namespace {

// Filled by the free function Log, which the tests pass as the log callback. It lives outside the
// fixture, so SetUp has to empty it before each test.
std::vector<std::wstring> g_log;
void Log(const wchar_t* text) { g_log.push_back(text); }
std::vector<std::wstring> g_shown;
void Show(const wchar_t* text) { g_shown.push_back(text); }

// Compares whole lines, including the trailing newline and any blank before it. It tells neither
// how often nor in which order a line was logged, so tests clear g_log when they need to prove
// silence.
bool Logged(const std::wstring& text) {
    for (auto& l : g_log)
        if (l == text) return true;
    return false;
}

// The numbers are private to these test objects: GetIDsOfNames hands them out and Invoke receives
// them back, so both sides must use the same constants.
const DISPID kSystemConfiguration = 1, kStartCommand = 2, kRelease = 3;

// An automation object answering the few names the layer uses.
class Dispatch : public IDispatch {
public:
    // Reference counts are kept but nothing is deleted at zero, because the objects are members of
    // the fixture or of Host and end with it. A caller that releases once too often therefore does
    // not destroy the host.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override { *n = 0; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Resolves one name per call and compares it with exact letter case. An unknown name gets both
    // DISPID_UNKNOWN and the error code, as automation callers expect.
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT n, LCID, DISPID* ids) override {
        if (n != 1) return E_INVALIDARG;
        std::wstring name = names[0];
        ids[0] = name == L"SystemConfiguration" ? kSystemConfiguration
               : name == L"StartCommand"        ? kStartCommand
               : name == L"Release"             ? kRelease
                                                : DISPID_UNKNOWN;
        return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
    }
    LONG refs = 1;
};

// Stands for the object behind the host's SystemConfiguration property. A test sets the release
// variant directly, both type and value, to play different releases or an answer of the wrong
// type.
class SystemSettings : public Dispatch {
public:
    VARIANT release{};
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override {
        // The kind is a set of flags, so a property read is recognised by its bit even when the
        // caller also sets the method bit.
        if (id != kRelease || !(kind & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
        // Copies instead of handing out the member, so the caller can clear its result without
        // touching the value the next read returns.
        return VariantCopy(result, &release);
    }
};

// The host's typed application interface: only its path property at position 32 is used.
struct TypedInterface {
    // Must stay the first member: a COM interface pointer points at a pointer to the function
    // table. The host pointer behind it leads the static functions back to their object.
    void** vtable;
    class Host* host;
};

// The running CAD host with two faces: IDispatch for reading the settings and starting commands,
// and a hand-built function table for the path property. Both share one reference count. The
// counters and the started list record what the layer asked of it.
class Host : public Dispatch {
public:
    Host() {
        // Every slot gets a function first, so a call to a position without its own implementation
        // returns E_NOTIMPL instead of jumping through an uninitialised pointer. The real entries
        // then overwrite theirs.
        for (void*& slot : slots) slot = reinterpret_cast<void*>(&Unused);
        // Positions 0 to 2 hold QueryInterface, AddRef and Release, the order in which every COM
        // table begins.
        slots[0] = reinterpret_cast<void*>(&TypedQuery);
        slots[1] = reinterpret_cast<void*>(&TypedAddRef);
        slots[2] = reinterpret_cast<void*>(&TypedRelease);
        slots[32] = reinterpret_cast<void*>(&GetPath);
        typed.vtable = slots;
        typed.host = this;
        // Release 14 is the default because the button filter acts on it; the filter test later
        // moves to 15, where events pass untouched.
        settings.release.vt = VT_I4;
        settings.release.lVal = 14;
    }
    // Answers the typed interface only while offerTyped is set, which lets a test play a host that
    // is registered but lacks it. Other requests, and this one when switched off, fall to the base
    // class, which nulls the output on failure.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        IID typedIid;
        IIDFromString(const_cast<LPOLESTR>(L"{7D2C8116-DC44-0000-0280-030BA6000000}"), &typedIid);
        if (iid == typedIid && offerTyped) {
            *out = &typed;
            AddRef();
            return S_OK;
        }
        return Dispatch::QueryInterface(iid, out);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD kind, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        // Counts each read, so a test can tell how often the layer went to the host. The reference
        // added here belongs to the caller, who releases it with the result.
        if (id == kSystemConfiguration && (kind & DISPATCH_PROPERTYGET) && result) {
            ++settingsReads;
            result->vt = VT_DISPATCH;
            result->pdispVal = &settings;
            settings.AddRef();
            return S_OK;
        }
        // Accepts exactly one argument of type BSTR. Any other shape ends in DISP_E_MEMBERNOTFOUND
        // and leaves the started list unchanged, so an entry there proves a well-formed call.
        if (id == kStartCommand && (kind & DISPATCH_METHOD) && params && params->cArgs == 1 &&
            params->rgvarg[0].vt == VT_BSTR) {
            started.push_back(params->rgvarg[0].bstrVal);
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }

    // In a COM call the interface pointer arrives as the first argument, so these static functions
    // take it as self and forward to the host. That keeps one identity and one reference count for
    // both faces.
    static HRESULT STDMETHODCALLTYPE TypedQuery(TypedInterface* self, REFIID iid, void** out) {
        return self->host->QueryInterface(iid, out);
    }
    static ULONG STDMETHODCALLTYPE TypedAddRef(TypedInterface* self) { return self->host->AddRef(); }
    static ULONG STDMETHODCALLTYPE TypedRelease(TypedInterface* self) { return self->host->Release(); }
    static HRESULT STDMETHODCALLTYPE Unused(TypedInterface*) { return E_NOTIMPL; }
    // Returns a newly allocated string, which the caller has to free, as for any BSTR output.
    static HRESULT STDMETHODCALLTYPE GetPath(TypedInterface* self, BSTR* out) {
        *out = SysAllocString(self->host->path.c_str());
        return S_OK;
    }

    std::wstring path;
    bool offerTyped = true;
    int settingsReads = 0;
    std::vector<std::wstring> started;
    SystemSettings settings;
    // Large enough for index 32, the highest position filled with its own function; the rest
    // answer E_NOTIMPL.
    void* slots[40];
    TypedInterface typed;
};

// Keeps an object in the active-object table for one scope. COM must be initialised on the thread
// before it is built, and it must end before CoUninitialize; as a local of a test body it ends
// before TearDown runs.
class Registered {
public:
    Registered(IUnknown* object, const wchar_t* clsidText) {
        CLSID clsid;
        CLSIDFromString(const_cast<LPOLESTR>(clsidText), &clsid);
        // A strong registration holds its own reference on the object until it is revoked. Tests
        // check ok first, since without the entry the layer would find no host.
        ok = SUCCEEDED(RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, &cookie));
    }
    ~Registered() {
        if (ok) RevokeActiveObject(cookie, nullptr);
    }
    bool ok = false;
    DWORD cookie = 0;
};

const wchar_t kCnextClass[] = L"{87fd6f40-e252-11d5-8040-0010b5fa1031}";

class CatiaTest : public ::testing::Test {
protected:
    // Titles and the cached release outlive a single support object, so both are cleared here;
    // otherwise a test would see what an earlier one loaded. CoInitialize puts the test thread in
    // a single-threaded apartment, which the later test with a multithreaded one contrasts with.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        g_log.clear();
        g_shown.clear();
        CCatiaPreR15Support::ClearCommandTitles();
        CatiaForgetRelease();
        root = tvt::ScratchDir(L"catia_host");
        // The path the host reports lies two levels below the installation root, while the
        // catalogs lie under resources\msgcatalog of the same root. Changing one without the other
        // would leave the catalogs unfound.
        host.path = root + L"\\win_b64\\code";
        // Parents come before children, because CreateDirectoryW makes only the last folder of a
        // path.
        for (const wchar_t* d : {L"\\win_b64", L"\\win_b64\\code", L"\\resources", L"\\resources\\msgcatalog",
                                 L"\\resources\\msgcatalog\\German"})
            CreateDirectoryW((root + d).c_str(), nullptr);
        // English catalogs unless the settings name another language.
        tvt::RegWriteString(HKEY_CURRENT_USER, HVT_SETTINGS_KEY, L"CATIALocale", L"1033");
    }
    void TearDown() override { CoUninitialize(); }

    // Writes the bytes as they are, without conversion or byte order mark, so the text must
    // already be in the code page of the chosen language. A subfolder in the name must be one that
    // SetUp created.
    void Catalog(const std::wstring& file, const std::string& text) {
        tvt::WriteFileBytes(root + L"\\resources\\msgcatalog\\" + file, text.data(), text.size());
    }

    tvt::RegistrySandbox registry;
    std::wstring root;
    Host host;
};

// Languages without a catalog folder of their own get the empty folder name and code page 1252.
// 0x0409 and 0x0809 share the primary language 9 in their low ten bits, and both are expected to
// use the catalog root; 0x0419 ends there too.
TEST(CatiaCatalog, LanguagesChooseTheSubfolderAndCodePage) {
    struct Case {
        LANGID language;
        const wchar_t* folder;
        UINT codePage;
    } cases[] = {
        {0x0804, L"Simplified_Chinese", 936}, {0x0407, L"German", 1252}, {0x0409, L"", 1252},
        {0x0809, L"", 1252},                  {0x040C, L"French", 1252}, {0x0410, L"Italian", 1252},
        {0x0411, L"Japanese", 932},           {0x0412, L"Korean", 949},  {0x0419, L"", 1252},
    };
    for (const Case& c : cases) {
        const wchar_t* folder;
        UINT codePage;
        CatiaCatalogLanguage(c.language, &folder, &codePage);
        EXPECT_STREQ(c.folder, folder) << std::hex << c.language;
        EXPECT_EQ(c.codePage, codePage) << std::hex << c.language;
    }
}

// The return value and the title answer different questions: true means that the line carries the
// key, even if its quoting is broken and the title comes out empty. The key matches in any letter
// case. In the third case the literal is split because the hex escape would otherwise swallow the
// letters f and e that follow.
TEST(CatiaCatalog, TitleLines) {
    const std::string key = "CATFrmCmdHeader.Examine.Title";
    struct Case {
        const char* line;
        UINT codePage;
        bool matches;
        const wchar_t* title;
    } cases[] = {
        {"CATFrmCmdHeader.Examine.Title = \"Examine\";", 1252, true, L"Examine"},
        {"catfrmcmdheader.EXAMINE.title=\"Untersuchen\";", 1252, true, L"Untersuchen"},
        {"CATFrmCmdHeader.Examine.Title = \"Pr\xFC" "fen\";", 1252, true, L"Pr\u00FCfen"},
        {"CATFrmCmdHeader.Examine.Title = \"\x8C\x9F\x8F\xD8\";", 932, true, L"\u691C\u8A3C"},
        {"CATFrmCmdHeader.Examine.Title = \"Examine;", 1252, true, L""},     // no closing quote
        {"CATFrmCmdHeader.Examine.Title = Examine;", 1252, true, L""},       // no quote at all
        {"CATFrmCmdHeader.Examine.Title", 1252, false, L""},                 // not longer than the key
        {"CATFrmCmdHeader.Examine.Tooltip = \"x\";", 1252, false, L""},
        {"\"CATFrmCmdHeader.Examine.Title\"", 1252, false, L""},
        {"CATFrmCmdHeader.Fly.Title = \"Fly\";", 1252, false, L""},
    };
    for (const Case& c : cases) {
        // Starts from a marker text, so the cases that expect an empty title prove that the
        // function clears it rather than leaving it alone.
        std::wstring title = L"unchanged";
        EXPECT_EQ(c.matches, CatiaCatalogTitle(c.line, key, c.codePage, &title)) << c.line;
        // For lines that do not match, the title is deliberately not compared: only the return
        // value is fixed for them.
        if (c.matches) {
            EXPECT_EQ(std::wstring(c.title), title) << c.line;
        }
    }
    std::wstring title;
    // Checks both sides of the length limit: 1024 characters give an empty title although the line
    // matches, 1023 are taken whole.
    EXPECT_TRUE(CatiaCatalogTitle(key + " = \"" + std::string(1024, 'a') + "\"", key, 1252, &title));
    EXPECT_EQ(L"", title) << "a title of 1024 characters or more is not taken";
    EXPECT_TRUE(CatiaCatalogTitle(key + " = \"" + std::string(1023, 'a') + "\"", key, 1252, &title));
    EXPECT_EQ(1023u, title.size());
}

// Runs the whole path: the catalog is read from the installation the host reports, the title is
// shown, and the same text is sent to the host as the command.
TEST_F(CatiaTest, CommandFromTheCatalogIsShownAndStartedInTheRunningHost) {
    // The Examine key appears twice; the expectations below fix that the first entry wins. The
    // comment line and the other key show that lines are searched, not taken by position.
    Catalog(L"CATFrmCmdHeader.CATNls",
            "// view commands\r\nCATFrmCmdHeader.Fly.Title = \"Fly mode\";\r\n"
            "CATFrmCmdHeader.Examine.Title = \"Examine mode\";\r\nCATFrmCmdHeader.Examine.Title = \"second\";\r\n");
    Registered reg(static_cast<IDispatch*>(&host), kCnextClass);
    ASSERT_TRUE(reg.ok);

    CCatiaPreR15Support support(Log);
    support.showDeviceMessage = Show;
    ASSERT_EQ(1, support.LoadCommands(L"CNEXT.EXE"));
    // CommandTitle is called on the class, since the titles are shared by all support objects.
    // Index 5 finds the Examine key and index 4 the Fly key of the same file.
    EXPECT_STREQ(L"Examine mode", CCatiaPreR15Support::CommandTitle(5));
    EXPECT_STREQ(L"Fly mode", CCatiaPreR15Support::CommandTitle(4));
    EXPECT_STREQ(L"", CCatiaPreR15Support::CommandTitle(0)) << "no catalog file for that header";
    EXPECT_TRUE(Logged(L"Catia Lang ID is 1033\n"));
    EXPECT_TRUE(Logged(L"CatiaPreR15Support::LoadCommands: Command: Examine mode\n"));

    support.StartCommandIndex(L"CNEXT.EXE", 5);
    EXPECT_EQ(std::vector<std::wstring>{L"Examine mode"}, g_shown);
    EXPECT_EQ(std::vector<std::wstring>{L"Examine mode"}, host.started);
    // Loading and starting together read the SystemConfiguration property once.
    EXPECT_EQ(1, host.settingsReads);
    EXPECT_TRUE(Logged(L"CCatiaPreR15Support:StartCommandIndex:  Attempting to run command Examine mode at index 5 \n"));

    // A command without a title is shown empty and not started.
    support.StartCommandIndex(L"CNEXT.EXE", 0);
    EXPECT_TRUE(Logged(L"CCatiaPreR15Support:StartCommandIndex:  Attempting to run null command at index 0 \n"));
    EXPECT_EQ(1u, host.started.size());
    // One index on each side of the range. Each is refused with a log line, and nothing is shown
    // or started.
    for (int bad : {17, -1}) {
        support.StartCommandIndex(L"CNEXT.EXE", bad);
        EXPECT_TRUE(Logged(L"CCatiaPreR15Support:StartCommandIndex:  index " + std::to_wstring(bad) + L" out of bounds\n"));
    }
    EXPECT_EQ(1u, host.started.size());
    // Two entries: the title from index 5 and the empty text from index 0. The two refused indexes
    // added none.
    EXPECT_EQ(2u, g_shown.size());
}

// Tries three times: no host, a host without the typed interface, then a complete one. A failed
// attempt answers 0 and is not remembered, so the next call tries again; a success is kept.
TEST_F(CatiaTest, TitlesLoadOnceAndOnlyFromARunningHost) {
    Catalog(L"German\\CATSpaceCommandHeader.CATNls", "CATSpaceCommandHeader.SpaceRotationToggle.Title=\"Drehen\"\n");
    // 1031 is 0x0407, which replaces the English setting from SetUp and leads to the German
    // subfolder. It has to be written before the first successful load, since titles are read only
    // once.
    tvt::RegWriteString(HKEY_CURRENT_USER, HVT_SETTINGS_KEY, L"CATIALocale", L"1031");
    CCatiaPreR15Support support(Log);
    EXPECT_EQ(0, support.LoadCommands(L"DELMIA.EXE"));
    EXPECT_TRUE(Logged(L"CatiaPreR15Support::LoadCommands:  Could not load commands.  No DELMIA.Application.\n"));

    {
        // The object is registered and found, but refuses the typed interface. The log line then
        // names the executable, whereas the attempt without a host names the ProgID.
        host.offerTyped = false;
        Registered reg(static_cast<IDispatch*>(&host), L"{b70b4c20-e5b0-11d5-8040-0010b5fa1031}");
        ASSERT_TRUE(reg.ok);
        EXPECT_EQ(0, support.LoadCommands(L"DELMIA.EXE"));
        EXPECT_TRUE(Logged(L"CatiaPreR15Support::LoadCommands:  Could not load commands.  No DELMIA.EXE Interface.\n"));
        host.offerTyped = true;
        EXPECT_EQ(1, support.LoadCommands(L"DELMIA.EXE"));
        EXPECT_STREQ(L"Drehen", CCatiaPreR15Support::CommandTitle(15));
        EXPECT_TRUE(Logged(L"Catia Lang ID is 1031\n"));
    }
    // Loaded for good: the host has gone, the titles stay and no host is asked again.
    g_log.clear();
    // A different executable on purpose: the loaded titles are not kept per host, so this call
    // also answers 1 from what DELMIA.EXE loaded.
    EXPECT_EQ(1, support.LoadCommands(L"CNEXT.EXE"));
    EXPECT_TRUE(g_log.empty());
    EXPECT_STREQ(L"Drehen", CCatiaPreR15Support::CommandTitle(15));
}

// Executable names are matched with exact letter case: lower-case cnext.exe counts as unmatched,
// just like NOTEPAD.EXE. Unmatched names are logged and get the CATIA entry as default, so callers
// receive a usable identifier either way.
TEST_F(CatiaTest, HostTableAndUnmatchedNames) {
    CCatiaPreR15Support support(Log);
    EXPECT_STREQ(L"DMU.Application", support.CurrentProgID(L"DMU.EXE"));
    EXPECT_STREQ(L"{b82476a0-e5b0-11d5-8040-0010b5fa1031}", support.CurrentGUID(L"DMU.EXE"));
    EXPECT_TRUE(g_log.empty());
    EXPECT_STREQ(L"CATIA.Application", support.CurrentProgID(L"cnext.exe"));
    EXPECT_TRUE(Logged(L"CCatiaPreR15Support:CurrentProgID:  unmatched exeName: cnext.exe\n"));
    EXPECT_STREQ(kCnextClass, support.CurrentGUID(L"NOTEPAD.EXE"));
    EXPECT_TRUE(Logged(L"CCatiaPreR15Support:CurrentGUID:  unmatched exeName: NOTEPAD.EXE\n"));
    // Without a registered ProgID the class id string is used.
    CLSID clsid, expected;
    CLSIDFromString(const_cast<LPOLESTR>(L"{b82476a0-e5b0-11d5-8040-0010b5fa1031}"), &expected);
    EXPECT_EQ(S_OK, support.CurrentCLSID(L"DMU.EXE", &clsid));
    EXPECT_TRUE(IsEqualCLSID(expected, clsid));
}

// Fixes the meaning of the results: a positive release number, 0 for no host or a value that is
// not an integer, and -1 when COM cannot be used on the thread. The change from 14 to 16 shows
// that this call asks the host each time; caching is the button filter's part.
TEST_F(CatiaTest, ReleaseFromTheRunningHost) {
    CCatiaPreR15Support support(Log);
    EXPECT_EQ(0, support.GetCatiaRelease(L"CNEXT.EXE")) << "no host running";
    Registered reg(static_cast<IDispatch*>(&host), kCnextClass);
    ASSERT_TRUE(reg.ok);
    EXPECT_EQ(14, support.GetCatiaRelease(L"CNEXT.EXE"));
    // A null BSTR is a valid empty string, so the copy succeeds and only the type is wrong. It
    // owns no memory, so the variant can be switched back to an integer without clearing it.
    host.settings.release.vt = VT_BSTR;
    host.settings.release.bstrVal = nullptr;
    EXPECT_EQ(0, support.GetCatiaRelease(L"CNEXT.EXE")) << "not an integer";
    host.settings.release.vt = VT_I4;
    host.settings.release.lVal = 16;
    EXPECT_EQ(16, support.GetCatiaRelease(L"CNEXT.EXE"));

    // A thread of the multithreaded apartment cannot take part: the release reads -1
    // and the titles are not loaded.
    int release = 0, loaded = 0;
    // Needs a thread of its own, because the test thread already belongs to a single-threaded
    // apartment and cannot change. The results are written through captured references and read
    // only after join.
    std::thread mta([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        release = support.GetCatiaRelease(L"CNEXT.EXE");
        loaded = support.LoadCommands(L"CNEXT.EXE");
        CoUninitialize();
    });
    mta.join();
    EXPECT_EQ(-1, release);
    EXPECT_EQ(0, loaded);
    EXPECT_TRUE(Logged(L"CatiaPreR15Support::LoadCommands:  Error Intializing COM.\n"));
}

// A result of 0 lets the event go on and 6 swallows it. For a release the filter acts on, the bits
// outside 1 to 12 are cleared; the event is swallowed when no button remains.
TEST_F(CatiaTest, ButtonFilterForOlderReleases) {
    Registered reg(static_cast<IDispatch*>(&host), kCnextClass);
    ASSERT_TRUE(reg.ok);
    CCatiaPreR15Support support(Log);
    OvAppHdl app = {};
    // The target's name is lower case here while the application name passed beside it is upper
    // case; the filter still acts on it.
    strcpy(app.openData.exeName, "cnext.exe");
    app.openData.hWnd = reinterpret_cast<HWND>(0x1234);

    // Builds a consistent button event: the previous state is the current one without the newly
    // pressed bits. With bits 3 and 20 down and 20 just pressed, last holds bit 3 alone.
    auto buttons = [](uint32_t current, uint32_t pressed) {
        ZiHvtEvent e = {};
        e.type = ZI_EVENT_BUTTON;
        e.u.motion.buttonsCurrent = current;
        e.u.motion.buttonsPressed = pressed;
        e.u.motion.buttonsLast = current & ~pressed;
        return e;
    };
    const uint32_t b3 = 1u << 3, b20 = 1u << 20;

    // Current 0x100008 loses bit 20 and becomes 0x8, pressed becomes 0 and last stays 0x8. Button
    // 3 is still held, so the event passes with the rest removed. The log shows the mask from
    // before the clearing.
    ZiHvtEvent e = buttons(b3 | b20, b20);
    EXPECT_EQ(0, CatiaPreR15ButtonFilter(&app, &support, L"CNEXT.EXE", &e, Log));
    EXPECT_EQ(b3, e.u.motion.buttonsCurrent);
    EXPECT_EQ(0u, e.u.motion.buttonsPressed);
    EXPECT_EQ(b3, e.u.motion.buttonsLast);
    EXPECT_TRUE(Logged(L"Catia Release Number is 0xe\n"));
    EXPECT_TRUE(Logged(L"Clearing button bit for CATIA (0x100008)\n"));

    e = buttons(b20, b20);
    EXPECT_EQ(6, CatiaPreR15ButtonFilter(&app, &support, L"CNEXT.EXE", &e, Log));
    e = buttons(1u, 1u);   // bit 0 is outside 1 to 12 as well
    EXPECT_EQ(6, CatiaPreR15ButtonFilter(&app, &support, L"CNEXT.EXE", &e, Log));

    // Another executable, or a motion event: untouched.
    OvAppHdl other = app;
    strcpy(other.openData.exeName, "notepad.exe");
    e = buttons(b20, b20);
    EXPECT_EQ(0, CatiaPreR15ButtonFilter(&other, &support, L"NOTEPAD.EXE", &e, Log));
    EXPECT_EQ(b20, e.u.motion.buttonsCurrent);
    e.type = ZI_EVENT_MOTION;
    EXPECT_EQ(0, CatiaPreR15ButtonFilter(&app, &support, L"CNEXT.EXE", &e, Log));
    EXPECT_EQ(b20, e.u.motion.buttonsCurrent);
    // A null target passes the event, which is what the shell hands over when the server's table
    // has no current-application entry.
    EXPECT_EQ(0, CatiaPreR15ButtonFilter(nullptr, &support, L"CNEXT.EXE", &e, Log));

    // The release is read again only when the target's window changes.
    host.settings.release.lVal = 15;
    e = buttons(b20, b20);
    EXPECT_EQ(6, CatiaPreR15ButtonFilter(&app, &support, L"CNEXT.EXE", &e, Log)) << "still the cached 14";
    app.openData.hWnd = reinterpret_cast<HWND>(0x5678);
    e = buttons(b20, b20);
    EXPECT_EQ(0, CatiaPreR15ButtonFilter(&app, &support, L"CNEXT.EXE", &e, Log));
    EXPECT_EQ(b20, e.u.motion.buttonsCurrent);
    EXPECT_TRUE(Logged(L"Catia Release Number is 0xf\n"));
}

}  // namespace
