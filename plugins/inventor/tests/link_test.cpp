// The driver link over the client input shim, against the scriptable client library
// beside the test program: button events, the driver's settings-sync items, the full
// query, and what the add-in sends.
#include "addinfixture.h"

namespace {

using namespace invtest;

// Checks what passes between the add-in and the driver's client library, in both directions. SetUp
// gives the scripted library a text description of the device, its functions and its settings, and
// the host a current environment; a test then activates the add-in, mostly through Connect, and
// feeds it records with Deliver or Query. What came in shows in the host's opened documents, the
// configuration slots and the stored device settings; what went out shows as text lines in the
// library's call log, read with ZiCalls. That log accumulates, so tests clear it just before the
// step they measure.
const wchar_t kPart[] = L"PMxPartEnvironment";
// With its terminator this is 71 two-byte characters, 142 bytes: more than the 50 first offered
// for a function name, so it forces a second fetch.
const std::wstring kLongName(70, L'n');

class LinkTest : public AddInTest {
protected:
    void SetUp() override {
        AddInTest::SetUp();
        // Scripted before activation, because the add-in already meets the device and any scripted
        // failure while it activates. Script() is virtual and called from SetUp, so a derived
        // fixture's text is the one used.
        Zi().Script(Script().c_str());
        host.AddEnvironment(kPart, L"Part");
        host.SetCurrentEnvironment(kPart);
    }
    virtual std::string Script() {
        // A function line holds index, driver id and name: "function 3 94 Help" comes back as
        // function index 3 with the internal name KvoDriver94. A filter line holds selector and
        // value, so "filter 2 5" reports rotations as 5, which the add-in stores as 2.
        return "device 29 15\ncount 4\nfunction 1 13 Translations\nfunction 2 14 Rotations\nfunction 3 94 Help\n"
               "function 4 60 " + comkit::Utf8(kLongName) + "\nfilter 1 1\nfilter 2 5\nfilter 3 0\nscale 2.5\n";
    }
    // Activated and synchronised once; the library's record is cleared.
    void Connect() {
        ASSERT_EQ(S_OK, Activate());
        Query();
        ASSERT_TRUE(addIn->Initialised());
        // Cleared last, so that later counts leave out activation and the first full push.
        Zi().ClearLog();
    }
    CKvoInventorConfiguration& Config() { return addIn->Configuration(); }
    // Slots count from 0, the driver's buttons from 1. Callers pass temporaries that die at the
    // end of the statement, so the tests rely on the slot not keeping this pointer.
    void Put(int slot, const CKvoInvCommand& item) { Config().SetItem(slot, &item); }
};

// Bit n of the mask runs slot n - 1: bits 1 and 3 open a.ipt from slot 0 and b.ipt from slot 2,
// and bit 31 reaches slot 30. A mask that runs nothing is still taken and returns 0.
TEST_F(LinkTest, EachPressedButtonBitRunsItsSlotInIncreasingOrderAndBit0IsNoButton) {
    Connect();
    Put(0, CKvoRUFCommand(L"C:\\a.ipt"));
    Put(2, CKvoRUFCommand(L"C:\\b.ipt"));
    Put(30, CKvoRUFCommand(L"C:\\c.ipt"));
    struct Row {
        uint32_t mask;
        std::vector<std::wstring> opened;
    } const rows[] = {
        {(1u << 3) | (1u << 1), {L"C:\\a.ipt", L"C:\\b.ipt"}},
        {1u, {}},
        {1u << 5, {}},  // an empty slot
        {1u << 31, {L"C:\\c.ipt"}},
    };
    size_t before = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mask);
        EXPECT_EQ(0, Deliver(FakeZiButtons(r.mask)));
        std::vector<std::wstring> opened = host.OpenedDocuments();
        // The host's list grows over the rows, so only the documents added since the previous row
        // are compared: after the first row "before" is 2, and the next row must add none.
        EXPECT_EQ(r.opened, std::vector<std::wstring>(opened.begin() + static_cast<long>(before), opened.end()));
        before = opened.size();
    }
    // Released buttons run nothing.
    Deliver(FakeZiButtons(0, 1u << 1));
    EXPECT_EQ(before, host.OpenedDocuments().size());
}

