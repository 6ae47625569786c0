// Host events and environment tracking: the first synchronisation with the driver, the
// environment events of newer hosts, the polls of old hosts, toolbars.
#include "addinfixture.h"

namespace {

using namespace invtest;

const wchar_t kPart[] = L"PMxPartEnvironment";
const wchar_t kDrawing[] = L"DLxDrawingEnvironment";

class EnvironmentTest : public AddInTest {
protected:
    // Nothing is activated here, so each test can still change the host or the registry before the
    // add-in reads them.
    void SetUp() override {
        AddInTest::SetUp();
        host.AddEnvironment(kPart, L"Part");
        host.AddEnvironment(kDrawing, L"Drawing");
        host.SetCurrentEnvironment(kPart);
    }
    // Activates and runs the first full synchronisation; what was sent so far is cleared.
    void Synchronise() {
        // Clearing the log comes last, so tests that want to see the first push itself call
        // Activate and Query on their own.
        ASSERT_EQ(S_OK, Activate());
        Query();
        ASSERT_TRUE(addIn->Initialised());
        Zi().ClearLog();
    }
    bool Enabled(const wchar_t* def) {
        // Stays false when the value can't be converted, so a failed read counts as disabled.
        bool enabled = false;
        host.Definition(def)->Value(invhost::def::kEnabled).ToBool(&enabled);
        return enabled;
    }
    // A configuration of the drawing environment stored as its active one.
    void StoreDrawingConfiguration(const std::wstring& title) {
        // A configuration object separate from the add-in's writes the registry. Call this before
        // the switch to the drawing environment, which is when the add-in loads what is stored.
        CKvoInventorConfiguration stored;
        stored.Select(kDrawing, 0);
        stored.SetTitle(title);
        CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
        stored.SetItem(0, &top);
        ASSERT_EQ(1, stored.Save());
    }
};

TEST_F(EnvironmentTest, BeforeTheFirstSynchronisationAnEnvironmentEventChangesNothing) {
    ASSERT_EQ(S_OK, Activate());
    Zi().ClearLog();
    FakeInventor::Fired fired = host.EnvironmentEvent(kDrawing, invhost::uievents::kKindA, invhost::kAfter);
    EXPECT_EQ(S_OK, fired.hr);
    // The host gets the handling code even though the event itself is passed over.
    EXPECT_EQ(0x202, fired.handlingCode);
    // Loading an environment for the first time would create its keys, so their absence shows that
    // nothing was loaded.
    EXPECT_FALSE(tvt::RegKeyExists(HKEY_CURRENT_USER, std::wstring(kConfigurations) + kDrawing));
    EXPECT_TRUE(ZiCalls("ZiSyncSet").empty());
    EXPECT_EQ(L"", addIn->CurrentEnvironment());
}

TEST_F(EnvironmentTest, TheFirstSynchronisationLoadsTheCurrentEnvironmentsConfigurationAndPushesIt) {
    ASSERT_EQ(S_OK, Activate());
    // Cleared between Activate and Query, so the log holds the whole first push.
    Zi().ClearLog();
    Query();
    EXPECT_EQ(kPart, addIn->CurrentEnvironment());
    const std::wstring env = std::wstring(kConfigurations) + kPart;
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, env + L"\\0"));
    EXPECT_TRUE(tvt::RegKeyExists(HKEY_CURRENT_USER, env + L"\\1"));
    EXPECT_EQ(L"Part 1", addIn->Configuration().Title());
    const std::vector<std::string> info = ZiCalls("ZiSyncSetInfoLine");
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetInfoLine 1 0 Inventor Part 1"}, info);
    // The first push sends 15 names. A later switch sends only those that differ, 5 in the next
    // test.
    EXPECT_EQ(15u, ZiCalls("ZiSyncSetButtonName").size());
    for (const wchar_t* def : {kMappingEditor, kDeviceSettings, kHelp, kNext, kPrevious}) EXPECT_TRUE(Enabled(def));
}

