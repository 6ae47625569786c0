// Activation, the deferred initialisation, the own commands and deactivation against the
// fake Inventor.
#include "addinfixture.h"

namespace {

using namespace invtest;
using comhost::Kind;

// In the order in which the add-in creates them. The rows of the first test use the same index, so
// a new command has to be inserted at the same place in both.
const wchar_t* const kOwn[] = {kMappingEditor, kDeviceSettings, kHelp, kNext, kPrevious};

std::wstring Text(const comkit::Variant& v) {
    std::wstring s;
    v.ToString(&s);
    return s;
}

// Starts at -1, a value that none of the expectations below uses.
LONG Long(const comkit::Variant& v) {
    LONG n = -1;
    v.ToLong(&n);
    return n;
}

using ActivationTest = AddInTest;

TEST_F(ActivationTest, TheFirstRunCreatesFiveEnabledDefinitionsWithTheNineArgumentsAndTheToolbarWithCommandsOneToThree) {
    // With a host that is not ready the deferred initialisation does not run, so the definitions
    // still show the enabled state from their creation. On a ready host only help would be enabled
    // by the time Activate returns, as the next test shows.
    host.SetReady(false);
    ASSERT_EQ(S_OK, Activate(true));
    ASSERT_EQ(std::vector<std::wstring>(std::begin(kOwn), std::end(kOwn)), host.DefinitionOrder());

    struct Row {
        const wchar_t* display;
        const wchar_t* longText;
        const wchar_t* shortText;
        bool icons;
    } const rows[] = {
        {L"Kvo Button Mapping Editor",
         L"Use the Button Mapping Editor panel to customize the assignment of Inventor commands to buttons on a Marovin device",
         L"Open Button Mapping Editor Panel", true},
        {L"Kvo Device Settings", L"Use the Device Settings panel to change the filter and sensitivity state of the Marovin device",
         L"Open Device Settings Panel", true},
        {L"Kvo Help", L"Help for the Marovin Add-In for Inventor", L"Open the Add-In Help Document", true},
        {L"Kvo Next Configuration", L"Load the next button mapping configuration", L"Load next configuration", false},
        {L"Kvo Previous Configuration", L"Load the previous button mapping configuration", L"Load previous configuration", false},
    };
    // Looks at the finished definitions in the fake: each must exist, be enabled and have exactly
    // one sink connected to its events.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        comhost::FakeDispatch* def = host.Definition(kOwn[i]);
        ASSERT_NE(nullptr, def);
        // Created disabled by the fake, enabled by the add-in (help stays enabled later).
        bool enabled = false;
        def->Value(invhost::def::kEnabled).ToBool(&enabled);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(1u, host.ButtonSinks(kOwn[i]));
    }
    // Counts the creation calls in the host's log by their member id. Together with the order
    // check above this shows that no definition was created twice.
    size_t seen = 0;
    for (const std::string& line : host.Log().Lines())
        if (line.find("defs.call 0x03009B02") == 0) ++seen;
    EXPECT_EQ(5u, seen);

    // The arguments of each creation, in call order.
    const std::vector<comhost::Record> records = host.DefinitionRecords();
    // Has to be an ASSERT: the loop below indexes records[i] and would run past the end if a
    // creation were missing. The check for nine arguments guards a[0] to a[8] in the same way.
    ASSERT_EQ(5u, records.size());
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::vector<comkit::Variant>& a = records[i].args;
        ASSERT_EQ(9u, a.size());
        EXPECT_EQ(rows[i].display, Text(a[0]));
        EXPECT_EQ(kOwn[i], Text(a[1]));
        EXPECT_EQ(2, Long(a[2]));
        // The same string comes back as the last argument of the toolbar call below.
        EXPECT_EQ(L"{B4A1FDAE-DF01-4F8F-BDF0-6F349DEC69B5}", Text(a[3]));
        EXPECT_EQ(rows[i].longText, Text(a[4]));
        EXPECT_EQ(rows[i].shortText, Text(a[5]));
        // The two configuration commands have no icons, yet both places are still passed, as
        // VT_EMPTY, so the argument count stays nine.
        EXPECT_EQ(rows[i].icons ? VT_DISPATCH : VT_EMPTY, a[6].Type());
        EXPECT_EQ(rows[i].icons ? VT_DISPATCH : VT_EMPTY, a[7].Type());
        EXPECT_EQ(0xA801, Long(a[8]));
    }

    ASSERT_NE(nullptr, host.Toolbar(kToolbar));
    // The log prints numbers in decimal: 43265 is 0xA901, which is not the 0xA801 (43009) passed
    // for the definitions.
    EXPECT_TRUE(host.Log().Contains(
        "toolbars.call 0x03008101(BSTR \"KvoInventor\", BSTR \"{86E06C01-A167-4c9c-A481-D5E414553374}\", I4 43265, "
        "BSTR \"{B4A1FDAE-DF01-4F8F-BDF0-6F349DEC69B5}\")"))
        << ::testing::PrintToString(host.Log().Lines());
    // Only the first three commands get a control; next and previous configuration exist as
    // definitions without a place on the toolbar.
    EXPECT_EQ((std::vector<std::wstring>{kMappingEditor, kDeviceSettings, kHelp}), host.Controls(kToolbar));
}

