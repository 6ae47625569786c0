// The add-in against the fake Solid Edge, in the test program's process: connecting
// with the version check, the commands of each environment, and the application events
// that track environments, documents, windows and the menu loop. The host's first
// command (the start-up with the driver link) is the link tests' business; tests of the
// command rules mark the start-up as done.
#include "addinfixture.h"
#include "sedocument.h"
#include "sehost.h"

namespace {

using comhost::FakeDispatch;
using comkit::ComPtr;

// Compared word for word with the message box, so a change to the add-in's text has to be made
// here too.
const wchar_t kTooOld[] = L"This Marovin add-in is for Solid Edge V9 or higher. Now exiting...";
// The one category expected in the command registration, on the bar buttons and on the menu
// commands alike.
const wchar_t kCategory[] = L"{26618395-09D6-11D1-BA07-080036230602}";

// Has no SetUp that connects, because these tests choose the host version first and check the
// result of Connect themselves.
class HostConnection : public AddInFixture {};

TEST_F(HostConnection, ConnectAdvisesThreeSinksChecksTheVersionAndSetsTheValue61) {
    ASSERT_EQ(S_OK, Connect());
    // The comparison covers the whole log in order. The version is read after the sinks are
    // advised, and the value 61 follows the version, so a refused host does not receive it.
    EXPECT_EQ((std::vector<std::string>{"app.advise ApplicationEvents -> 1", "app.advise ApplicationWindowEvents -> 2",
                                        "addin.slot4(out)", "addinEvents.advise AddInEvents -> 1",
                                        "app.get 0x0000003A", "addin.slot11(61)"}),
              host.Log().Take());
    // The fixture's default host version passes as exactly 9.0, the lowest value accepted.
    EXPECT_EQ(9.0, App().hostVersion);
    EXPECT_EQ(HostApplication(), host.Application());
    EXPECT_TRUE(ui.MessageBoxes().empty());
    // Nothing else happens before the host's first command.
    EXPECT_EQ(nullptr, App().DriverLink());
    EXPECT_EQ(nullptr, App().Banner());

    // Disconnect has to give back the same cookies that the advises returned, 1 and 2 from the
    // application and 1 from the add-in events, in the order they were taken.
    Disconnect();
    EXPECT_EQ(0u, host.AppSinks());
    EXPECT_EQ(0u, host.AddInSinks());
    EXPECT_EQ((std::vector<std::string>{"app.unadvise ApplicationEvents 1", "app.unadvise ApplicationWindowEvents 2",
                                        "addinEvents.unadvise AddInEvents 1"}),
              host.Log().Take());
}

TEST_F(HostConnection, HostsBelowVersionNineAreRefused) {
    // The stored value decides, not the text. "10.5" and "9" are both read as 0 and refused
    // although they look high enough, while the four-part versions give their leading number.
    struct Case {
        const wchar_t* version;
        double value;
        bool accepted;
    } cases[] = {
        {L"8.00.01.23", 8.0, false},
        {L"10.5", 0.0, false},
        {L"9.00.00.0000", 9.0, true},
        {L"12.00.00.0231", 12.0, true},
        {L"9", 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(comkit::Utf8(c.version));
        host.SetVersion(c.version);
        // The fake host lives through the whole loop, so what the last case recorded is cleared
        // here. The message boxes are not cleared; they are counted from where they stand.
        host.connectCalls.clear();
        host.values.clear();
        size_t boxes = ui.MessageBoxes().size();
        // A refused host makes Connect return E_FAIL, yet the version read is still stored, as the
        // 8.0 case shows.
        EXPECT_EQ(c.accepted ? S_OK : E_FAIL, Connect());
        EXPECT_EQ(c.value, App().hostVersion);
        if (c.accepted) {
            EXPECT_EQ(boxes, ui.MessageBoxes().size());
            EXPECT_EQ(std::vector<LONG>{61}, host.values);
            EXPECT_TRUE(host.connectCalls.empty());
        } else {
            ASSERT_EQ(boxes + 1, ui.MessageBoxes().size());
            const uirecord::MessageBoxCall& box = ui.MessageBoxes().back();
            EXPECT_EQ(kTooOld, box.text);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), box.style);
            // VARIANT_FALSE has to be passed exactly once. An accepted host sees no such call,
            // which the other branch checks.
            EXPECT_EQ(std::vector<VARIANT_BOOL>{VARIANT_FALSE}, host.connectCalls) << "the add-in disconnects itself";
            EXPECT_TRUE(host.values.empty());
        }
        // Runs after refused connects as well, so that the next case starts from a disconnected
        // add-in.
        Disconnect();
    }
    // A version the host cannot tell counts as 0.
    host.App().Add(sehost::app::kVersion, comhost::Kind::Get, comhost::Raise(E_FAIL, L"no version"));
    EXPECT_EQ(E_FAIL, Connect());
    // The last accepted case left no 0 behind by itself: the final entry of the table was already
    // read as 0, so this check mainly guards against a leftover or partial value.
    EXPECT_EQ(0.0, App().hostVersion);
}