TEST_F(LinkTest, MotionAndRecordsWithoutContextAreNotTaken) {
    Connect();
    const ZiHvtEvent motion = FakeZiMotion(1, 2, 3, 4, 5, 6);
    // The callback is called directly so that the record or the window can be null. The result -1
    // says that the record was not taken, where a button record gives 0.
    EXPECT_EQ(-1, CKvoEventWindow::EventCallback(&motion, addIn->EventWindow()));
    ZiHvtEvent buttons = FakeZiButtons(2);
    EXPECT_EQ(-1, CKvoEventWindow::EventCallback(nullptr, addIn->EventWindow()));
    EXPECT_EQ(-1, CKvoEventWindow::EventCallback(&buttons, nullptr));
    ZiHvtEvent other = FakeZiButtons(2);
    // A valid button record with nothing but its type changed, so the type alone decides the
    // refusal.
    other.type = ZI_EVENT_ORIENTATION;
    EXPECT_EQ(-1, CKvoEventWindow::EventCallback(&other, addIn->EventWindow()));
}

TEST_F(LinkTest, ACallbackFromAnotherThreadIsHandledOnTheWindowsThread) {
    Connect();
    Put(0, CKvoRUFCommand(L"C:\\a.ipt"));
    EXPECT_EQ(0, Deliver(FakeZiButtons(2), FAKEZI_CALLBACK_THREAD));
    // The work is passed to this thread, so its messages are pumped until the document opens, for
    // 2000 ms at the longest.
    comhost::PumpMessages(2000, [&] { return !host.OpenedDocuments().empty(); });
    ASSERT_EQ(1u, host.OpenedOnThreads().size());
    EXPECT_EQ(GetCurrentThreadId(), host.OpenedOnThreads()[0]);
}

TEST_F(LinkTest, AnEventAnnouncedByTheLibrarysWindowMessageIsReadAndDiscarded) {
    Connect();
    Put(0, CKvoRUFCommand(L"C:\\a.ipt"));
    const ZiHvtEvent buttons = FakeZiButtons(2);
    Zi().Deliver(&buttons, FAKEZI_MESSAGE);
    // Nothing is expected to open, so there is no result to wait for and the pump runs for a fixed
    // time. The logged ZiGetEvent call shows that the record was fetched and not merely missed.
    Pump(100);
    EXPECT_FALSE(ZiCalls("ZiGetEvent 1").empty());
    EXPECT_TRUE(host.OpenedDocuments().empty());
}

TEST_F(LinkTest, TheFullQueryFetchesFunctionsFiltersAndAssignmentsAndStoresTheSettings) {
    ASSERT_EQ(S_OK, Activate());
    Zi().ClearLog();
    Query();
    const CKvoCommandCategory& functions = addIn->DriverFunctions();
    ASSERT_EQ(4, functions.GetCount());
    EXPECT_EQ(L"Translations", functions.GetAt(0).DisplayName());
    EXPECT_EQ(L"KvoDriver13", functions.GetAt(0).InternalName());
    EXPECT_EQ(L"KvoDriver94", functions.GetAt(2).InternalName());
    // The list position counts from 0, while the function index is the script's own 3, the number
    // that assignments use.
    EXPECT_EQ(3, static_cast<const CKvoDriverCommand&>(functions.GetAt(2)).FunctionIndex());
    // A name longer than the first length asked is fetched again with a larger buffer.
    EXPECT_EQ(kLongName, functions.GetAt(3).DisplayName());
    EXPECT_EQ((std::vector<std::string>{"ZiSyncGetFunction 1 4 50", "ZiSyncGetFunction 1 4 142"}),
              std::vector<std::string>(ZiCalls("ZiSyncGetFunction 1 4")));
    // One request for each of the 15 buttons in the script's device line.
    EXPECT_EQ(15u, ZiCalls("ZiSyncGetButtonAssignment").size());
    const CKvoInvDeviceSettings settings = addIn->GetDeviceSettings();
    EXPECT_EQ(1, settings.translation);
    EXPECT_EQ(2, settings.rotation);  // 5 from the driver
    EXPECT_EQ(0, settings.dominant);
    EXPECT_FLOAT_EQ(2.5f, settings.sensitivity);
}

