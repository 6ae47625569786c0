// The add-in in the fake SolidWorks: start-up and its messages, the service exports, the
// menus and toolbar it adds with their callbacks, the update callbacks' states and the
// sensitivity buttons' bounds.
#include <time.h>
#include <stdexcept>
#include "hostfixture.h"

namespace {

using namespace swtest;

// A build date code read back as a date no later than today and not long before.
bool RecentDateCode(int code) {
    // The code is the year times 1000 plus the day of the year: 2024060 is day 60 of 2024.
    // Start-up's failure answers, 0 and -1, are caught here too.
    if (code <= 2000000) return false;
    time_t now = time(nullptr);
    struct tm today;
    gmtime_s(&today, &now);
    // The year field counts from 1900 and the day field from 0, while the code's days count from
    // 1.
    const int year = today.tm_year + 1900, day = today.tm_yday + 1;
    // Every year is taken as 365 days, near enough for this check. For day 10 of 2025 and the code
    // 2024360 it gives 365 + 10 - 360 = 15.
    const int days = (year - code / 1000) * 365 + (day - code % 1000);
    // The -1 lets through a build date one day ahead of UTC, as a local date can be.
    return days >= -1 && days < 400;
}

TEST_F(Host, WithoutADriverItStartsAfterOneMessageAndAnswersTheBuildDate) {
    const int code = Start();
    EXPECT_TRUE(RecentDateCode(code)) << code;
    ASSERT_EQ(1u, ui->MessageBoxes().size());
    EXPECT_EQ(kNoDriver, ui->MessageBoxes()[0].text);
    EXPECT_EQ(L"Marovin Add-in for SolidWorks", ui->MessageBoxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_OK), ui->MessageBoxes()[0].style);
    EXPECT_EQ(host->Frame(), ui->MessageBoxes()[0].owner);
    // A missing driver does not stop the start: the sink, the toolbar and the link are all there
    // after the message has been shown.
    EXPECT_EQ(1u, host->AppSinks());
    EXPECT_NE(nullptr, host->Toolbar());
    EXPECT_NE(nullptr, LinkWindow());   // the link waits on the desktop for the driver
}

TEST_F(Host, ASecondInitUserDLL3AnswersZeroAndMakesNothing) {
    ASSERT_GT(Start(), 0);
    // The log's length before the second call is the baseline. Any request the add-in made to the
    // host would add more than the one line allowed.
    const size_t lines = host->Log().Lines().size();
    EXPECT_EQ(0, host->Init());
    EXPECT_EQ(lines + 1, host->Log().Lines().size()) << HostLog();   // the call itself only
    EXPECT_EQ(1u, ui->MessageBoxes().size());
    EXPECT_EQ(1u, host->AppSinks());
}

TEST_F(Host, HostRevisionsBelow14Point2AreRefused) {
    // The minor number decides only when the major is 14: 14.1.0 is refused, while 15.0.0 passes
    // with a minor of 0. A revision that could not be read has a message of its own, different
    // from the one for a host that is too old.
    const struct {
        const wchar_t* revision;
        bool fails;
        bool starts;
        const wchar_t* message;
    } cases[] = {
        {L"14.1.0", false, false, kHost2006},
        {L"13.9.9", false, false, kHost2006},
        {L"15", false, false, kHost2006},   // no "." reads as 0
        {L"15.0.0", true, false, kHost2001},   // the revision cannot be read
        {L"14.2", false, true, kNoDriver},
        {L"14.2.0", false, true, kNoDriver},
        {L"15.0.0", false, true, kNoDriver},
    };
    for (const auto& c : cases) {
        // Every row needs a freshly loaded add-in, because a second start in the same one answers
        // 0 and would hide the result.
        Load(c.revision);
        host->failRevision = c.fails;
        const int code = host->Init();
        EXPECT_EQ(c.starts, code > 0) << Narrow(c.revision) << " " << code;
        if (!c.starts) {
            // A refused start answers -1, which differs from the 0 of a repeated one.
            EXPECT_EQ(-1, code);
        }
        // One message in every row: a refused host hears only about its revision and not about the
        // missing driver as well.
        ASSERT_EQ(1u, ui->MessageBoxes().size()) << Narrow(c.revision);
        EXPECT_EQ(c.message, ui->MessageBoxes()[0].text) << Narrow(c.revision);
        EXPECT_EQ(c.starts, host->Toolbar() != nullptr) << Narrow(c.revision);
        EXPECT_EQ(1, host->Exit());
        EXPECT_EQ(1, host->Exit());   // also without the object
        Unload();
    }
}