// ---------------------------------------------------------------------------------
// Environments

class Environments : public AddInFixture {
protected:
    // Reads the expected text from the same string resources that the add-in uses, so a reworded
    // resource needs no change in the test.
    std::wstring CommandString(UINT id) {
        std::wstring text;
        LoadResourceString(id, &text);
        return text;
    }
};

TEST_F(Environments, EachConnectRegistersTheBarCommandsAndTheMenuCommands) {
    // Two decisions are tabled. The buttons are added when firstTime is VARIANT_TRUE, which is -1,
    // so a plain 1 does not count. The bar is shown when, in addition, an environment object is
    // given and its name equals the active environment's exactly, including case.
    struct Case {
        const char* what;
        const wchar_t* version;
        VARIANT_BOOL firstTime;
        bool environment;
        const wchar_t* active;   // the application's active environment
        bool buttons;
        bool shown;
        // The four numbers depend on the host version and not on the other columns: the version 9
        // rows share one set and the version 12 row has another. Their order matters, since they
        // are compared position by position.
        LONG bitmaps[4];
    } cases[] = {
        {"first time in the active environment", L"9.00.00.0000", VARIANT_TRUE, true, L"Part", true, true, {133, 129, 135, 131}},
        {"1 is no COM true", L"9.00.00.0000", 1, true, L"Part", false, false, {133, 129, 135, 131}},
        {"not first time", L"9.00.00.0000", VARIANT_FALSE, true, L"Part", false, false, {133, 129, 135, 131}},
        {"another environment is active", L"9.00.00.0000", VARIANT_TRUE, true, L"Assembly", true, false, {133, 129, 135, 131}},
        {"no environment object", L"9.00.00.0000", VARIANT_TRUE, false, L"Part", true, false, {133, 129, 135, 131}},
        {"version 12 has the new pictures", L"12.00.00.0000", VARIANT_TRUE, true, L"Part", true, true, {178, 179, 181, 180}},
        {"a name that differs in case is another", L"9.00.00.0000", VARIANT_TRUE, true, L"part", true, false, {133, 129, 135, 131}},
    };
    ComPtr<FakeDispatch> env = host.MakeEnvironment(L"Part");
    // Starts at -1 so that a value never written matches neither the hidden 0 nor the shown 1.
    auto barVisible = [&] {
        LONG v = -1;
        host.Bar(L"Part").Value(sehost::env::kBarVisible).ToLong(&v);
        return v;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.SetVersion(c.version);
        host.SetActiveEnvironment(c.active);
        // The bar belongs to the fake host and keeps its state between cases. Without this reset a
        // case that expects a hidden bar could find the 1 left by an earlier one.
        host.Bar(L"Part").Property(sehost::env::kBarVisible, comkit::Variant(0L));
        ASSERT_EQ(S_OK, Connect());
        // Cleared after Connect, so the counts below cover what OnEnvironmentConnect does and
        // nothing from earlier cases.
        host.registrations.clear();
        host.barButtons.clear();
        host.menuCommands.clear();
        comkit::Bstr category(kCategory);
        // Called on the add-in directly, with a null environment in one row. That still has to
        // succeed and register the commands; just the showing of the bar is lost.
        EXPECT_EQ(S_OK, addIn->OnEnvironmentConnect(category.Get(), c.environment ? env.Get() : nullptr, c.firstTime));

        // The registration happens once per call whatever firstTime says, since the commands are
        // needed on each start while the buttons are added the first time.
        ASSERT_EQ(1u, host.registrations.size());
        const FakeSolidEdge::Registration& r = host.registrations[0];
        EXPECT_EQ(kCategory, r.category);
        EXPECT_EQ(L"Steerline", r.categoryName);
        EXPECT_EQ(std::vector<LONG>(c.bitmaps, c.bitmaps + 4), std::vector<LONG>(r.bitmaps, r.bitmaps + 4));
        EXPECT_EQ(8, r.count);
        // The bar commands take the ids 0 to 7. The menu commands below continue at 8, so the two
        // groups must not overlap.
        EXPECT_EQ((std::vector<LONG>{0, 1, 2, 3, 4, 5, 6, 7}), r.ids);
        ASSERT_EQ(8u, r.commands.size());
        // Command i takes its text from string resource 102 + i, so id 0 uses 102 and id 7 uses
        // 109. Reordering the resources would put texts on the wrong commands.
        for (UINT i = 0; i < 8; ++i) EXPECT_EQ(CommandString(102 + i), r.commands[i]);
        // The host has to be given this module, the one that holds the resources, and not the
        // module of the running program.
        EXPECT_EQ(comkit::ThisModule(), host.registeredModule);

        // Each button carries the id of its command in the same order, so a mismatch here would
        // make a button run a neighbouring command.
        EXPECT_EQ(c.buttons ? 8u : 0u, host.barButtons.size());
        for (size_t i = 0; i < host.barButtons.size(); ++i) {
            EXPECT_EQ(static_cast<LONG>(i), host.barButtons[i].id);
            EXPECT_EQ(L"Steerline", host.barButtons[i].text);
            EXPECT_EQ(kCategory, host.barButtons[i].category);
        }
        EXPECT_EQ(c.shown ? 1 : 0, barVisible());

        // The five menu commands are made in each case of the table, also when no buttons are
        // added and when there is no environment object.
        ASSERT_EQ(5u, host.menuCommands.size());
        // Compared as whole strings: the newlines between the parts, the order of the parts and
        // the leading backslash that some entries have are all significant.
        const std::wstring menus[] = {
            L"NextConfiguration\n\\Next Configuration\nLoad next button mapping configuration\nNext Configuration",
            L"PreviousConfiguration\nPrevious Configuration\nLoad previous button mapping configuration\nPrevious Configuration",
            L"ImportSettings\n\\Import...\nImport the add-in settings from a file\nImport Settings",
            L"ExportSettings\nExport...\nExport the add-in settings to a file\nExport Settings",
            L"Properties\n\\Properties...\nDisplay the Marovin Add-in Properties\nSteerline Properties"};
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(static_cast<LONG>(8 + i), host.menuCommands[i].id);
            EXPECT_EQ(menus[i], host.menuCommands[i].text);
            EXPECT_EQ(kCategory, host.menuCommands[i].category);
        }
        // The one reference left is the holder's in host.created. A command that the add-in forgot
        // to release would raise the count above 1.
        EXPECT_EQ(1u, RefCount(host.created->Identity())) << "every created command is released";
        Disconnect();
    }
}