// The link passes on only what differs from its last send. Connect has already pushed once, so
// slot 0 changes just its assignment, from 0 to 2, with its name still empty, while slot 1 keeps
// assignment 0 and changes just its name.
TEST_F(LinkTest, ASecondIdenticalPushSendsNothingAndAFullQuerySendsEverythingAgain) {
    Connect();
    Put(0, CKvoDriverCommand(L"Rotations", L"KvoDriver14", 2));
    Put(1, CKvoViewCommand(L"Front", L"KvoViewFront", 10755));
    addIn->PushConfiguration();
    EXPECT_EQ((std::vector<std::string>{"ZiSyncSetButtonAssignment 1 1 2", "ZiSyncSetButtonName 1 2 Front"}),
              ZiCalls("ZiSyncSet"));
    Zi().ClearLog();
    addIn->PushConfiguration();
    EXPECT_TRUE(ZiCalls("ZiSyncSet").empty());
    // The driver reports the assignments it has (none scripted: 0); the query's push
    // then sends the title and every button again.
    Query();
    EXPECT_EQ(1u, ZiCalls("ZiSyncSetInfoLine").size());
    EXPECT_EQ(15u, ZiCalls("ZiSyncSetButtonName").size());
}

// SetButton takes a zero-based index and sends the button number one higher. Function 7 goes out
// as given although the script lists four functions, so nothing is checked against the list here.
// The empty names are sent explicitly, for the driver item and for the null one.
TEST_F(LinkTest, ADriverItemSendsItsFunctionAndNoLabelAndOtherItemsSendAssignment0AndTheirName) {
    // Without the first push, nothing was sent yet: each button's first send.
    ASSERT_EQ(S_OK, Activate());
    CKvoEventWindow* window = addIn->EventWindow();
    ASSERT_NE(nullptr, window);
    Zi().ClearLog();
    CKvoDriverCommand fit(L"Fit", L"KvoDriver13", 7);
    CKvoViewCommand top(L"Top", L"KvoViewTop", 10754);
    EXPECT_EQ(0, window->SetButton(0, &fit));
    EXPECT_EQ(0, window->SetButton(1, &top));
    EXPECT_EQ(0, window->SetButton(2, nullptr));
    EXPECT_EQ((std::vector<std::string>{"ZiSyncSetButtonAssignment 1 1 7", "ZiSyncSetButtonName 1 1 ",
                                        "ZiSyncSetButtonAssignment 1 2 0", "ZiSyncSetButtonName 1 2 Top",
                                        "ZiSyncSetButtonAssignment 1 3 0", "ZiSyncSetButtonName 1 3 "}),
              ZiCalls("ZiSyncSet"));
}

// The order of the rows matters, as each starts from the slots the earlier ones left: Help must
// fill slot 2 before function 9, beyond the four listed, can empty it, and Front must survive
// function 0 before function 1 replaces it.
TEST_F(LinkTest, TheDriversAssignmentReportsFillOrClearDriverSlotsOnly) {
    Connect();
    Put(0, CKvoDriverCommand(L"Rotations", L"KvoDriver14", 2));
    Put(1, CKvoViewCommand(L"Front", L"KvoViewFront", 10755));
    struct Row {
        int button, function;
        int slot;
        const wchar_t* expected;  // display name in the slot afterwards, null: empty
    } const rows[] = {
        {1, 0, 0, nullptr},           // function 0 clears a driver slot
        {2, 0, 1, L"Front"},          // and leaves a view slot
        {3, 3, 2, L"Help"},           // a listed function fills the slot
        {3, 9, 2, nullptr},           // beyond the list: a driver slot is cleared
        {2, 1, 1, L"Translations"},   // a listed function replaces any item
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.button << " " << r.function);
        Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_BUTTON_ASSIGNMENT, {r.button, r.function}));
        CKvoInvCommand* item = Config().GetItem(r.slot);
        if (!r.expected) {
            EXPECT_EQ(nullptr, item);
        } else {
            ASSERT_NE(nullptr, item);
            EXPECT_EQ(r.expected, item->DisplayName());
        }
    }
}