TEST_F(ActivationTest, UntilTheHostReportsAnEnvironmentOnlyHelpIsEnabled) {
    ASSERT_EQ(S_OK, Activate());
    for (const wchar_t* def : kOwn) {
        bool enabled = false;
        host.Definition(def)->Value(invhost::def::kEnabled).ToBool(&enabled);
        // Compares addresses, not text. That works because kOwn holds the pointer to this very
        // kHelp array.
        EXPECT_EQ(def == kHelp, enabled) << comkit::Utf8(def);
    }
}

TEST_F(ActivationTest, ALaterRunFindsItsToolbarByNameAndAddsNoControls) {
    // The toolbar is already in the host before activation, as if an earlier run had left it
    // there.
    host.AddToolbar(kToolbar);
    ASSERT_EQ(S_OK, Activate(false));
    EXPECT_EQ(host.Toolbar(kToolbar), static_cast<IDispatch*>(addIn->Toolbar()));
    EXPECT_TRUE(host.Controls(kToolbar).empty());
    // 0x03008101 is the member id of the toolbar creation in the first test; it must not turn up
    // when the toolbar was found.
    for (const std::string& line : host.Log().Lines()) EXPECT_EQ(std::string::npos, line.find("0x03008101"));
}

TEST_F(ActivationTest, ANullSiteIsRefusedAndNothingIsStored) {
    // Calls the object directly instead of the fixture's Activate, so active stays false and
    // TearDown does not deactivate an add-in that never started.
    EXPECT_EQ(E_INVALIDARG, addIn->Activate(nullptr, VARIANT_TRUE));
    EXPECT_TRUE(host.Log().Lines().empty());
    EXPECT_EQ(nullptr, addIn->Application());
}

TEST_F(ActivationTest, TheSitesFailureToGiveTheApplicationIsReturned) {
    // A specific error code, so the test can tell a result that is passed through from a general
    // failure.
    host.siteApplicationResult = E_ACCESSDENIED;
    EXPECT_EQ(E_ACCESSDENIED, addIn->Activate(host.Site(), VARIANT_TRUE));
    EXPECT_EQ(nullptr, addIn->Application());
}

TEST_F(ActivationTest, OnlyHostsFromVersion100000000OnHaveTheUserInterfaceSink) {
    struct Row {
        LONG version;
        // The rows sit on both sides of the limit: 99999999 is the last version without the sink
        // and 100000000 the first with it. Version 0 counts as an old host.
        size_t sinks;
    } const rows[] = {{99999999, 0}, {100000000, 1}, {0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.version);
        host.SetVersion(r.version);
        ASSERT_EQ(S_OK, Activate());
        EXPECT_EQ(r.sinks, host.UserInterfaceSinks());
        EXPECT_EQ(1u, host.AppSinks());
        addIn->Deactivate();
        // The add-in is already deactivated here; clearing the flag keeps TearDown from doing it
        // again. Each round then gets a new object, while the host is shared, which is why the
        // sink counts must be back at 0.
        active = false;
        EXPECT_EQ(0u, host.UserInterfaceSinks());
        EXPECT_EQ(0u, host.AppSinks());
        addIn = comkit::Make<CKvoInventor>();
    }
}