TEST_F(Environments, AFailedCommandRegistrationEndsTheConnect) {
    ASSERT_EQ(S_OK, Connect());
    // An error code of the host's own, so that the check below can tell it from a general failure
    // such as E_FAIL. It has to come back unchanged.
    host.addCommandsResult = static_cast<HRESULT>(0x80040201);
    comkit::Bstr category(kCategory);
    EXPECT_EQ(static_cast<HRESULT>(0x80040201), addIn->OnEnvironmentConnect(category.Get(), nullptr, VARIANT_TRUE));
    // firstTime is VARIANT_TRUE, so a successful registration would have added buttons. Finding
    // neither buttons nor menu commands shows that the work stops at the failed call.
    EXPECT_TRUE(host.barButtons.empty());
    EXPECT_TRUE(host.menuCommands.empty());
}

// ---------------------------------------------------------------------------------
// Application events

class AppEvents : public AddInFixture {
protected:
    // Classes built on this one start connected. A failed assertion in SetUp makes gtest skip the
    // test body, so no test runs against an add-in that is not connected.
    void SetUp() override { ASSERT_EQ(S_OK, Connect()); }
};

TEST_F(AppEvents, EnvironmentsSetTheEnvironmentCode) {
    ComPtr<FakeDispatch> part = host.MakeEnvironment(L"PART");
    ComPtr<FakeDispatch> other = host.MakeEnvironment(L"Sketching");
    // A known name gives its code, here 2, and an unknown name gives 0. A null environment is
    // answered with S_FALSE and stored as -1, the same value that a deactivation leaves.
    struct Case {
        IDispatch* environment;
        HRESULT hr;
        int code;
    } cases[] = {{part.Get(), S_OK, 2}, {other.Get(), S_OK, 0}, {nullptr, S_FALSE, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.hr, host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnEnvironmentActivated(c.environment); }));
        EXPECT_EQ(c.code, App().seEnvironment);
    }
    // The last case left the code at -1. The environment is activated again so that the check
    // after the deactivation can see a change.
    host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnEnvironmentActivated(part.Get()); });
    EXPECT_EQ(S_OK, host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnEnvironmentDeactivated(part.Get()); }));
    EXPECT_EQ(-1, App().seEnvironment);
}