TEST_F(EnvironmentTest, SwitchingToTheDrawingEnvironmentSendsItsActiveConfiguration) {
    StoreDrawingConfiguration(L"Drawing views");
    Synchronise();
    FakeInventor::Fired fired = host.EnvironmentEvent(kDrawing, invhost::uievents::kKindB, invhost::kAfter);
    EXPECT_EQ(S_OK, fired.hr);
    EXPECT_EQ(kDrawing, addIn->CurrentEnvironment());
    EXPECT_EQ(L"Drawing", addIn->CurrentEnvironmentDisplayName());
    EXPECT_EQ(L"Drawing views", addIn->Configuration().Title());
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetInfoLine 1 0 Inventor Drawing views"}, ZiCalls("ZiSyncSetInfoLine"));
    // The part environment's defaults held views on T, L, R and F: those buttons go empty.
    const std::vector<std::string> names = {"ZiSyncSetButtonName 1 1 Top", "ZiSyncSetButtonName 1 7 ", "ZiSyncSetButtonName 1 8 ",
                                            "ZiSyncSetButtonName 1 9 ", "ZiSyncSetButtonName 1 10 "};
    // Button 1 gets the stored view and 7 to 10 are emptied. The other ten of the 15 don't change
    // and aren't sent.
    EXPECT_EQ(names, ZiCalls("ZiSyncSetButtonName"));
    EXPECT_TRUE(ZiCalls("ZiSyncSetButtonAssignment").empty());
}

TEST_F(EnvironmentTest, TheSameEnvironmentTwiceInARowDoesNothingTheSecondTime) {
    Synchronise();
    host.EnvironmentEvent(kDrawing, invhost::uievents::kKindA, invhost::kAfter);
    // The first event did switch, so its traffic is dropped and only the repetition is measured.
    Zi().ClearLog();
    host.Log().Take();
    host.EnvironmentEvent(kDrawing, invhost::uievents::kKindA, invhost::kAfter);
    EXPECT_TRUE(ZiCalls("ZiSync").empty());
}

TEST_F(EnvironmentTest, OtherKindsAreIgnoredButGetTheHandlingCodeAndMissingObjectsAreRefused) {
    Synchronise();
    // The event names the drawing environment but has a kind that isn't followed, so the part
    // environment must stay current.
    FakeInventor::Fired other = host.EnvironmentEvent(kDrawing, 0xC702, invhost::kAfter);
    EXPECT_EQ(S_OK, other.hr);
    EXPECT_EQ(0x202, other.handlingCode);
    EXPECT_EQ(kPart, addIn->CurrentEnvironment());
    EXPECT_EQ(E_POINTER, host.EnvironmentEventWithoutObject(invhost::kAfter).hr);
    EXPECT_EQ(E_NOTIMPL, host.UnhandledUiEvent());
}

TEST_F(EnvironmentTest, OldHostsFollowEnvironmentsThroughApplicationEventsAndNewerHostsIgnoreThem) {
    struct Row {
        LONG version;
        DISPID event;
        LONG timing;
        const wchar_t* expected;
    } const rows[] = {
        {99999999, invhost::appevents::kPollA, invhost::kAfter, kDrawing},
        {99999999, invhost::appevents::kPollB, invhost::kAfter, kDrawing},
        {99999999, invhost::appevents::kPollA, invhost::kBefore, kPart},
        {100000000, invhost::appevents::kPollA, invhost::kAfter, kPart},
        {100266199, invhost::appevents::kPollB, invhost::kAfter, kPart},
    };
    // 99999999 is the last version that is polled, and from 100000000 on the same events change
    // nothing. Even on an old host only the "after" timing counts.
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.version << " " << std::hex << r.event << " " << r.timing);
        // The version is set before Synchronise activates the add-in.
        host.SetVersion(r.version);
        host.SetCurrentEnvironment(kPart);
        Synchronise();
        // Changes the host without an event, so the add-in can learn of it only by asking during
        // the poll.
        host.SetCurrentEnvironment(kDrawing);
        FakeInventor::Fired fired = host.AppPoll(r.event, r.timing);
        EXPECT_EQ(S_OK, fired.hr);
        EXPECT_EQ(0, fired.handlingCode);
        EXPECT_EQ(r.expected, addIn->CurrentEnvironment());
        addIn->Deactivate();
        active = false;
        // A fresh add-in for each row, so no environment is carried over from the row before.
        addIn = comkit::Make<CKvoInventor>();
    }
}

