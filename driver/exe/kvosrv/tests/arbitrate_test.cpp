// The arbitration in-process on scripted windows.
#include "appworld.h"

namespace {

class Arbitration : public AppWorld {
protected:
    void SetUp() override {
        AppWorld::SetUp();
        LoadTransports({{{10, 2, 0x76}}, {{30, 1, 0x76}}, {{50, 9, 0x100}}});
    }
    ZiHvtEvent Event(uint32_t type, int32_t tx = 0) {
        ZiHvtEvent e = {};
        e.type = type;
        e.u.motion.tx = tx;
        e.u.motion.period = 16;
        return e;
    }
    std::vector<std::pair<const OvAppHdl*, uint32_t>> Sent() {
        std::vector<std::pair<const OvAppHdl*, uint32_t>> out;
        for (const auto& c : w.calls)
            if (c.what == "send") out.push_back({c.app, c.event.type});
        return out;
    }
};

// What stays the target when the window in front is the server's own, the shell's
// desktop or taskbar, or another window of the shell.
TEST_F(Arbitration, ServerAndDesktopInFrontKeepTheTarget) {
    SetExe(100, "viewer.exe");
    SetExe(700, "explorer.exe");
    w.configProtocol[L"EXPLORER.EXE"] = 50;   // macros in the shell's own windows
    HWND app = AddWindow(100);
    HWND panel = AddWindow(ownPid, L"#32770");
    HWND desktop = AddWindow(700, L"Progman");
    HWND tray = AddWindow(700, L"Shell_TrayWnd");
    HWND trayButton = AddWindow(700, L"Button", tray);
    HWND parented = AddWindow(700, L"Progman", AddWindow(700, L"Host"));
    HWND folder = AddWindow(700, L"CabinetWClass");
    Front(app);
    OvAppHdl* a = Open(app, 10);
    ASSERT_EQ(a, OvArbitrate());
    struct Case { HWND front; bool stays; } cases[] = {
        {panel, true}, {desktop, true}, {trayButton, true}, {parented, false}, {folder, false},
    };
    for (const Case& c : cases) {
        Front(c.front);
        OvAppHdl* target = OvArbitrate();
        if (c.stays) {
            EXPECT_EQ(a, target) << (uintptr_t)c.front;
            EXPECT_EQ(1u, ListSize());
        } else {
            // Not the desktop: the shell window gets a macro connection of its own.
            ASSERT_NE(nullptr, target);
            EXPECT_NE(a, target);
            EXPECT_EQ(c.front, target->openData.hWnd);
            EXPECT_EQ(std::vector<int32_t>({50}), Protocols(target));
            OvCtlClose(target, 0);
            Front(app);
            ASSERT_EQ(a, OvArbitrate());
        }
    }
}

TEST_F(Arbitration, ConnectionOfTheServerItselfIsNeverToldToTheUi) {
    w.configProtocol[L"KVOSRV.EXE"] = 50;
    HWND panel = AddWindow(ownPid, L"#32770");
    Front(panel);
    EXPECT_EQ(nullptr, OvArbitrate());   // and no macro connection for the server itself
    OvAppHdl* own = Open(panel, 10);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own, OvArbitrate());
    EXPECT_EQ(0u, Count("uiset"));
}

TEST_F(Arbitration, FocusSelectsTheRecordWhoseWindowHoldsIt) {
    SetExe(100, "viewer.exe");
    HWND frame = AddWindow(100, L"Frame");
    HWND view = AddWindow(100, L"View", frame);
    HWND inner = AddWindow(100, L"Edit", view);
    HWND side = AddWindow(100, L"Side", frame);
    HWND other = AddWindow(100, L"Tool");
    HWND otherChild = AddWindow(100, L"Edit", other);
    Front(frame);
    OvAppHdl* f = Open(frame, 10);
    OvAppHdl* v = Open(view, 10);
    OvAppHdl* o = Open(other, 10);
    // Records are tried newest first; one whose window lies inside the focus window
    // matches too, so the focus on the frame itself selects the view inside it.
    struct Case { HWND front, focus; OvAppHdl* expect; } cases[] = {
        {frame, inner, v}, {frame, view, v}, {frame, frame, v}, {frame, side, f}, {other, otherChild, o}, {frame, otherChild, o},
    };
    for (const Case& c : cases) {
        Front(c.front, c.focus);
        EXPECT_EQ(c.expect, OvArbitrate());
        EXPECT_EQ(c.expect, g_currentApp);
    }
}