TEST_F(AppEvents, AssemblyDocumentsAreFollowedUntilTheyClose) {
    ComPtr<FakeDispatch> assembly = host.MakeDocument("asm", sehost::kAssembly);
    ComPtr<FakeDispatch> part = host.MakeDocument("part", sehost::kPart);
    // Sends the event through the host's connection point, as the real application would, and
    // returns the sink's answer.
    auto opened = [&](IDispatch* d) { return host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnDocumentOpened(d); }); };

    EXPECT_EQ(E_INVALIDARG, opened(nullptr));
    // The type is read from the application and not from the document passed in, so the host's
    // answer has to be set before each event.
    host.SetDocumentType(sehost::kPart);
    EXPECT_EQ(S_OK, opened(part.Get()));
    EXPECT_EQ(0u, App().DocumentCount());
    host.SetDocumentType(sehost::kAssembly);
    // Drops what the earlier events logged, so the expected list starts with the assembly's first
    // opening.
    host.Log().Take();
    EXPECT_EQ(S_OK, opened(assembly.Get()));
    EXPECT_EQ(S_OK, opened(assembly.Get())) << "a document already followed";
    EXPECT_EQ(1u, App().DocumentCount());
    // The second opening reads the type again but asks the document for nothing and advises no
    // second sink. A second sink would outlive the single unadvise at closing.
    EXPECT_EQ((std::vector<std::string>{"app.get 0x0000004C", "doc.asm.get 0x00000047", "docEvents.asm.advise DocumentEvents -> 1",
                                        "app.get 0x0000004C"}),
              host.Log().Take());

    // The document closes: it is dropped and its sink unadvised.
    EXPECT_EQ(S_OK, host.FireDocument("asm", [](ISeHostDocumentEvents* s) { return s->OnBeforeClose(); }));
    EXPECT_EQ(0u, App().DocumentCount());
    EXPECT_EQ(0u, host.DocumentEvents("asm").SinkCount(IID_ISeHostDocumentEvents));
    // Removing a document that is no longer followed is an invalid argument, which confirms that
    // the closing event had already taken it out.
    EXPECT_EQ(E_INVALIDARG, App().RemoveDocument(assembly.Get()));

    // A document type the host cannot tell counts as none.
    host.App().Add(sehost::app::kActiveDocumentType, comhost::Kind::Get, comhost::Raise(E_FAIL, L"busy"));
    EXPECT_EQ(S_OK, opened(assembly.Get()));
    EXPECT_EQ(0u, App().DocumentCount());
}