// The low ten bits of a language id are the primary language: 0x0407 and 0x0C07 both give 0x07,
// German, although their regions differ. 0x0409 gives 0x09 and 0x040C gives 0x0C, and both end
// with the English texts.
TEST_F(ActivationTest, GermanHostsGetTheGermanTextsAndEveryOtherLanguageTheEnglishOnes) {
    struct Row {
        LONG language;
        const wchar_t* display;
        const wchar_t* help;
    } const rows[] = {
        {0x0407, L"Kvo Tastenbelegungseditor", L"KvoInventor Help German.chm"},
        {0x0C07, L"Kvo Tastenbelegungseditor", L"KvoInventor Help German.chm"},
        {0x0409, L"Kvo Button Mapping Editor", L"KvoInventor.chm"},
        {0x040C, L"Kvo Button Mapping Editor", L"KvoInventor.chm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.language);
        host.SetLanguage(r.language);
        ASSERT_EQ(S_OK, Activate());
        // 130 is the first text of the first command and 145 the help file name. With three texts
        // per command, the second command starts at 130 + 3 = 133, the id read at the end of this
        // test.
        EXPECT_EQ(r.display, addIn->String(130));
        EXPECT_EQ(r.help, addIn->String(145));
        addIn->Deactivate();
        active = false;
        addIn = comkit::Make<CKvoInventor>();
    }
    // The object made in the last round is still unused and is activated inside the lambda. The
    // fixture's Activate sets active, so TearDown deactivates it.
    EXPECT_EQ(L"Kvo Ger\u00e4teeinstellungen", [&] {
        host.SetLanguage(0x0407);
        Activate();
        return addIn->String(133);
    }());
}

TEST_F(ActivationTest, WhileTheHostIsNotReadyThereIsNoEventWindowUntilItsReadyEventAfterTheChange) {
    host.SetReady(false);
    ASSERT_EQ(S_OK, Activate());
    EXPECT_EQ(nullptr, addIn->EventWindow());
    // The event before the change is answered with the handling code but must not create the
    // window; only the one after the change does.
    FakeInventor::Fired before = host.Ready(invhost::kBefore);
    EXPECT_EQ(S_OK, before.hr);
    EXPECT_EQ(0x202, before.handlingCode);
    EXPECT_EQ(nullptr, addIn->EventWindow());
    FakeInventor::Fired after = host.Ready(invhost::kAfter);
    EXPECT_EQ(S_OK, after.hr);
    EXPECT_EQ(0x202, after.handlingCode);
    ASSERT_NE(nullptr, addIn->EventWindow());
    EXPECT_TRUE(addIn->EventWindow()->Connected());
    // A second ready event rebuilds flags only.
    CKvoEventWindow* window = addIn->EventWindow();
    host.Ready(invhost::kAfter);
    EXPECT_EQ(window, addIn->EventWindow());
    // One entry after two ready events: the add-in record was written by the first initialisation
    // and not again.
    EXPECT_EQ(1u, host.recordFlags.size());
}

TEST_F(ActivationTest, WhenTheHostIsReadyTheEventWindowExistsWhenActivateReturns) {
    ASSERT_EQ(S_OK, Activate());
    ASSERT_NE(nullptr, addIn->EventWindow());
    // The type comes from the script "device 29 15" that SetUp gives the client library.
    EXPECT_EQ(29, addIn->EventWindow()->DeviceType());
    EXPECT_EQ(1u, ZiCalls("ZiSyncSendQuery").size());
}

TEST_F(ActivationTest, DeviceType29KeepsTheToolbarAndOtherTypesHideItThroughTheAddInRecord) {
    struct Row {
        const char* script;
        VARIANT_BOOL flag;
        int noArgument;
        bool visible;
        bool query;
    } const rows[] = {
        {"device 29 15\n", VARIANT_FALSE, 0, true, true},
        {"device 6 15\n", VARIANT_TRUE, 1, false, false},
        {"open 0\n", VARIANT_TRUE, 1, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        // The script must be in place before Activate, which already asks for the device. Clearing
        // the log makes the query count below belong to this row alone.
        Zi().Script(r.script);
        Zi().ClearLog();
        // A host and an add-in of its own for each row, so recordFlags starts empty. The fixture's
        // objects stay unused. The host is declared first and therefore outlives the add-in
        // object.
        FakeInventor fresh;
        comkit::ComPtr<CKvoInventor> object = comkit::Make<CKvoInventor>();
        ASSERT_EQ(S_OK, object->Activate(fresh.Site(), VARIANT_TRUE));
        // Compares the whole vector, so the flag must have the right value and must have been
        // written exactly once.
        EXPECT_EQ(std::vector<VARIANT_BOOL>{r.flag}, fresh.recordFlags);
        EXPECT_EQ(r.noArgument, fresh.recordNoArgument);
        bool visible = false;
        fresh.Toolbar(kToolbar)->Value(invhost::bar::kVisible).ToBool(&visible);
        EXPECT_EQ(r.visible, visible);
        EXPECT_EQ(r.query ? 1u : 0u, ZiCalls("ZiSyncSendQuery").size());
        // TearDown knows only the fixture's add-in, so this one has to be deactivated here.
        object->Deactivate();
    }
}

TEST_F(ActivationTest, AMissingShowBannerValueIsCreatedWithOneAndAnExistingOneIsKept) {
    const std::wstring key = CKvoInventor::kSettingsKey;
    ASSERT_EQ(S_OK, Activate());
    // RegDword gives 0xDEADBEEF for a missing value, so neither this check nor the one for 0 below
    // can pass by accident.
    EXPECT_EQ(1u, RegDword(key, L"ShowBanner"));
    addIn->Deactivate();
    active = false;

    // 0 differs from the 1 that the add-in writes by itself, so overwriting an existing value
    // would show.
    DWORD zero = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"ShowBanner", REG_DWORD, &zero, sizeof zero));
    addIn = comkit::Make<CKvoInventor>();
    ASSERT_EQ(S_OK, Activate());
    EXPECT_EQ(0u, RegDword(key, L"ShowBanner"));
}