TEST_F(Arbitration, FocusOutsideEveryConnectionFallsBackToTheLastTarget) {
    SetExe(100, "viewer.exe");
    SetExe(101, "other.exe");
    HWND a = AddWindow(100), b = AddWindow(100), loose = AddWindow(100);
    HWND z = AddWindow(101);
    Front(z);
    OvAppHdl* za = Open(z, 10);
    OvAppHdl* ra = Open(a, 10);
    OvAppHdl* rb = Open(b, 10);
    ASSERT_EQ(za, OvArbitrate());
    // No record of the process in front is marked: no target, nothing changes.
    Front(loose);
    EXPECT_EQ(nullptr, OvArbitrate());
    EXPECT_EQ(za, g_currentApp);
    // Once b was chosen with its process in front, it is the process's last target.
    Front(b);
    EXPECT_EQ(rb, OvArbitrate());
    EXPECT_TRUE(rb->flags & OV_APP_LAST_TARGET);
    EXPECT_FALSE(ra->flags & OV_APP_LAST_TARGET);
    Front(z);
    EXPECT_EQ(za, OvArbitrate());
    Front(loose);
    EXPECT_EQ(rb, OvArbitrate());
    Front(a);
    EXPECT_EQ(ra, OvArbitrate());
    EXPECT_FALSE(rb->flags & OV_APP_LAST_TARGET);
    Front(loose);
    EXPECT_EQ(ra, OvArbitrate());
    // A failed focus query counts as no focus window.
    w.focusFails = true;
    Front(b);
    EXPECT_EQ(ra, OvArbitrate());
    EXPECT_TRUE(LoggedLine(L"GetFocusWindow error: 0x57\n"));
}

TEST_F(Arbitration, GrabWithModeOneWinsAndModeZeroIsOnlyAFallback) {
    SetExe(100, "a.exe");
    SetExe(101, "b.exe");
    SetExe(102, "plain.exe");
    SetExe(103, "macros.exe");
    w.configProtocol[L"MACROS.EXE"] = 50;
    HWND wa = AddWindow(100), wb = AddWindow(101), plain = AddWindow(102), macros = AddWindow(103);
    Front(wa);
    OvAppHdl* a = Open(wa, 10);
    OvAppHdl* b = Open(wb, 10);
    ASSERT_EQ(0, OvCtlGrabDevice(b, 1));
    EXPECT_EQ(b, OvArbitrate());
    EXPECT_EQ(0, OvCtlReleaseDevice(b));
    ASSERT_EQ(0, OvCtlGrabDevice(b, 0));
    EXPECT_EQ(a, OvArbitrate());
    Front(plain);
    EXPECT_EQ(b, OvArbitrate());
    Front(macros);
    OvAppHdl* m = OvArbitrate();
    ASSERT_NE(nullptr, m);
    EXPECT_NE(b, m);
    EXPECT_EQ(macros, m->openData.hWnd);
}