TEST_F(AppEvents, DocumentsStillFollowedAreReleasedWithTheAddIn) {
    ComPtr<FakeDispatch> assembly = host.MakeDocument("asm", sehost::kAssembly);
    host.SetDocumentType(sehost::kAssembly);
    host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnDocumentOpened(assembly.Get()); });
    ASSERT_EQ(1u, host.DocumentEvents("asm").SinkCount(IID_ISeHostDocumentEvents));
    // Measured while the document is followed, so the count includes the add-in's reference. After
    // Disconnect it has to be lower by exactly one.
    ULONG held = RefCount(assembly->Identity());
    Disconnect();
    EXPECT_EQ(0u, host.DocumentEvents("asm").SinkCount(IID_ISeHostDocumentEvents));
    EXPECT_EQ(held - 1, RefCount(assembly->Identity()));
}

TEST_F(AppEvents, AnActiveDocumentTheHostCannotHandOutSwitchesAutoRotationOff) {
    ComPtr<FakeDispatch> doc = host.MakeDocument("a", sehost::kAssembly);
    auto active = [&](IDispatch* d) { return host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnActiveDocument(d); }); };
    App().options.AutoRot = 1;
    // Stores 1 before the failure below switches the option off in memory, so that loading it
    // again can tell the two values apart.
    ASSERT_TRUE(App().options.Save());
    // Any type but kNoDocument would do; it lets the last check see that the null document changes
    // it.
    App().seDocumentType = sehost::kAssembly;

    // The event does hand over a document, but reading the active document from the application
    // fails, and that failure is what switches the option off.
    host.App().Add(sehost::app::kActiveDocument, comhost::Kind::Get, comhost::Raise(E_FAIL, L"in place"));
    EXPECT_EQ(S_OK, active(doc.Get()));
    EXPECT_EQ(1, App().ActiveDocumentUnavailable);
    EXPECT_EQ(0, App().options.AutoRot);
    // Load overwrites the 0 in memory with the stored value, which would be 0 too if the event had
    // saved the options.
    EXPECT_TRUE(App().options.Load());
    EXPECT_EQ(1, App().options.AutoRot) << "the stored value is not changed";

    App().options.AutoRot = 1;
    host.SetActiveDocument(doc.Get());
    // A readable document clears the unavailable flag and leaves the option at 1. The next event
    // therefore finds the flag at 0 and has no reason to ask the host.
    EXPECT_EQ(S_OK, active(doc.Get()));
    EXPECT_EQ(0, App().ActiveDocumentUnavailable);
    EXPECT_EQ(1, App().options.AutoRot);
    host.Log().Take();
    EXPECT_EQ(S_OK, active(doc.Get()));
    EXPECT_TRUE(host.Log().Take().empty()) << "once available, nothing is read again";

    EXPECT_EQ(S_OK, active(nullptr));
    EXPECT_EQ(sehost::kNoDocument, App().seDocumentType);
}