TEST_F(EnvironmentTest, UnhandledApplicationEventsRefuseAMissingOutPointerAndAreNotImplementedOtherwise) {
    ASSERT_EQ(S_OK, Activate());
    // With false the host passes no out pointer. That is checked first: the same event gives
    // E_POINTER without it and E_NOTIMPL with it.
    for (DISPID id : {0x3000610, 0x3000615, 0x300061A, 0x300061D}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(E_POINTER, host.AppEvent(id, false).hr);
        EXPECT_EQ(E_NOTIMPL, host.AppEvent(id, true).hr);
    }
    // An event that is handled refuses the missing pointer too.
    EXPECT_EQ(E_POINTER, host.AppEvent(invhost::appevents::kReady, false).hr);
}

TEST_F(EnvironmentTest, TheBeforeEventAddsTheAddInsToolbarToAnEnvironmentThatLacksItOnce) {
    host.AddEnvironment(L"Sketch", L"Sketch", {L"HostBar"});
    host.AddEnvironment(L"Assembly", L"Assembly", {L"HostBar", kToolbar});
    ASSERT_EQ(S_OK, Activate());
    // Activate alone is enough here: the toolbar is added without a first synchronisation.
    EXPECT_EQ(0x202, host.EnvironmentEvent(L"Sketch", invhost::uievents::kKindA, invhost::kBefore).handlingCode);
    EXPECT_EQ(std::vector<std::wstring>{kToolbar}, host.AddedToolbars(L"Sketch"));
    host.EnvironmentEvent(L"Sketch", invhost::uievents::kKindA, invhost::kBefore);
    // Still one entry, so the second event found the toolbar already there.
    EXPECT_EQ(std::vector<std::wstring>{kToolbar}, host.AddedToolbars(L"Sketch"));
    host.EnvironmentEvent(L"Assembly", invhost::uievents::kKindA, invhost::kBefore);
    EXPECT_TRUE(host.AddedToolbars(L"Assembly").empty());
}

TEST_F(EnvironmentTest, TheToolbarsEventPutsCommandsOneToThreeOnTheAddInsToolbarOnly) {
    host.AddToolbar(kToolbar);
    // The toolbar gets its commands from the event below, not from activation.
    ASSERT_EQ(S_OK, Activate(false));
    EXPECT_EQ(S_OK, host.ToolbarsReady({L"HostBar", kToolbar}));
    EXPECT_EQ((std::vector<std::wstring>{kMappingEditor, kDeviceSettings, kHelp}), host.Controls(kToolbar));
    EXPECT_TRUE(host.Controls(L"HostBar").empty());
}

TEST_F(EnvironmentTest, NextAndPreviousConfigurationLoadAndPushWithoutSaving) {
    Synchronise();
    // Configurations 0 and 1 of the part environment exist; 0 is active.
    EXPECT_EQ(S_OK, host.Click(kNext));
    EXPECT_EQ(1, addIn->Configuration().Number());
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetInfoLine 1 0 Inventor Part 2"}, ZiCalls("ZiSyncSetInfoLine"));
    // Configuration 1 is loaded, yet the stored active number is still 0, because moving on
    // doesn't save.
    EXPECT_EQ(0u, RegDword(std::wstring(kConfigurations) + kPart, L"ActiveConfig"));
    // The way back goes through the command number and not a click, so both routes are covered.
    EXPECT_EQ(S_OK, addIn->ExecuteCommand(KVO_CMD_PREVIOUS_CONFIG));
    EXPECT_EQ(0, addIn->Configuration().Number());
}

}  // namespace