// The rows build on each other, starting from 1, 2, 0 after Connect. Out-of-range values are not
// refused but end at 2: 5 for translation and -4 for dominant alike. Selector 4 matches none of
// the three filters and changes nothing.
TEST_F(LinkTest, FilterAndSensitivityReportsAreNormalisedAndStored) {
    Connect();
    struct Row {
        int selector, value;
        int translation, rotation, dominant;
    } const rows[] = {
        {1, 5, 2, 2, 0}, {1, 0, 0, 2, 0}, {2, 1, 0, 1, 0}, {3, 1, 0, 1, 1}, {3, -4, 0, 1, 2}, {4, 1, 0, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.selector << " " << r.value);
        Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {r.selector, r.value}));
        const CKvoInvDeviceSettings s = addIn->GetDeviceSettings();
        EXPECT_EQ(r.translation, s.translation);
        EXPECT_EQ(r.rotation, s.rotation);
        EXPECT_EQ(r.dominant, s.dominant);
    }
    float scale = 0.75f;
    int32_t bits = 0;
    // The packet carries integer words, so the float travels as its bit pattern; a plain
    // conversion would turn 0.75 into 0.
    memcpy(&bits, &scale, sizeof bits);
    Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_SCALE_OVERALL, {bits}));
    EXPECT_FLOAT_EQ(0.75f, addIn->GetDeviceSettings().sensitivity);
}

TEST_F(LinkTest, ThePacketsClaimedSizeDoesNotMoveWhereItsWordsAreRead) {
    Connect();
    for (uint32_t size : {0u, 8u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        // The dominant filter is sent as 0, 1, 0 over the three sizes. Its return to 0 in the last
        // pass shows that the value is still read from its place under the largest claimed size.
        Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_FILTER, {ZI_SYNC_FILTER_DOMINANT, size == 8u ? 1 : 0}, nullptr, size));
        EXPECT_EQ(size == 8u ? 1 : 0, addIn->GetDeviceSettings().dominant);
    }
    EXPECT_TRUE(addIn->EventWindow()->Connected());
}

TEST_F(LinkTest, TheFunctionCountFromTheDriverRefetchesTheFunctions) {
    Connect();
    Deliver(FakeZiSync(ZI_SYNC_OP_SET, ZI_SYNC_ITEM_NUMBER_OF_FUNCTIONS, {2}));
    EXPECT_EQ(2, addIn->DriverFunctions().GetCount());
    // Just Translations and Rotations are fetched, and both names fit the first buffer, so there
    // is one call for each.
    EXPECT_EQ(2u, ZiCalls("ZiSyncGetFunction").size());
}

// Settings are compared field by field with the stored ones: rotation going from 2 to 1 sends
// selector 2 with value 1, and nothing goes out for the three equal fields.
TEST_F(LinkTest, OnlyChangedSettingsAreSentAndASendThatFailsIsNotStored) {
    Connect();
    CKvoInvDeviceSettings wanted = addIn->GetDeviceSettings();  // 1, 2, 0, 2.5
    wanted.rotation = 1;
    addIn->SetDeviceSettings(wanted);
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetFilter 1 2 1"}, ZiCalls("ZiSyncSet"));
    EXPECT_EQ(1, addIn->GetDeviceSettings().rotation);
    Zi().ClearLog();
    Zi().Script((Script() + "result ZiSyncSetScaleOverall 4\n").c_str());
    // Rotation 1 was stored by the first call, so the scale is the only difference left. Its
    // scripted result 4 counts as a failure, and the stored value stays 2.5.
    wanted.sensitivity = 3.0f;
    addIn->SetDeviceSettings(wanted);
    EXPECT_EQ(std::vector<std::string>{"ZiSyncSetScaleOverall 1 3"}, ZiCalls("ZiSyncSet"));
    EXPECT_FLOAT_EQ(2.5f, addIn->GetDeviceSettings().sensitivity);
}