TEST_F(Host, TheServiceExportsAnswerByTheirState) {
    Load();
    EXPECT_EQ(2, host->Call("InitializeServiceCB"));   // no add-in object yet
    // Registering answers 4 as long as the service is not initialized, whether or not the add-in
    // object exists. The 2 comes from the initialize and terminate calls when there is nothing for
    // them to act on.
    EXPECT_EQ(4, host->Call("RegisterMotionCallback"));
    EXPECT_EQ(2, host->Call("TerminateServiceCB"));
    ASSERT_GT(host->Init(), 0);
    // The parameter is a plain pointer because only null is passed here.
    typedef int(__cdecl * Register)(void*);
    Register motion = reinterpret_cast<Register>(host->Export("RegisterMotionCallback"));
    Register button = reinterpret_cast<Register>(host->Export("RegisterButtonCallback"));
    EXPECT_EQ(4, motion(nullptr));
    EXPECT_EQ(4, button(nullptr));
    EXPECT_EQ(0, host->Call("InitializeServiceCB"));
    // Once the service is initialized, a null callback is accepted like any other.
    EXPECT_EQ(0, motion(nullptr));
    EXPECT_EQ(0, button(nullptr));
    EXPECT_EQ(0, host->Call("TerminateServiceCB"));
    // The first termination takes the state back, so a second one finds nothing to end and
    // registering is refused with 4 again.
    EXPECT_EQ(2, host->Call("TerminateServiceCB"));
    EXPECT_EQ(4, motion(nullptr));
}

// Service callbacks that count their calls and raise.
int g_motionCalls = 0, g_buttonCalls = 0;
// The count goes up before the throw, so a call is seen even though it never returns normally.
void __cdecl ThrowingMotion(void*, const int16_t*) {
    ++g_motionCalls;
    throw std::runtime_error("a callback that fails");
}
// A structured exception and not a C++ one, so a handler written only for C++ exceptions need not
// catch it. The add-in has to survive both kinds.
void __cdecl RaisingMotion(void*, const int16_t*) {
    ++g_motionCalls;
    RaiseException(0xE0534B31, 0, 0, nullptr);
}
// Only the access violation's code is raised; no memory is touched.
void __cdecl RaisingButton(void*, int, int) {
    ++g_buttonCalls;
    RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
}

TEST_F(Host, ACallbackThatRaisesIsCleared) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    // Samples sent before the driver has heard from the add-in would have nowhere to go, so its
    // message is waited for first.
    ASSERT_TRUE(Until([&] { return InPrefix("CommandEvent 27706 ") > 0; })) << DriverLog();
    typedef int(__cdecl * RegisterMotion)(void(__cdecl*)(void*, const int16_t*));
    typedef int(__cdecl * RegisterButton)(void(__cdecl*)(void*, int, int));
    RegisterMotion motion = reinterpret_cast<RegisterMotion>(host->Export("RegisterMotionCallback"));
    RegisterButton button = reinterpret_cast<RegisterButton>(host->Export("RegisterButtonCallback"));
    ASSERT_EQ(0, host->Call("InitializeServiceCB"));
    for (auto callback : {ThrowingMotion, RaisingMotion}) {
        // The count starts again for each callback, and registering the second one also shows that
        // clearing the first did not end the service.
        g_motionCalls = 0;
        ASSERT_EQ(0, motion(callback));
        ASSERT_EQ("ok", driver.Command("motion 10 0 0 0 0 0"));
        ASSERT_TRUE(Until([&] { return g_motionCalls == 1; })) << DriverLog();
        ASSERT_EQ("ok", driver.Command("motion 20 0 0 0 0 0"));
        // Nothing is expected to happen, so there is no condition to wait for. The fixed pause
        // gives the second sample time to arrive, and a callback still registered would bring the
        // count to 2.
        Pump(300);
        EXPECT_EQ(1, g_motionCalls);   // cleared after the first
    }
    ASSERT_EQ(0, button(RaisingButton));
    ASSERT_EQ("ok", driver.Command("press 1"));
    ASSERT_EQ("ok", driver.Command("release 1"));
    Pump(300);
    // The press makes the one call. The release would be a second, had the callback not been
    // cleared by then.
    EXPECT_EQ(1, g_buttonCalls);
    EXPECT_EQ(1, host->UpdateToolbar(7));   // the host goes on
}