TEST_F(ActivationTest, UnknownCommandIdsDoNothingAndSucceed) {
    ASSERT_EQ(S_OK, Activate());
    // Empties the log of what activation wrote, so that the check after the loop sees only the
    // calls caused by the commands.
    host.Log().Take();
    // 0 and 6 lie directly on either side of the five own commands, 1 to 5; -1 covers negative
    // ids.
    for (LONG id : {0L, 6L, -1L}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(S_OK, addIn->ExecuteCommand(id));
    }
    EXPECT_TRUE(host.Log().Take().empty());
    EXPECT_TRUE(ui.Help().empty());
}

TEST_F(ActivationTest, HelpOpensTheLanguagesHelpFileBesideTheModuleOwnedByTheMainWindow) {
    // Any recognisable number will do: it is only compared with the owner recorded for the help
    // call.
    host.SetMainWindow(0x1234);
    ASSERT_EQ(S_OK, Activate());
    // A click on the help definition reaches the command through its sink.
    EXPECT_EQ(S_OK, host.Click(kHelp));
    ASSERT_EQ(1u, ui.Help().size());
    const uirecord::HelpCall& call = ui.Help()[0];
    EXPECT_TRUE(call.html);
    EXPECT_EQ(reinterpret_cast<HWND>(0x1234), call.owner);
    // No language was set on the host, and the English help file is expected.
    EXPECT_EQ(tvt::ModuleDir() + L"\\KvoInventor.chm", call.file);
    EXPECT_EQ(0u, call.command);
}

TEST_F(ActivationTest, GetAutomationAnswersNothing) {
    EXPECT_EQ(E_POINTER, addIn->GetAutomation(nullptr));
    // Starts as a pointer that is not null, so the last check proves that the output is cleared
    // even though the call is refused.
    IUnknown* automation = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(E_NOTIMPL, addIn->GetAutomation(&automation));
    EXPECT_EQ(nullptr, automation);
}

TEST_F(ActivationTest, DeactivateReleasesSinksAndTheEventWindowAndUnregistersTheCallback) {
    ASSERT_EQ(S_OK, Activate());
    // Makes sure there is a window to release; otherwise the null check after Deactivate would
    // prove nothing.
    ASSERT_NE(nullptr, addIn->EventWindow());
    EXPECT_EQ(S_OK, addIn->Deactivate());
    active = false;
    EXPECT_EQ(nullptr, addIn->EventWindow());
    EXPECT_EQ(0u, host.AppSinks());
    EXPECT_EQ(0u, host.UserInterfaceSinks());
    for (const wchar_t* def : kOwn) EXPECT_EQ(0u, host.ButtonSinks(def));
    EXPECT_EQ(1u, ZiCalls("UnregisterCallback").size());
    // Deactivation takes back the callback but does not close the client library.
    EXPECT_EQ(0u, ZiCalls("ZiClose").size());
}

}  // namespace