class Windows : public AppEvents {
protected:
    // Message-only windows give real handles that can be looked up and destroyed without anything
    // appearing on the screen.
    HWND NewWindow() {
        HWND w = CreateWindowExW(0, L"STATIC", L"w", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
        windows.push_back(w);
        return w;
    }
    HRESULT Activate(IDispatch* window) {
        return host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnWindowActivated(window); });
    }
    ~Windows() override {
        for (HWND w : windows) DestroyWindow(w);
    }
    // The handles are kept here so that the destructor destroys them even when a failed assertion
    // leaves the test early.
    std::vector<HWND> windows;
};

TEST_F(Windows, EachWindowGetsOneRecordWithItsDocumentType) {
    HWND a = NewWindow(), b = NewWindow(), c = NewWindow();
    ComPtr<FakeDispatch> part = host.MakeDocument("part", sehost::kPart);
    ComPtr<FakeDispatch> odd = host.MakeDocument("odd", 7);
    ComPtr<FakeDispatch> winA = host.MakeWindow("A", a, part.Get());
    ComPtr<FakeDispatch> winB = host.MakeWindow("B", b, odd.Get());
    ComPtr<FakeDispatch> winC = host.MakeWindow("C", c, nullptr);

    EXPECT_EQ(S_OK, Activate(winA.Get()));
    EXPECT_EQ(sehost::kPart, App().seDocumentType);
    EXPECT_EQ(a, App().records.Current().window);
    // Marks the first window's record. Finding the mark again after a visit to window B shows that
    // the old record was selected and not a fresh one made.
    App().records.Current().RotationAxisSet = 1;
    EXPECT_EQ(S_OK, Activate(winB.Get()));
    EXPECT_EQ(7, App().seDocumentType) << "another type is stored as it is";
    EXPECT_EQ(S_OK, Activate(winA.Get()));
    EXPECT_EQ(2u, App().records.Count()) << "the same window twice keeps its one record";
    EXPECT_EQ(1, App().records.Current().RotationAxisSet);
    // A window without a document: type 5.
    EXPECT_EQ(S_OK, Activate(winC.Get()));
    EXPECT_EQ(sehost::kNoDocument, App().seDocumentType);
    // A null window is answered with S_FALSE and makes no record, so three records exist at this
    // point.
    EXPECT_EQ(S_FALSE, Activate(nullptr));

    // A closed window's record goes with the next successful selection.
    DestroyWindow(b);
    EXPECT_EQ(S_OK, Activate(winA.Get()));
    EXPECT_EQ(2u, App().records.Count());
    EXPECT_FALSE(App().records.Contains(b));
}

TEST_F(Windows, InPlaceRecordsComeFromCommand57872OrFromTheActiveDocument) {
    HWND a = NewWindow(), b = NewWindow(), c = NewWindow();
    // The last argument makes the document report that it is edited in place. Version 9 does not
    // ask for it, which is why window B below gets an ordinary record.
    ComPtr<FakeDispatch> edited = host.MakeDocument("edited", sehost::kPart, true);
    ComPtr<FakeDispatch> winA = host.MakeWindow("A", a, edited.Get());
    ComPtr<FakeDispatch> winB = host.MakeWindow("B", b, edited.Get());
    ComPtr<FakeDispatch> winC = host.MakeWindow("C", c, edited.Get());
    // The placement is a global that outlives the test, so it is cleared before use and again at
    // the end.
    for (int i = 0; i < 16; ++i) InPlacePlacement[i] = 0;
    // Elements 12 to 14 are the translation of the placement. They become the rotation point of an
    // in-place record, so RotationPoint[1] is 20.
    InPlacePlacement[12] = 10, InPlacePlacement[13] = 20, InPlacePlacement[14] = 30;

    // Version 9: only the pending flag of command 57872 makes a record in place.
    App().InPlacePending = 1;
    EXPECT_EQ(S_OK, Activate(winA.Get()));
    EXPECT_EQ(0, App().InPlacePending);
    EXPECT_EQ(1, App().records.Current().InPlace);
    EXPECT_EQ(20, App().records.Current().RotationPoint[1]);
    EXPECT_EQ(S_OK, Activate(winB.Get()));
    EXPECT_EQ(0, App().records.Current().InPlace);

    // Version 10 and later ask the active document (DISPID 78).
    App().hostVersion = 10;
    host.SetActiveDocument(edited.Get());
    host.Log().Take();
    EXPECT_EQ(S_OK, Activate(winC.Get()));
    EXPECT_EQ(1, App().records.Current().InPlace);
    EXPECT_EQ(30, App().records.Current().RotationPoint[2]);
    // 0x4E is 78, the property named above, so the answer came from the document itself.
    EXPECT_TRUE(host.Log().Contains("doc.edited.get 0x0000004E"));
    for (int i = 0; i < 16; ++i) InPlacePlacement[i] = 0;
}