TEST_F(Host, EveryCallbackTextResolvesToTheAddinsExports) {
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    // The records are held by the host in the order in which the add-in added them, and the table
    // below is compared by index, separators included.
    const std::vector<fakesw::MenuItemRecord>& items = host->MenuItems();
    const struct {
        const wchar_t* text;
        const char* handler;
        const char* update;
        const wchar_t* hint;
    } expected[] = {
        {L"&Toolbar", "MenuItemShowToolbar", "MenuItemShowToolbarUpdate", L"Show/hide the Steerline toolbar"},
        {L"", "", "", L""},
        {L"&Export...", "MenuItemExportSettings", "", L"Export Steerline settings"},
        {L"&Import...", "MenuItemImportSettings", "", L"Import Steerline settings"},
        {L"", "", "", L""},
        {L"&Next configuration", "MenuItemNextConfiguration", "MenuItemConfigurationUpdate",
         L"Load next button mapping configuration"},
        {L"&Previous configuration", "MenuItemPrevConfiguration", "MenuItemConfigurationUpdate",
         L"Load previous button mapping configuration"},
        {L"", "", "", L""},
        {L"&Translation", "MenuItemTranslationState", "MenuItemTranslationStateUpdate", L"Enable/disable translation"},
        {L"&Rotation", "MenuItemRotationState", "MenuItemRotationStateUpdate", L"Enable/disable rotation"},
        {L"&Dominant", "MenuItemDominantState", "MenuItemDominantStateUpdate", L"Enable/disable dominant"},
        {L"", "", "", L""},
        {L"&Properties...", "MenuItemProperties", "", L"Show Properties"},
    };
    // Fatal, because the loop indexes the table by the host's count and would run past its end if
    // there were more items.
    ASSERT_EQ(sizeof expected / sizeof expected[0], items.size()) << HostLog();
    for (size_t i = 0; i < items.size(); ++i) {
        const fakesw::MenuItemRecord& item = items[i];
        EXPECT_EQ(L"&Steerline", item.menu);
        EXPECT_EQ(-1, item.position);
        EXPECT_EQ(expected[i].text, item.text) << i;
        EXPECT_EQ(expected[i].handler, item.handlerName) << i;
        EXPECT_EQ(expected[i].update, item.updateName) << i;
        EXPECT_EQ(expected[i].hint, item.hint) << i;
        // A separator has no text and must have no callback either. The remaining checks would
        // fail on it, so it is skipped.
        if (item.text.empty()) {
            EXPECT_TRUE(item.callback.empty()) << i;
            continue;
        }
        // A position of 0 means that the callback text begins with the add-in's name.
        EXPECT_EQ(0u, item.callback.find(L"vlnsw20u@")) << i;
        EXPECT_NE(nullptr, item.handler) << item.handlerName;
        // Export, import and properties have no update callback, so for these only the handler has
        // to resolve.
        if (!item.updateName.empty()) {
            EXPECT_NE(nullptr, item.update) << item.updateName;
        }
    }
    const struct {
        const wchar_t* tip;
        const wchar_t* hint;
    } buttons[8] = {
        {L"Sets the center point of rotation", L"Sets Center Point"},
        {L"Sets the center axis of rotation", L"Sets Center Axis"},
        {L"Increases the Tactimo/Orbalon Sensitivity", L"Increase Sensitivity"},
        {L"Decreases the Tactimo/Orbalon Sensitivity", L"Decrease Sensitivity"},
        {L"Resets the Tactimo/Orbalon Sensitivity", L"Reset Sensitivity"},
        {L"Shows the Button Mapping Panel", L"Show Mapping Panel"},
        {L"Toggles Sub-Part Movement", L"Toggle Sub-Part Movement"},
        {L"Show Marovin Add-in for SolidWorks Help File", L"Steerline Help"},
    };
    ASSERT_EQ(8u, host->ToolbarButtons().size());
    for (const fakesw::ToolbarButtonRecord& b : host->ToolbarButtons()) {
        // The index goes into both names, so button 3 must have ToolbarButton3 and
        // ToolbarUpdateButton3. The texts are looked up by the same index, so the order of the
        // records does not matter.
        const std::string n = std::to_string(b.index);
        EXPECT_EQ("ToolbarButton" + n, b.handlerName);
        EXPECT_EQ("ToolbarUpdateButton" + n, b.updateName);
        EXPECT_NE(nullptr, b.handler) << b.handlerName;
        EXPECT_NE(nullptr, b.update) << b.updateName;
        EXPECT_EQ(buttons[b.index].tip, b.tip);
        EXPECT_EQ(buttons[b.index].hint, b.hint);
    }
    // The bitmap handles are part of the line looked for, so the call must have passed the same
    // two bitmaps that the host gives back here, the small one first.
    EXPECT_TRUE(host->Log().Contains(
        "app.call 0x00000106(BSTR \"vlnsw20u\", BSTR \"Steerline\", I4 " +
        Num((long long)HandleToLong(host->ToolbarBitmap(false))) + ", I4 " +
        Num((long long)HandleToLong(host->ToolbarBitmap(true))) + ", I4 1, I4 15)"))
        << HostLog();
    // The two structures are filled from the bitmaps themselves, so a missing or swapped image
    // shows up as a wrong height.
    BITMAP small = {}, large = {};
    ASSERT_TRUE(GetObjectW(host->ToolbarBitmap(false), sizeof small, &small));
    ASSERT_TRUE(GetObjectW(host->ToolbarBitmap(true), sizeof large, &large));
    EXPECT_EQ(16, small.bmHeight);
    EXPECT_EQ(24, large.bmHeight);
}