// The search is case-sensitive and finds the word anywhere in the title, so "inventor keys" still
// gets the prefix. An empty title leaves the prefix with its trailing space. Each row changes the
// title, because an unchanged one would not be sent again.
TEST_F(LinkTest, TheInfoLineIsTheTitleWhenItNamesInventorElseInventorInFront) {
    Connect();
    struct Row {
        const wchar_t* title;
        const char* sent;
    } const rows[] = {
        {L"My Inventor keys", "ZiSyncSetInfoLine 1 0 My Inventor keys"},
        {L"Inventor", "ZiSyncSetInfoLine 1 0 Inventor"},
        {L"inventor keys", "ZiSyncSetInfoLine 1 0 Inventor inventor keys"},
        {L"", "ZiSyncSetInfoLine 1 0 Inventor "},
    };
    for (const Row& r : rows) {
        Zi().ClearLog();
        Config().SetTitle(r.title);
        addIn->PushConfiguration();
        EXPECT_EQ(std::vector<std::string>{r.sent}, ZiCalls("ZiSyncSetInfoLine"));
    }
}

// Without a connection every record is dropped and nothing is sent.
class UnconnectedLinkTest : public LinkTest {
protected:
    // The library initialises and the callback is registered, but opening yields no connection.
    std::string Script() override { return "device 29 15\nopen 0\n"; }
};

// The event window exists without a connection, so a non-null pointer says nothing about the link;
// Connected does. A dropped record returns 0 just as a handled one does, while SetButton reports
// -1.
TEST_F(UnconnectedLinkTest, RecordsAreDroppedAndPushesSendNothing) {
    ASSERT_EQ(S_OK, Activate());
    ASSERT_NE(nullptr, addIn->EventWindow());
    EXPECT_FALSE(addIn->EventWindow()->Connected());
    Put(0, CKvoRUFCommand(L"C:\\a.ipt"));
    EXPECT_EQ(0, Deliver(FakeZiButtons(2)));
    Query();
    EXPECT_TRUE(host.OpenedDocuments().empty());
    EXPECT_FALSE(addIn->Initialised());
    EXPECT_EQ(-1, addIn->EventWindow()->SetButton(0, nullptr));
    addIn->PushConfiguration();
    addIn->SetDeviceSettings(CKvoInvDeviceSettings{0, 0, 1, 4.0f});
    EXPECT_TRUE(ZiCalls("ZiSyncSet").empty());
    // The callback registered without a connection goes with the window.
    addIn->Deactivate();
    active = false;
    EXPECT_EQ(1u, ZiCalls("UnregisterCallback").size());
}

// A library that cannot be initialised leaves the add-in without a link but working.
class NoLibraryLinkTest : public LinkTest {
protected:
    // Fails a step earlier than a missing connection: initialisation itself returns 16, so no
    // callback is registered and the device type stays 0.
    std::string Script() override { return "initialize 16\n"; }
};

TEST_F(NoLibraryLinkTest, TheAddInWorksWithoutTheLink) {
    ASSERT_EQ(S_OK, Activate());
    ASSERT_NE(nullptr, addIn->EventWindow());
    EXPECT_FALSE(addIn->EventWindow()->Connected());
    EXPECT_EQ(0, addIn->EventWindow()->DeviceType());
    EXPECT_TRUE(ZiCalls("RegisterCallback").empty());
    // With device type 0 the toolbar is hidden through the add-in record, which shows as this one
    // flag.
    EXPECT_EQ(std::vector<VARIANT_BOOL>{VARIANT_TRUE}, host.recordFlags);
}

}  // namespace