TEST_F(AppEvents, TheMainWindowsMenuLoopIsTracked) {
    EXPECT_EQ(S_OK, host.WindowMessage(WM_ENTERMENULOOP));
    EXPECT_EQ(1, App().InMenuLoop);
    // A message unrelated to the menu loop must leave the flag as it is, neither clearing nor
    // setting it.
    EXPECT_EQ(S_OK, host.WindowMessage(WM_COMMAND));
    EXPECT_EQ(1, App().InMenuLoop);
    EXPECT_EQ(S_OK, host.WindowMessage(WM_EXITMENULOOP));
    EXPECT_EQ(0, App().InMenuLoop);
}

// ---------------------------------------------------------------------------------
// Host commands after the start-up

class Commands : public AppEvents {
protected:
    void SetUp() override {
        AppEvents::SetUp();
        // Without this the first command would run the start-up with the driver link, which these
        // tests do not provide.
        App().started = 1;
        DraftMotionSuspended = false;
    }
    // One test ends with this global still set, so it is cleared here to keep it from reaching the
    // next test.
    void TearDown() override { DraftMotionSuspended = false; }
};

TEST_F(Commands, Command10108SuspendsDraftMotionWhileItRunsInADraft) {
    struct Case {
        int type;
        bool during;
    } cases[] = {{sehost::kDraft, true}, {sehost::kPart, false}, {sehost::kNoDocument, false}};
    for (const Case& c : cases) {
        // The stored type is set directly; the command handlers decide by it, so no document has
        // to be opened.
        App().seDocumentType = c.type;
        EXPECT_EQ(S_OK, host.BeforeCommand(10108));
        EXPECT_EQ(c.during, DraftMotionSuspended) << c.type;
        EXPECT_EQ(S_OK, host.AfterCommand(10108));
        EXPECT_FALSE(DraftMotionSuspended);
    }
    // Other commands leave it alone; a Draft left while the command runs keeps it set.
    App().seDocumentType = sehost::kDraft;
    // The 10109 pair runs inside the 10108 pair. Had its end cleared the flag, the final check
    // would find false.
    host.BeforeCommand(10108);
    host.BeforeCommand(10109);
    host.AfterCommand(10109);
    App().seDocumentType = sehost::kPart;
    host.AfterCommand(10108);
    EXPECT_TRUE(DraftMotionSuspended);
}