TEST_F(Host, TheMenuGoesToPosition5OncePerDocumentTypeAndLeavesAtExit) {
    host = nullptr;
    Load();
    host->OpenDocument(SW_DOC_PART, L"Before");   // open before the add-in starts
    ASSERT_GT(host->Init(), 0);
    EXPECT_EQ(0u, host->MenuItems().size());   // no menu until a document becomes active
    host->OpenDocument(SW_DOC_PART, L"Part2");
    host->OpenDocument(SW_DOC_ASSEMBLY, L"Asm1");
    host->Activate(host->Documents()[0].get());
    host->NewDocument(SW_DOC_DRAWING, L"Drw1");
    host->OpenDocument(SW_DOC_ASSEMBLY, L"Asm2");
    // Five documents of three types have been opened by now and one was activated again, yet there
    // are three menus: a further document of a known type adds none.
    ASSERT_EQ(3u, host->Menus().size()) << HostLog();
    for (long type = 1; type <= 3; ++type) {
        // The types became active in the order part, assembly, drawing, which are 1, 2 and 3, so
        // the record at type - 1 belongs to that type.
        EXPECT_EQ(type, host->Menus()[type - 1].docType);
        EXPECT_EQ(5, host->Menus()[type - 1].position);
        // The line before checks the position that was asked for, this one the place the menu
        // really has.
        EXPECT_EQ(5, host->MenuPosition(type, L"&Steerline")) << type;
    }
    EXPECT_EQ(-1, host->MenuPosition(0, L"&Steerline"));
    // Three menus of 13 entries each, separators included, make 39.
    EXPECT_EQ(39u, host->MenuItems().size());
    EXPECT_EQ(1, host->Exit());
    for (long type = 1; type <= 3; ++type) EXPECT_EQ(-1, host->MenuPosition(type, L"&Steerline")) << type;
    EXPECT_EQ(nullptr, host->Toolbar());
    EXPECT_EQ(nullptr, LinkWindow());
    EXPECT_EQ(0u, host->AppSinks());
    // Covers the document opened before the start as well as those opened later: at exit no
    // document may keep a sink.
    for (const auto& d : host->Documents()) EXPECT_EQ(0u, host->DocumentSinks(d.get())) << Narrow(d->name);
}