TEST_F(Arbitration, CadHostOnWindowMessagesKeepsTheEventsWhileInFront) {
    struct Case { const char* exe; uint32_t protocol; bool sticky; } cases[] = {
        {"cnext.exe", 10, true}, {"UGRAF.EXE", 10, true}, {"ugraf.exe", 30, false}, {"viewer.exe", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        uint32_t pid = 300 + (uint32_t)w.windows.size();
        SetExe(pid, c.exe);
        HWND main = AddWindow(pid), dialog = AddWindow(pid);
        Front(main);
        OvAppHdl* m = Open(main, c.protocol);
        OvAppHdl* d = Open(dialog, c.protocol);
        Front(dialog);
        ASSERT_EQ(d, OvArbitrate());
        Front(main);
        EXPECT_EQ(c.sticky ? d : m, OvArbitrate());
        OvCloseAllApps();
    }
}

TEST_F(Arbitration, ChangeOfTargetDuringMotionSendsOneZeroToTheOldTarget) {
    SetExe(100, "a.exe");
    SetExe(101, "b.exe");
    HWND wa = AddWindow(100), wb = AddWindow(101);
    Front(wa);
    OvAppHdl* a = Open(wa, 30);
    OvAppHdl* b = Open(wb, 30);
    ZiHvtEvent e = Event(2, 1);
    EXPECT_EQ(0, OvCtlSendEvent(&e));
    Front(wb);
    e = Event(2, 1);
    EXPECT_EQ(0, OvCtlSendEvent(&e));
    using Sends = std::vector<std::pair<const OvAppHdl*, uint32_t>>;
    EXPECT_EQ(Sends({{a, 2}, {a, 4}, {b, 2}}), Sent());
    for (const auto& c : w.calls) {
        if (c.what != "send" || c.event.type != ZI_EVENT_ZERO) continue;
        EXPECT_EQ(50, c.event.u.motion.period);
        EXPECT_EQ(0, c.event.u.motion.tx);
    }
    // After a zero event no extra zero goes out on the next change.
    ClearRecords();
    e = Event(4);
    OvCtlSendEvent(&e);
    Front(wa);
    e = Event(1);
    OvCtlSendEvent(&e);
    EXPECT_EQ(Sends({{b, 4}, {a, 1}}), Sent());
}

TEST_F(Arbitration, DestroyedWindowIsClosedByTheNextRun) {
    SetExe(100, "a.exe");
    SetExe(101, "b.exe");
    HWND wa = AddWindow(100), wb = AddWindow(101);
    Front(wa);
    OvAppHdl* a = Open(wa, 30);
    ASSERT_EQ(a, OvArbitrate());
    OvAppHdl* b = Open(wb, 10);
    Front(wa);
    ASSERT_EQ(a, OvArbitrate());
    ClearRecords();
    Kill(wa);
    Front(wb);
    EXPECT_EQ(b, OvArbitrate());
    EXPECT_EQ(1u, ListSize());
    EXPECT_EQ(1u, Count("close", 30, a));   // its transport is called back
    EXPECT_EQ(1u, Count("uiclose", -1, a));
    // The UI layer was told nothing is current, then the new target.
    ASSERT_GE(Count("uiset"), 2u);
    Kill(wb);
    EXPECT_EQ(nullptr, OvArbitrate());
    EXPECT_EQ(0u, ListSize());
    EXPECT_EQ(nullptr, g_currentApp);
    EXPECT_EQ(nullptr, g_uiApp);
}

// Within one pass of the main loop, after its own arbitration closed what had gone, the
// arbitrations of the events still follow the foreground but test no window again; the
// next pass closes a window that went meanwhile.
TEST_F(Arbitration, EventsOfAPassChooseWithoutTestingEveryWindow) {
    SetExe(100, "a.exe");
    SetExe(101, "b.exe");
    HWND wa = AddWindow(100), wb = AddWindow(101);
    OvAppHdl* a = Open(wa, 30);
    OvAppHdl* b = Open(wb, 30);
    Front(wa);
    ASSERT_EQ(a, OvArbitrate());
    g_prunedThisPass = true;
    Kill(wa);
    Front(wb);
    EXPECT_EQ(b, OvArbitrate());   // the foreground is followed
    EXPECT_EQ(2u, ListSize());     // the gone window waits for the next pass
    g_prunedThisPass = false;
    EXPECT_EQ(b, OvArbitrate());
    EXPECT_EQ(1u, ListSize());
    (void)a;
}

// The events a pass delivers after the loop's own arbitration go by the foreground that
// arbitration found, without asking again; the next pass asks and follows the change.
TEST_F(Arbitration, EventsOfAPassGoByTheForegroundItFound) {
    SetExe(100, "a.exe");
    SetExe(101, "b.exe");
    HWND wa = AddWindow(100), wb = AddWindow(101);
    OvAppHdl* a = Open(wa, 30);
    OvAppHdl* b = Open(wb, 30);
    Front(wa);
    ASSERT_EQ(a, OvArbitrate());
    OvHoldForegroundForPass(true);
    g_prunedThisPass = true;
    int asked = w.foregroundQueries;
    Front(wb);
    ZiHvtEvent e = Event(ZI_EVENT_MOTION, 5);
    EXPECT_EQ(HVT_OK, OvCtlSendEvent(&e));
    EXPECT_EQ(a, OvArbitrate());
    EXPECT_EQ(asked, w.foregroundQueries);
    OvHoldForegroundForPass(false);
    g_prunedThisPass = false;
    EXPECT_EQ(b, OvArbitrate());   // the target changes during a motion: a gets its zero first
    std::vector<std::pair<const OvAppHdl*, uint32_t>> expected = {{a, ZI_EVENT_MOTION}, {a, ZI_EVENT_ZERO}};
    EXPECT_EQ(expected, Sent());
}

TEST_F(Arbitration, ApplicationConfiguredForMacrosGetsAConnectionOfItsOwn) {
    SetExe(100, "Notes.exe");
    w.configProtocol[L"NOTES.EXE"] = 50;
    HWND notes = AddWindow(100);
    Front(notes);
    OvAppHdl* m = OvArbitrate();
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(std::vector<int32_t>({50}), Protocols(m));
    EXPECT_EQ(1u, m->openData.rawMotion);
    EXPECT_EQ(m, g_currentApp);
    EXPECT_EQ(m, g_uiApp);
    ASSERT_GE(Count("uiset"), 1u);
    EXPECT_EQ(m, w.calls.back().app);
    EXPECT_EQ("uiset", w.calls.back().what);
    EXPECT_EQ(m, OvArbitrate());   // the next run keeps it and opens nothing more
    EXPECT_EQ(1u, ListSize());
    OvCloseAllApps();

    // Without a macro transport the open fails, is logged, and the arbitration goes on.
    LoadTransports({{{10, 2, 0x76}}});
    ClearRecords();
    EXPECT_EQ(nullptr, OvArbitrate());
    EXPECT_TRUE(LoggedLine(L"Error calling OvCtlOpen for exe: NOTES.EXE\n"));
    EXPECT_EQ(0u, g_macroOpenBusy);
}

TEST_F(Arbitration, SwitchingWithinOneExecutableDoesNotTellTheUi) {
    SetExe(100, "viewer.exe");
    SetExe(101, "viewer.exe");
    SetExe(102, "other.exe");
    HWND a = AddWindow(100), b = AddWindow(101), c = AddWindow(102);
    Front(a);
    OvAppHdl* ra = Open(a, 10);
    OvAppHdl* rb = Open(b, 10);
    OvAppHdl* rc = Open(c, 10);
    Front(a);
    ASSERT_EQ(ra, OvArbitrate());
    ClearRecords();
    Front(b);
    EXPECT_EQ(rb, OvArbitrate());
    EXPECT_EQ(rb, g_currentApp);
    EXPECT_EQ(0u, Count("uiset"));
    Front(c);
    EXPECT_EQ(rc, OvArbitrate());
    EXPECT_EQ(1u, Count("uiset", 0, rc));
}

TEST_F(Arbitration, NewTargetIsLoggedOncePerChange) {
    SetExe(100, "viewer.exe");
    SetExe(101, "other.exe");
    HWND a = AddWindow(100, L"ViewerFrame"), b = AddWindow(101, L"");
    Front(a);
    OvAppHdl* ra = Open(a, 10, nullptr, L"Viewer");
    Open(b, 10);
    ClearRecords();
    OvArbitrationReset();
    OvArbitrate();
    OvArbitrate();
    Front(b);
    OvArbitrate();
    size_t lines = 0;
    for (const auto& l : w.logLines)
        if (l.find(L"New Target") != std::wstring::npos) ++lines;
    EXPECT_EQ(2u, lines);
    EXPECT_TRUE(LoggedLine(L"Class Name: ViewerFrame, AppName (ZiOpen): Viewer, ExeName: viewer.exe\n"));
    EXPECT_TRUE(LoggedLine(L"Class Name: <no class name>"));
    (void)ra;
}

// The arbitration runs for every event: with the log off it asks for no window class
// and writes no target line.
TEST_F(Arbitration, WithTheLogOffTheTargetCostsNoClassQuery) {
    SetExe(100, "viewer.exe");
    HWND a = AddWindow(100, L"ViewerFrame");
    Front(a);
    Open(a, 10, nullptr, L"Viewer");
    g_opt.logMask = 0;
    ClearRecords();
    OvArbitrationReset();
    w.classQueries = 0;
    for (int i = 0; i < 3; ++i) OvArbitrate();
    EXPECT_EQ(0, w.classQueries);
    for (const auto& l : w.logLines) EXPECT_EQ(std::wstring::npos, l.find(L"New Target")) << l;
    // With the target level on again the line comes, once.
    g_opt.logMask = 8;
    OvArbitrate();
    OvArbitrate();
    size_t lines = 0;
    for (const auto& l : w.logLines) lines += l.find(L"New Target") != std::wstring::npos;
    EXPECT_EQ(1u, lines);
}

}  // namespace