// Two types are in play: the one read from the host at the command decides whether a record is
// made, and the one stored earlier goes into the record.
TEST_F(Commands, Command57872MakesAnInPlaceRecordOnlyInPartsAndAssemblies) {
    HWND w = CreateWindowExW(0, L"STATIC", L"w", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ComPtr<FakeDispatch> window = host.MakeWindow("A", w, nullptr);
    host.SetActiveWindow(window.Get());
    for (int type : {sehost::kDraft, sehost::kSheetMetal}) {
        host.SetDocumentType(type);
        // Reset in each pass, so that finding 1 afterwards shows this command set it and not the
        // one before.
        App().InPlacePending = 0;
        host.Log().Take();
        EXPECT_EQ(S_OK, host.AfterCommand(57872));
        EXPECT_EQ(1, App().InPlacePending);
        EXPECT_EQ(std::vector<std::string>{"app.get 0x0000004C"}, host.Log().Take()) << "only the type is read";
        EXPECT_EQ(0u, App().records.Count());
    }
    // The stored and the host's type are made to differ so that the record shows which of the two
    // it received.
    App().seDocumentType = sehost::kAssembly;
    host.SetDocumentType(sehost::kPart);
    InPlacePlacement[12] = 5;
    EXPECT_EQ(S_OK, host.AfterCommand(57872));
    ASSERT_EQ(1u, App().records.Count());
    EXPECT_EQ(1, App().records.At(0).InPlace);
    EXPECT_EQ(sehost::kAssembly, App().records.At(0).documentType) << "the stored type, not the one just read";
    EXPECT_EQ(5, App().records.At(0).RotationPoint[0]);
    // Running the command again for the same window selects its record and does not add a second
    // one.
    EXPECT_EQ(S_OK, host.AfterCommand(57872));
    EXPECT_EQ(1u, App().records.Count());
    // Without an active window, or with a window of no handle, nothing is made.
    host.SetActiveWindow(nullptr);
    EXPECT_EQ(S_FALSE, host.AfterCommand(57872));
    // The window object exists here but its handle does not, which is a different path from having
    // no active window at all.
    ComPtr<FakeDispatch> none = host.MakeWindow("none", kNoWindow, nullptr);
    host.SetActiveWindow(none.Get());
    EXPECT_EQ(S_FALSE, host.AfterCommand(57872));
    // A host failure here reaches the host as its error, never as an exception.
    host.App().Add(sehost::app::kActiveDocumentType, comhost::Kind::Get, comhost::Raise(0x80040777, L"busy"));
    // The handler has to catch the raised error and return its code, because a C++ exception must
    // not cross a COM call.
    EXPECT_EQ(static_cast<HRESULT>(0x80040777), host.AfterCommand(57872));
    // The translation set above is a global and would otherwise reach the tests that run later.
    InPlacePlacement[12] = 0;
    DestroyWindow(w);
}

TEST_F(Commands, LeavingAWindowDropsTheDraftGrabOrEndsTheViewMotion) {
    HWND w = CreateWindowExW(0, L"STATIC", L"w", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ComPtr<FakeDispatch> window = host.MakeWindow("A", w, nullptr);
    auto leave = [&](IDispatch* d) { return host.FireApp([&](ISeHostApplicationEvents* s) { return s->OnWindowEvent(d); }); };
    App().seDocumentType = sehost::kDraft;
    // Both kinds of motion state are set at once, so each half of the test can show which one its
    // document type clears.
    HeldDrawingViewId = 12;
    ViewDynamicsOpen = true;
    host.Log().Take();
    EXPECT_EQ(S_OK, leave(window.Get()));
    // In a Draft the grab is just forgotten: the host is not called, and an open view motion stays
    // open.
    EXPECT_EQ(0, HeldDrawingViewId);
    EXPECT_TRUE(ViewDynamicsOpen);
    EXPECT_TRUE(host.Log().Take().empty());

    App().seDocumentType = sehost::kPart;
    EXPECT_EQ(S_OK, leave(window.Get()));
    EXPECT_FALSE(ViewDynamicsOpen);
    // Outside a Draft the view is first fetched from the window and then told to end the motion.
    // The flag is cleared as well, which is why the second leave makes no call.
    EXPECT_EQ((std::vector<std::string>{"window.A.get 0x00000004", "view.A.call 0x0000000C"}), host.Log().Take());
    EXPECT_EQ(S_OK, leave(window.Get()));
    EXPECT_TRUE(host.Log().Take().empty()) << "no view motion open";
    EXPECT_EQ(S_FALSE, leave(nullptr));
    DestroyWindow(w);
}

}  // namespace