TEST_F(Host, TheToolbarMenuItemShowsAndHidesTheToolbar) {
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    // Update callbacks answer 0 for disabled, 1 for enabled and 3 for enabled and checked.
    EXPECT_EQ(3, host->UpdateMenu(L"&Toolbar"));   // shown: checked
    ASSERT_TRUE(host->ClickMenu(L"&Toolbar"));
    // Reads the toolbar's own style bit. IsWindowVisible would also look at the parent windows and
    // could say hidden for a toolbar that is shown.
    EXPECT_FALSE(GetWindowLongW(host->Toolbar(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(1, host->UpdateMenu(L"&Toolbar"));
    ASSERT_TRUE(host->ClickMenu(L"&Toolbar"));
    EXPECT_TRUE(GetWindowLongW(host->Toolbar(), GWL_STYLE) & WS_VISIBLE);
    Unload();
    // Without a toolbar the state cannot be read.
    Load();
    // The failure is set before the start, and the start still succeeds: a toolbar that cannot be
    // added is no reason to refuse.
    host->failAddToolbar = true;
    ASSERT_GT(host->Init(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    EXPECT_EQ(0, host->UpdateMenu(L"&Toolbar"));
    EXPECT_TRUE(host->ClickMenu(L"&Toolbar"));
}

TEST_F(Host, TheHelpButtonOpensTheHelpFileBesideTheAddin) {
    ASSERT_GT(Start(), 0);
    EXPECT_TRUE(host->ClickToolbar(7));
    ASSERT_EQ(1u, ui->Help().size());
    const uirecord::HelpCall& help = ui->Help()[0];
    EXPECT_TRUE(help.html);
    // The path is built from the add-in's folder, so the help file is found whatever the current
    // directory is.
    EXPECT_EQ(tvt::TestDir() + L"\\swaddin\\SolidWorks Help.chm", help.file);
    EXPECT_EQ(0u, help.command);
    EXPECT_EQ(0u, help.data);
    EXPECT_EQ(host->Frame(), help.owner);
    EXPECT_EQ(1, host->UpdateToolbar(7));
}

TEST_F(Host, UpdateCallbacksWithoutADeviceAnswerZero) {
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_ASSEMBLY, L"Asm1");
    for (const wchar_t* item : {L"&Next configuration", L"&Translation", L"&Rotation", L"&Dominant"})
        EXPECT_EQ(0, host->UpdateMenu(item)) << Narrow(item);
    // An assembly is open, so the missing device alone is what keeps these seven at 0. Help needs
    // neither a device nor a document.
    for (long b = 0; b <= 6; ++b) EXPECT_EQ(0, host->UpdateToolbar(b)) << b;
    EXPECT_EQ(1, host->UpdateToolbar(7));
}

TEST_F(Host, UpdateCallbacksFollowTheDeviceTheDocumentAndTheFilters) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    EXPECT_TRUE(ui->MessageBoxes().empty());
    // Button 7 answers 1 even without a device, so it is the driver's outgoing message that this
    // really waits for.
    ASSERT_TRUE(Until([&] { return host->UpdateToolbar(7) == 1 && OutCount("CommandEvent 27705") > 0; }));
    Pump(200);
    // No document: the toolbar's document states are 0.
    for (long b = 0; b <= 6; ++b) EXPECT_EQ(0, host->UpdateToolbar(b)) << b;
    ASSERT_NO_FATAL_FAILURE(Query());   // filters 1, 1, 0

    host->OpenDocument(SW_DOC_PART, L"Part1");
    const struct {
        const wchar_t* item;
        int state;
    } menu29[] = {{L"&Next configuration", 1}, {L"&Previous configuration", 1}, {L"&Translation", 3},
                  {L"&Rotation", 3},           {L"&Dominant", 1}};
    // The reported filters 1, 1, 0 show directly in the items: translation and rotation are
    // checked, dominant is enabled but not checked.
    for (const auto& m : menu29) EXPECT_EQ(m.state, host->UpdateMenu(m.item)) << Narrow(m.item);
    // A part differs from an assembly in button 6 alone, as a part has no sub-part movement.
    const int part[8] = {1, 1, 1, 1, 1, 1, 0, 1};
    for (long b = 0; b < 8; ++b) EXPECT_EQ(part[b], host->UpdateToolbar(b)) << "part " << b;

    host->OpenDocument(SW_DOC_ASSEMBLY, L"Asm1");
    const int assembly[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (long b = 0; b < 8; ++b) EXPECT_EQ(assembly[b], host->UpdateToolbar(b)) << "assembly " << b;
    host->modeActive[3] = 1;   // the host in a mode that must not be navigated
    EXPECT_EQ(0, host->UpdateToolbar(6));
    host->modeActive[3] = 0;
    // The edit state disables the button on its own, the mode having been reset just before. It is
    // undone in turn, so that the click below finds the button enabled.
    host->Active()->editState = 1;
    EXPECT_EQ(0, host->UpdateToolbar(6));
    host->Active()->editState = 0;
    EXPECT_TRUE(host->ClickToolbar(6));
    EXPECT_EQ(3, host->UpdateToolbar(6));

    host->OpenDocument(SW_DOC_DRAWING, L"Drw1");
    // A drawing loses the two centre buttons, 0 and 1, but keeps button 6, and there it starts
    // unchecked although it was just checked in the assembly.
    const int drawing[8] = {0, 0, 1, 1, 1, 1, 1, 1};
    for (long b = 0; b < 8; ++b) EXPECT_EQ(drawing[b], host->UpdateToolbar(b)) << "drawing " << b;
    host->modeActive[2] = 1;   // a drawing needs no navigation check
    EXPECT_EQ(1, host->UpdateToolbar(6));
    host->modeActive[2] = 0;

    // Sub-part movement belongs to each view; a part has none.
    host->Activate(host->Documents()[1].get());
    // The assembly's record still has the movement switched on from before the drawing was opened.
    EXPECT_EQ(3, host->UpdateToolbar(6));
    host->Activate(host->Documents()[0].get());
    // The click on the part is answered but must leave the assembly alone. Had it reached the
    // assembly's record, the next click there would switch the movement back on and the last check
    // would see 3 and not 1.
    EXPECT_TRUE(host->ClickToolbar(6));
    host->Activate(host->Documents()[1].get());
    EXPECT_TRUE(host->ClickToolbar(6));
    EXPECT_EQ(1, host->UpdateToolbar(6));

    // Another device type: the filter items and the configuration items are disabled.
    ASSERT_NO_FATAL_FAILURE(TellDeviceType(14));
    for (const auto& m : menu29) EXPECT_EQ(0, host->UpdateMenu(m.item)) << Narrow(m.item);
    // The sensitivity buttons do not depend on this device type and stay enabled.
    EXPECT_EQ(1, host->UpdateToolbar(2));
}

TEST_F(Host, FilterItemsSetTheOppositeOfTheLastReportedState) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_NO_FATAL_FAILURE(Query());   // translations 1, rotations 1, dominant 0
    // The state sent comes from the driver's last report and not from a local toggle, so the query
    // has to be answered before the clicks.
    ASSERT_TRUE(host->ClickMenu(L"&Translation"));
    ASSERT_TRUE(host->ClickMenu(L"&Dominant"));
    const std::string hash = "hash=" + Num(kHash);
    ASSERT_TRUE(Until([&] { return InCount("SyncGetEvent " + hash + " item=11 l=3") >= 2; })) << DriverLog();
    EXPECT_EQ(1u, InCount("SyncSetEvent " + hash + " item=11 l=1")) << DriverLog();        // 0 << 16 | 1
    // The low word names the filter and the high word holds its new state: filter 3 switched on is
    // 65536 + 3 = 65539, filter 1 switched off is just 1.
    EXPECT_EQ(1u, InCount("SyncSetEvent " + hash + " item=11 l=" + Num((1 << 16) | 3))) << DriverLog();
}

TEST_F(Host, SensitivityButtonsCheckTheirBoundOnTheOldScale) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    host->OpenDocument(SW_DOC_PART, L"Part1");
    ASSERT_NO_FATAL_FAILURE(Query());
    // Button 2 at 63 still sets 126, since only the old value has to lie below 64; at 64 nothing
    // is sent. Button 3 stops at 1/64 = 0.015625, so 0.02 is still halved to 0.01, below the
    // bound. Button 4 goes back to 1 and sends nothing when the scale is 1 already.
    const struct {
        long button;
        float scale;
        bool sets;
        float set;
    } cases[] = {
        {2, 40.0f, true, 80.0f},    {2, 64.0f, false, 0},      {2, 0.01f, true, 0.03f}, {2, 63.0f, true, 126.0f},
        {3, 1.0f / 64, false, 0},   {3, 0.02f, true, 0.01f},   {3, 8.0f, true, 4.0f},   {4, 1.0f, false, 0},
        {4, 3.0f, true, 1.0f},
    };
    const std::string set14 = "SyncSetEvent hash=" + Num(kHash) + " item=14 ";
    for (const auto& c : cases) {
        const std::string what = "button " + Num(c.button) + " at " + std::to_string(c.scale);
        // The driver reports the scale; the button acts on it.
        ASSERT_EQ("ok", driver.Command("sync 14 " + Num((long long)FloatBits(c.scale))));
        // The click works on the scale last reported, so the report must have reached the add-in
        // first.
        Pump(150);
        // The driver's log runs on through all the rows, so each one is measured against the count
        // before its own click.
        const size_t before = InPrefix(set14);
        EXPECT_TRUE(host->ClickToolbar(c.button)) << what;
        Pump(250);
        if (!c.sets) {
            EXPECT_EQ(before, InPrefix(set14)) << what << DriverLog();
            continue;
        }
        ASSERT_EQ(before + 1, InPrefix(set14)) << what << DriverLog();
        // The scale travels as the bits of a 32-bit float written as a whole number: 1.0 is
        // 1065353216. The values set differ from row to row, so one match in the whole log belongs
        // to this row.
        EXPECT_EQ(1u, InCount(set14 + "l=" + Num((long long)FloatBits(c.set)))) << what << DriverLog();
    }
}

TEST_F(Host, ADriverThatStartsLaterIsConnectedByItsBroadcastAndTheBeep) {
    ASSERT_GT(Start(), 0);
    ASSERT_EQ(1u, ui->MessageBoxes().size());
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_EQ("ok", driver.Command("broadcast"));
    // Waits for both directions, the add-in's registration coming in and the driver's message
    // going out, before the counts are checked.
    ASSERT_TRUE(Until([&] { return InPrefix("CommandEvent 27695 ") > 0 && OutCount("CommandEvent 27705") > 0; }))
        << DriverLog();
    // The window registered must be the link that had been waiting since the start, and it
    // registers once.
    EXPECT_EQ(1u, InCount("CommandEvent 27695 " + Num(LinkWindow())));
    EXPECT_EQ(1u, InCount("CommandEvent 27706 " + Num(LinkWindow())));
    EXPECT_EQ(0u, InPrefix("CommandEvent 27697 "));   // the start-up's beep went nowhere
    wchar_t title[64] = {};
    GetWindowTextW(LinkWindow(), title, 64);
    EXPECT_STREQ(L"SolidWorks/Marovin Interface", title);
    // The count is still the one from the start: connecting later shows no further message.
    EXPECT_EQ(1u, ui->MessageBoxes().size());
}

TEST_F(Host, WithTheDriverItStartsSilentlyAndBeeps) {
    ASSERT_NO_FATAL_FAILURE(StartDriver());
    ASSERT_GT(Start(), 0);
    EXPECT_TRUE(ui->MessageBoxes().empty());
    ASSERT_TRUE(Until([&] { return InCount("CommandEvent 27697 250") == 1; })) << DriverLog();
    const HWND link = LinkWindow();
    // (the banner's activation of the host registers the window once more)
    EXPECT_GE(InCount("CommandEvent 27695 " + Num(link)), 1u);
    EXPECT_EQ(1, host->Exit());
    // The exit tells the driver with its own window.
    ASSERT_TRUE(Until([&] { return InCount("CommandEvent 27695 " + Num(driver.Window())) == 1; })) << DriverLog();
}

}  // namespace
